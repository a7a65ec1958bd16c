#include "Core/Log.h"

#include "Platform/ErrorSink.h"
#include "Platform/ErrorText.h"
#include "Platform/FileSystem.h"
#include "Platform/WriteFailures.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <string>

namespace {

// A report's lines beyond these lengths are cut, so that text a script
// hands over (an error message, a name) cannot flood the log.
constexpr std::size_t kMaxLineBytes = 1024;
constexpr std::size_t kMaxReportBytes = 16 * 1024;

// The length of the text cut to at most `limit` bytes, never inside a UTF-8
// character.
std::size_t CutLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text.size();
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

void AppendCut(std::string& out, std::string_view text, std::size_t limit) {
    const std::size_t kept = CutLength(text, limit);
    out.append(text.substr(0, kept));
    if (kept < text.size())
        out += " [... " + std::to_string(text.size() - kept) + " bytes cut]";
}

// Each line cut to kMaxLineBytes.
std::string CappedLines(std::string_view text) {
    std::string lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        AppendCut(lines, text.substr(start, end - start), kMaxLineBytes);
        if (end < text.size())
            lines += '\n';
        start = end + 1;
    }
    return lines;
}

// Each line cut to kMaxLineBytes, then the report to kMaxReportBytes.
std::string CappedReport(std::string_view text) {
    std::string lines = CappedLines(text);
    if (lines.size() <= kMaxReportBytes)
        return lines;
    std::string report;
    AppendCut(report, lines, kMaxReportBytes);
    report += '\n';
    return report;
}

// A stream's backlog holds at most what the stream holds back after its
// first half.
StreamBacklog BacklogOf(PlatStandardStream stream, std::size_t limit) {
    return StreamBacklog(limit / 2, [stream](std::string_view text, std::chrono::milliseconds patience) {
        return PlatWriteStandardStream(stream, text, patience);
    });
}

} // namespace

CPLog::CPLog(std::size_t limit)
    : limit(limit), errorBacklog(BacklogOf(PlatStandardStream::Error, limit)),
      outputBacklog(BacklogOf(PlatStandardStream::Output, limit)) {
    StartStream(streamOutput, sink, errorBacklog);
    StartStream(stdoutOutput, stdoutSink, outputBacklog);
}

CPLog::~CPLog() {
    const std::lock_guard lock(mutex);
    CloseFileLocked();
    CloseStreams();
}

void CPLog::Print(int /*level*/, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = PlatFormatText(format, args);
    va_end(args);
    if (!text.empty())
        Write(CappedReport(text));
}

bool CPLog::OpenFile(const char* path) {
    const std::lock_guard lock(mutex);
    CloseFileLocked();
    file = PlatCreateLogFile(path).release();
    if (!file)
        return false;
    fileOutput.emplace(
        static_cast<std::size_t>(std::min<uint64_t>(limit, PlatFileSizeLimit())),
        [this](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fflush(file);
        },
        [this](std::size_t length) { return PlatTruncateFile(file, static_cast<int64_t>(length)); });
    return true;
}

void CPLog::CloseFile() {
    const std::lock_guard lock(mutex);
    CloseFileLocked();
}

void CPLog::CloseFileLocked() {
    TellRepeats();
    if (file) {
        fileOutput.reset();
        std::fclose(file);
        file = nullptr;
    }
}

void CPLog::SetSink(Sink newSink) {
    const std::lock_guard lock(mutex);
    TellRepeats();
    streamOutput->Close();
    sink = std::move(newSink);
    StartStream(streamOutput, sink, errorBacklog);
}

void CPLog::WriteOutput(std::string_view text) {
    const std::string lines = CappedLines(text);
    const std::lock_guard lock(mutex);
    stdoutOutput->Write(lines);
    outputBacklog.Flush();
}

void CPLog::WriteError(std::string_view text) {
    if (!text.empty())
        Write(CappedLines(text));
}

void CPLog::SetOutputSink(Sink newSink) {
    const std::lock_guard lock(mutex);
    stdoutOutput->Close();
    stdoutSink = std::move(newSink);
    StartStream(stdoutOutput, stdoutSink, outputBacklog);
}

bool CPLog::EndAbruptly(std::string_view report, std::chrono::milliseconds wait) {
    const std::string capped = CappedReport(report);
    const std::unique_lock lock(mutex, wait);
    if (!lock.owns_lock()) {
        PlatWriteStandardStream(PlatStandardStream::Error, capped);
        return false;
    }
    TellRepeats();
    Emit(capped);
    CloseStreams();
    return true;
}

// A reader that has gone (SIGPIPE is ignored) fails the write, and one that
// does not read leaves the text in the backlog: a report still reaches
// log.txt at once.
void CPLog::StartStream(std::optional<LogOutput>& output, const Sink& streamSink, StreamBacklog& backlog) {
    output.emplace(limit, [&streamSink, &backlog](std::string_view text) {
        if (streamSink)
            streamSink(text);
        else
            backlog.Write(text);
    });
}

void CPLog::CloseStreams() {
    stdoutOutput->Close();
    streamOutput->Close();
    outputBacklog.Finish();
    errorBacklog.Finish();
}

void CPLog::Write(std::string_view report) {
    const std::lock_guard lock(mutex);
    if (report == lastReport) {
        ++repeats;
        return;
    }
    TellRepeats();
    Emit(report);
    // A report longer than one of the engine's is a script's long write:
    // kept to compare with the next, it would hold that much memory.
    if (report.size() <= kMaxReportBytes)
        lastReport = report;
}

void CPLog::TellRepeats() {
    if (repeats > 0)
        Emit("The last message was repeated " + std::to_string(repeats) + " more times\n");
    repeats = 0;
    lastReport.clear();
}

// A stream past its first half holds its messages back until the end, but
// what its backlog holds goes out with the next message once the reader
// reads again.
void CPLog::Emit(std::string_view text) {
    streamOutput->Write(text);
    errorBacklog.Flush();
    if (fileOutput)
        fileOutput->Write(text);
}

CPLog& GetLog() {
    static CPLog log;
    return log;
}

void ReportPlatformError(const char* module, int line, HRESULT hr) {
    GetLog().Print(0, "DXError if %s on line %d\n%s\n%s\n", module, line, PlatGetErrorString(hr),
                   PlatGetErrorDescription(hr));
}

void RoutePlatformErrorsToLog() {
    // The log is made before the sink that reaches it, so it outlives the sink.
    CPLog& log = GetLog();
    PlatSetErrorSink(
        [&log](std::string_view text) { log.Print(0, "%.*s", static_cast<int>(text.size()), text.data()); });
}
