/*
 * Fills RunOptions from the command line and from the script-deadline variable. ParseRunOptions
 * walks argv once from index 1. Each option either sets a field or takes the next argument through
 * a helper that checks it. The first bad option ends parsing with the reason in `error`, and
 * fields already set stay set. A later option overrides an earlier one: "--windowed --fullscreen"
 * ends fullscreen.
 */
#include "Application/RunOptions.h"

#include <charconv>
#include <cstring>

namespace {

// The whole text must be consumed: "12x" stops at the x, so stop differs from end and fails, and
// "-3" parses but fails the sign test.
bool ParseFrameCount(const char* text, int& frames) {
    const char* end = text + std::strlen(text);
    auto [stop, failure] = std::from_chars(text, end, frames);
    return failure == std::errc() && stop == end && *text != '\0' && frames >= 0;
}

// A number of seconds above 0 and at most `most`.
bool ParseSeconds(const char* text, double most, double& seconds) {
    const char* end = text + std::strlen(text);
    // A NaN ("nan") fails both comparisons and "inf" fails the upper bound, so neither passes.
    auto [stop, failure] = std::from_chars(text, end, seconds);
    return failure == std::errc() && stop == end && *text != '\0' && seconds > 0 && seconds <= most;
}

// The non-empty text after the option, which is then skipped.
bool TakeText(int argc, const char* const* argv, int& i, std::string& value) {
    // An empty next argument counts as missing, and the field keeps its value.
    if (i + 1 >= argc || *argv[i + 1] == '\0')
        return false;
    // The pre-increment skips the value, so the loop never reads it as an option.
    value = argv[++i];
    return true;
}

} // namespace

bool ParseRunOptions(int argc, const char* const* argv, RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--windowed") {
            options.launcherResult = LAUNCH_WINDOWED;
        } else if (option == "--fullscreen") {
            options.launcherResult = LAUNCH_FULLSCREEN;
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == "--timings") {
            options.timings = true;
        } else if (option == "--frames") {
            // The bound is checked before argv[i + 1] is read.
            if (i + 1 >= argc || !ParseFrameCount(argv[i + 1], options.frames)) {
                error = "--frames needs a whole number of frames";
                return false;
            }
            // Skips the count just read.
            ++i;
        } else if (option == "--frame-time") {
            if (i + 1 >= argc || !ParseSeconds(argv[i + 1], 1, options.frameTime)) {
                error = "--frame-time needs a number of seconds above 0 and at most 1";
                return false;
            }
            ++i;
        } else if (option == "--trace") {
            if (!TakeText(argc, argv, i, options.traceFile)) {
                error = "--trace needs a file to write";
                return false;
            }
        } else if (option == "--input") {
            if (!TakeText(argc, argv, i, options.inputFile)) {
                error = "--input needs a file of recorded input";
                return false;
            }
        } else if (option == "--level" || option == "--car") {
            // One branch serves both options; the same name test picks the field and the message.
            if (!TakeText(argc, argv, i, option == "--level" ? options.level : options.car)) {
                error = option + " needs a name";
                return false;
            }
        } else {
            // A bare argument that is not an option also ends here.
            error = "unknown option " + option;
            return false;
        }
    }
    return true;
}

bool ParseRunEnvironment(const char* scriptDeadline, RunOptions& options, std::string& error) {
    // Unset leaves scriptDeadline as it was, 0 by default.
    if (!scriptDeadline)
        return true;
    double seconds = 0;
    // "30" sets 30 seconds, while "0" and "7200" fail.
    if (!ParseSeconds(scriptDeadline, 3600, seconds)) {
        error = std::string(kScriptDeadlineVariable) + " needs a number of seconds above 0 and at most 3600";
        return false;
    }
    options.scriptDeadline = seconds;
    return true;
}
