/*
 * Picks what shows dialogs: the test's script when one is installed, else the GTK module found
 * beside the executable, which is loaded once.
 */
#include "Platform/DialogBackends.h"

#include "Platform/DialogModel.h"
#include "Platform/ErrorSink.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

// When /proc/self/exe cannot be read, gives the bare module name, which dlopen then looks for in
// its usual search places.
std::string ModuleBesideTheProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(kPlatDialogModuleName)
                  : program.parent_path() / kPlatDialogModuleName)
        .string();
}

} // namespace

PlatDialogBackend* PlatLoadDialogModule(const std::string& path) {
    // Never unloaded: GTK cannot be shut down and started again.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        PlatReportError("The dialogs cannot be loaded: %s\n", dlerror());
        return nullptr;
    }
    auto* entry = reinterpret_cast<PlatDialogModuleEntry>(dlsym(module, kPlatDialogModuleEntry));
    if (!entry) {
        PlatReportError("The dialogs cannot be loaded: %s\n", dlerror());
        return nullptr;
    }
    return entry();
}

PlatDialogBackend* PlatChooseDialogBackend() {
    if (PlatDialogBackend* scripted = PlatGetScriptedDialogBackend())
        return scripted;
    // This static is set on the first call only, so a failed load is never tried again and stays
    // null.
    static PlatDialogBackend* const gtk = PlatLoadDialogModule(ModuleBesideTheProgram());
    return gtk;
}
