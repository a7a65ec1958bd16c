#pragma once

#include "Core/LogOutput.h"
#include "Core/StreamBacklog.h"
#include "Platform/StandardStreams.h"
#include "Platform/Win32Types.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The diagnostic log. Every platform-error report and script error goes
// through it. Reports are written to stderr (or to a sink a test installs)
// and, once the application has opened it, to log.txt beside the game.
//
// A fault that repeats every frame must not fill the disk: a report equal
// to the one before is only counted, and the count is told in one line
// when a different report comes, the output changes or the file closes;
// and the file and stderr each keep within the limit, holding their start
// and their latest reports (LogOutput). A failed write to stderr (a closed
// pipe) is dropped. What the scripts write to stdout and stderr passes the
// same bounds (WriteOutput, WriteError). stdout and stderr are written at
// once, never kept in a buffer, so that an exit without the shut-down
// (EndAbruptly) loses nothing written before it; but never waited for:
// what a stream nobody reads does not take waits in its backlog
// (StreamBacklog). log.txt keeps within the process's file-size limit too.
class CPLog {
public:
    using Sink = std::function<void(std::string_view text)>;

    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // Each output (the file, stderr) takes at most `limit` bytes.
    explicit CPLog(std::size_t limit = kMaxFileBytes);
    ~CPLog();
    CPLog(const CPLog&) = delete;
    CPLog& operator=(const CPLog&) = delete;

    bool IsReady() const { return true; }

    // printf-style; level is kept for callers, every report uses 0. A line
    // longer than 1 KB, and a report longer than 16 KB, is cut and marked
    // " [... N bytes cut]".
    void Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Also writes every later report to this file (truncated first; a
    // symbolic link there is replaced, never written through), within the
    // limit or the process's file-size limit, whichever is lower.
    bool OpenFile(const char* path);
    void CloseFile();

    // Replaces the stderr sink, which starts a new output within the limit;
    // an empty sink restores stderr.
    void SetSink(Sink sink);

    // Writes text meant for stdout (what the scripts print) under the
    // reports' bounds: each line cut as a report's, and stdout kept within
    // the limit as stderr is. The text is not cut as a whole.
    void WriteOutput(std::string_view text);
    // Writes text a script meant for stderr as a report: each line cut as a
    // report's, the text not cut as a whole.
    void WriteError(std::string_view text);
    // The same as SetSink, for stdout.
    void SetOutputSink(Sink sink);

    // For an exit that runs no shut-down (a game stuck in a script): writes
    // the report, then what stdout and stderr held back, as the end of a
    // normal run does. A thread stuck while it holds the log is waited for
    // `wait` at most; then only the report is written, to stderr, and the
    // result is false.
    bool EndAbruptly(std::string_view report, std::chrono::milliseconds wait);

private:
    void Write(std::string_view report);
    // Tells how often the last report repeated, if it did, and forgets it.
    void TellRepeats();
    void Emit(std::string_view text);
    // A new output within the limit to the sink, or to the stream while the
    // sink is empty.
    void StartStream(std::optional<LogOutput>& output, const Sink& streamSink, StreamBacklog& backlog);
    void CloseFileLocked();
    // The end of both streams: what they held back, then the last try at
    // what waits in their backlogs.
    void CloseStreams();

    // Timed, so that an exit can give up on a thread stuck while holding it.
    std::timed_mutex mutex;
    const std::size_t limit;
    std::FILE* file = nullptr;
    std::optional<LogOutput> fileOutput;
    // stderr, or the sink that replaces it.
    std::optional<LogOutput> streamOutput;
    Sink sink;
    StreamBacklog errorBacklog;
    // stdout, or the sink that replaces it.
    std::optional<LogOutput> stdoutOutput;
    Sink stdoutSink;
    StreamBacklog outputBacklog;
    std::string lastReport;
    std::size_t repeats = 0;
};

// The process-wide log, created on first use.
CPLog& GetLog();

// Writes the platform-error report "DXError if <module> on line <line>"
// followed by the code's name and description.
void ReportPlatformError(const char* module, int line, HRESULT hr);

// Sends the platform layer's error reports to this log from now on.
void RoutePlatformErrorsToLog();
