#include "Application/RefusedStart.h"

#include "Application/DialogResources.h"
#include "Core/Log.h"
#include "Platform/MessageDialog.h"

#include <string>

int RefuseStart(const RunOptions& options, const StartRefusal& refusal) {
    const std::string line = "The game could not start: " + refusal.why;
    GetLog().Print(0, "%s\n", line.c_str());
    // A start from the command line (a start button pressed there, a test)
    // ends with the line alone: whoever typed the command reads it there.
    if (options.launcherResult == LAUNCH_DIALOG)
        PlatShowMessage({std::string(kGameTitle) + " could not start", line, refusal.remedy});
    return 1;
}
