#pragma once

#include <string>

// Launcher results: the buttons that close the launcher, and LAUNCH_DIALOG
// for a run that shows the launcher to ask.
inline constexpr int LAUNCH_DIALOG = 0;
inline constexpr int LAUNCH_FULLSCREEN = 1000;
inline constexpr int LAUNCH_EXIT = 1002;
inline constexpr int LAUNCH_WINDOWED = 1003;

// What the command line asks of a run:
//   --windowed, --fullscreen  start as the launcher's buttons would, without
//                             showing it
//   --frames N                end the main loop after N frames
//   --input FILE              read the keyboard and mouse from FILE instead
//                             of the devices (see InputReplay)
//   --level NAME              race the level NAME: the main script hears
//                             of it and starts it as its menu starts a race
//   --car MODEL               the player's car model until a script names
//                             another
//   --frame-time SECONDS      every frame lasts SECONDS on the frame clock,
//                             so that runs repeat exactly
//   --trace FILE              write every command sent to a script, with
//                             its frame, to FILE at the end of the run
//   --headless                draw nothing: the graphics device logs only
//                             the frame being drawn
//   --timings                 write the time of each stage of the start-up
//                             and of every level's loading to the log
struct RunOptions {
    // The launcher's result; with neither option the launcher is shown.
    int launcherResult = LAUNCH_DIALOG;
    // Frames before the main loop is asked to quit; -1 runs until closed.
    int frames = -1;
    // Recorded input to replay; empty for the real devices.
    std::string inputFile;
    // The level to race at once (empty: none) and the player's car.
    std::string level;
    std::string car = "buggy";
    // Seconds per frame of the frame clock; 0 for the real clock.
    double frameTime = 0;
    // Where the command trace goes; empty for none.
    std::string traceFile;
    bool headless = false;
    bool timings = false;
    // Seconds a script's frame may last on the wall clock; 0 for the
    // game's own deadline.
    double scriptDeadline = 0;
};

// False, with the reason in `error`, for an unknown option, a bad count or
// a frame time that is not a number of seconds above 0 and at most 1.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions& options, std::string& error);

// The environment variable that sets a run's scriptDeadline, for tests: the
// sanitizer build's give a frame more time, a test of the deadline less.
inline constexpr const char* kScriptDeadlineVariable = "KV_SCRIPT_DEADLINE";

// Reads the variable's value (null when it is not set); false, with the
// reason in `error`, for one that is not a number of seconds above 0 and
// at most 3600.
bool ParseRunEnvironment(const char* scriptDeadline, RunOptions& options, std::string& error);
