/*
 * Answers ShellExecuteA's "open" verb by handing the target to xdg-open, or to a recorder when one
 * is set; any other verb, a null or empty target, one starting with '-' or one holding control
 * characters fails with FALSE.
 */
#include "Platform/Win32Shell.h"

#include "Platform/Commands.h"
#include "Platform/ErrorSink.h"
#include "Platform/Win32Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

PlatShellRecorder g_Recorder;

bool IsSafeTarget(const std::string& target) {
    // A leading '-' would be read by xdg-open as an option.
    if (target.empty() || target.front() == '-')
        return false;
    return std::none_of(target.begin(), target.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code < 0x20 || code == 0x7F;
    });
}

} // namespace

BOOL ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int) {
    const std::string target = file ? file : "";
    if (!verb || std::strcmp(verb, "open") != 0 || !IsSafeTarget(target))
        return FALSE;
    // A set recorder takes the call instead, and nothing is started.
    if (g_Recorder) {
        g_Recorder(verb, target);
        return TRUE;
    }
    // Decided from the environment, without starting the video.
    if (PlatIsHeadlessVideoDriver(std::getenv("SDL_VIDEODRIVER"))) {
        PlatReportError("Not opening %s without a desktop\n", target.c_str());
        return FALSE;
    }
    if (!PlatStartProgram({"xdg-open", target})) {
        PlatReportError("Cannot open %s: xdg-open is not available\n", target.c_str());
        return FALSE;
    }
    return TRUE;
}

void PlatSetShellRecorder(PlatShellRecorder recorder) {
    // Setting a recorder that tests false restores the real opening.
    g_Recorder = std::move(recorder);
}
