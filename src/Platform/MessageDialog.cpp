/*
 * Passes a message to the chosen dialog backend; false when none can show it.
 */
#include "Platform/MessageDialog.h"

#include "Platform/DialogBackends.h"
#include "Platform/DialogModel.h"

bool PlatShowMessage(const PlatMessage& message) {
    PlatDialogBackend* backend = PlatChooseDialogBackend();
    if (!backend)
        return false;
    backend->ShowMessage(message);
    return true;
}
