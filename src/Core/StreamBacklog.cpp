/*
 * Holds the text a slow reader has not taken yet and counts what finds no room; the count is
 * written out just before the next text that is kept.
 */
#include "Core/StreamBacklog.h"

StreamBacklog::StreamBacklog(std::size_t room, Taker taker) : room(room), taker(std::move(taker)) {}

// What waits goes first, making room for the text if the reader has read.
void StreamBacklog::Write(std::string_view text) {
    Send({});
    Keep(text);
    Send({});
}

void StreamBacklog::Flush() {
    Send({});
}

void StreamBacklog::Finish() {
    TellDropped();
    Send(kLastPatience);
}

void StreamBacklog::Keep(std::string_view text) {
    if (text.empty())
        return;
    // With room 10 and 8 bytes waiting, a 4-byte text is dropped whole, never split.
    if (waiting.size() + text.size() > room) {
        dropped += text.size();
        return;
    }
    TellDropped();
    waiting += text;
    lineOpen = text.back() != '\n';
}

void StreamBacklog::TellDropped() {
    if (dropped == 0)
        return;
    // A kept text that ended mid-line gets a newline first, so the notice stands on a line of its
    // own.
    if (lineOpen)
        waiting += '\n';
    waiting += std::to_string(dropped) + " bytes not written: nobody reads the stream\n";
    dropped = 0;
    lineOpen = false;
}

void StreamBacklog::Send(std::chrono::milliseconds patience) {
    if (!waiting.empty())
        waiting.erase(0, taker(waiting, patience));
}
