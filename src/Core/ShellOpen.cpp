/*
 * Hands files and web addresses to the desktop shell's open verb, owned by the task manager's
 * window when there is one; files are checked on disk first, and any other target is only logged.
 */
#include "Core/ShellOpen.h"

#include "Core/Log.h"
#include "Core/PTaskManager.h"
#include "Platform/FileSystem.h"
#include "Platform/Win32Shell.h"

namespace {

void Open(const std::string& target) {
    ShellExecuteA(g_TaskManager ? g_TaskManager->hWnd : nullptr, "open", target.c_str(), "", "",
                  SW_SHOWNORMAL);
}

bool IsWebAddress(const std::string& target) {
    return target.starts_with("http://") || target.starts_with("https://");
}

} // namespace

bool IsReadableFile(const std::string& path) {
    return PlatOpenFileForReading(PlatResolvePath(path)) != nullptr;
}

void OpenReadableFile(const std::string& path) {
    if (IsReadableFile(path))
        Open(PlatResolvePath(path));
}

void OpenLinkOrFile(const std::string& target) {
    const std::string path = PlatResolvePath(target);
    // The web test looks at the target as given, so an address is never turned into an engine
    // path.
    if (IsWebAddress(target))
        Open(target);
    else if (PlatIsRegularFile(path))
        Open(path);
    else
        GetLog().Print(0, "Refused to open \"%s\": only web addresses and files are opened\n",
                       target.c_str());
}
