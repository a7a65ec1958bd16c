#pragma once

#include "Platform/Win32Types.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// The diagnostic log. Every platform-error report and script error goes
// through it. Reports are written to stderr (or to a sink a test installs)
// and, once the application has opened it, to log.txt beside the game.
//
// A fault that repeats every frame must not fill the disk: a report equal
// to the one before is only counted, and the count is told in one line
// when a different report comes, the output changes or the file closes;
// and the file stops growing at its limit, its start kept, with one line
// saying it was cut. A failed write to stderr (a closed pipe) is dropped.
class CPLog {
public:
    using Sink = std::function<void(std::string_view text)>;

    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    explicit CPLog(std::size_t fileLimit = kMaxFileBytes);
    ~CPLog();
    CPLog(const CPLog&) = delete;
    CPLog& operator=(const CPLog&) = delete;

    bool IsReady() const { return true; }

    // printf-style; level is kept for callers, every report uses 0. A line
    // longer than 1 KB, and a report longer than 16 KB, is cut and marked
    // " [... N bytes cut]".
    void Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Also writes every later report to this file (truncated first; a
    // symbolic link there is replaced, never written through).
    bool OpenFile(const char* path);
    void CloseFile();

    // Replaces the stderr sink; an empty sink restores stderr.
    void SetSink(Sink sink);

private:
    void Write(std::string_view report);
    // Tells how often the last report repeated, if it did, and forgets it.
    void TellRepeats();
    void Emit(std::string_view text);
    void WriteToFile(std::string_view text);
    void CloseFileLocked();

    std::mutex mutex;
    std::FILE* file = nullptr;
    const std::size_t fileLimit;
    // The file's last line once it reached its limit.
    const std::string cutLine;
    std::size_t fileBytes = 0;
    bool fileCut = false;
    Sink sink;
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
