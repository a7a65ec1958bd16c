#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// One output of the log, log.txt or stderr, kept within its limit however
// much a fault reports, with what a reader needs most: how the run began
// and how it ended.
//
// A file is written whole until the next message would pass the limit;
// then it is cut back to its first half (at a message's end), a line says
// so, and its latest messages follow, rewritten as they move on, so that
// at any moment, a kill too, it holds its start and its end. A stream,
// which cannot be rewritten, is written until its first half is full; then
// a line says so, and the later messages are held back, the latest of them
// (what fits in the other half) written when the output is closed.
class LogOutput {
public:
    using Writer = std::function<void(std::string_view text)>;
    // Cuts the output back to its first `length` bytes, the next write
    // following them; false when it cannot. Empty for a stream.
    using Truncator = std::function<bool(std::size_t length)>;

    LogOutput(std::size_t limit, Writer writer, Truncator truncator = {});

    void Write(std::string_view text);
    // Writes the messages a stream held back.
    void Close();

private:
    void Put(std::string_view text);
    void Cut(std::string_view text);
    // Drops the oldest held messages, keeping at most `keep` bytes that
    // start a line.
    void KeepLatest(std::size_t keep);
    // The file's latest messages, shortened by half, after its start and
    // the cut line.
    void RewriteLatest();
    // A file that cannot be cut back goes on as a stream.
    void HoldBack();
    // What a stream holds back at most: its second half, less the cut line.
    std::size_t HeldBackRoom() const;

    const std::size_t limit;
    const Writer writer;
    const Truncator truncator;
    const std::string fileCutLine;
    const std::string streamCutLine;
    bool rewritable;
    std::size_t written = 0;
    // The end of the last message that ended within the first half.
    std::size_t startEnd = 0;
    bool cut = false;
    // The messages after the start: for a file what it holds after the
    // cut line, for a stream what it held back.
    std::string latest;
};
