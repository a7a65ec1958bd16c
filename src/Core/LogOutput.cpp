/*
 * Keeps one log output within a byte limit while keeping both its start and its end. Write passes
 * text to Put, which counts the bytes written, until a message would go past the threshold. Cut
 * then handles the output in one of two ways. An output that can be truncated is rewritten as its
 * start, fileCutLine and its trimmed latest messages. Otherwise streamCutLine is written and later
 * messages are held back in latest until Close. startEnd marks where the kept start ends. A
 * truncator that fails turns the output into a stream from then on.
 */
#include "Core/LogOutput.h"

LogOutput::LogOutput(std::size_t limit, Writer writer, Truncator truncator)
    : limit(limit), writer(std::move(writer)), truncator(std::move(truncator)),
      fileCutLine("The log reached " + std::to_string(limit) +
                  " bytes and was cut here: its first messages are kept above, its latest below\n"),
      streamCutLine("The log reached " + std::to_string(limit / 2) +
                    " bytes here: later messages are held back, and the latest of them written when the "
                    "game ends\n"),
      rewritable(static_cast<bool>(this->truncator)) {}

void LogOutput::Write(std::string_view text) {
    if (!cut) {
        // A file may fill its whole limit before it is cut, but a stream only its first half.
        // Example: with limit 1000, a stream cuts once written plus the message would exceed 500.
        if (written + text.size() > (rewritable ? limit : limit / 2)) {
            Cut(text);
            return;
        }
        Put(text);
        // Messages that end within the first half extend the kept start. Later ones are also
        // copied into latest, so a rewrite can write them again after the cut line.
        if (written <= limit / 2)
            startEnd = written;
        else
            latest += text;
        return;
    }
    latest += text;
    if (!rewritable)
        KeepLatest(HeldBackRoom());
    else if (written + text.size() <= limit)
        Put(text);
    else
        RewriteLatest();
}

void LogOutput::Close() {
    if (cut && !rewritable)
        Put(latest);
    latest.clear();
}

void LogOutput::Put(std::string_view text) {
    writer(text);
    written += text.size();
}

void LogOutput::Cut(std::string_view text) {
    cut = true;
    latest += text;
    if (rewritable)
        RewriteLatest();
    else
        HoldBack();
}

void LogOutput::KeepLatest(std::size_t keep) {
    if (latest.size() <= keep)
        return;
    std::size_t from = latest.size() - keep;
    // from is at least 1 here, because latest is longer than keep. The cut moves forward to a line
    // start; when no newline follows, everything is dropped.
    if (latest[from - 1] != '\n') {
        from = latest.find('\n', from);
        from = from == std::string::npos ? latest.size() : from + 1;
    }
    latest.erase(0, from);
}

void LogOutput::RewriteLatest() {
    const std::size_t used = startEnd + fileCutLine.size();
    KeepLatest(limit > used ? (limit - used) / 2 : 0);
    if (!truncator(startEnd)) {
        HoldBack();
        return;
    }
    written = startEnd;
    Put(fileCutLine);
    Put(latest);
}

void LogOutput::HoldBack() {
    rewritable = false;
    Put(streamCutLine);
    KeepLatest(HeldBackRoom());
}

std::size_t LogOutput::HeldBackRoom() const {
    const std::size_t half = limit - limit / 2;
    return half > streamCutLine.size() ? half - streamCutLine.size() : 0;
}
