#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// What a standard stream has not taken yet. A stream whose reader does not
// read (a pipe nobody empties, a terminal stopped with Ctrl-S) must not
// hold the frame: the text it does not take at once waits here, up to
// `room` bytes, and goes out, oldest first, whenever the stream takes text
// again. Text that finds no room is dropped, and the stream is told so
// where it was dropped, on a line of its own before the text after it:
// "N bytes not written: nobody reads the stream".
class StreamBacklog {
public:
    // Writes as much of the text as the stream takes, waiting for its reader
    // at most `patience` each time it takes nothing; gives the bytes taken.
    using Taker = std::function<std::size_t(std::string_view text, std::chrono::milliseconds patience)>;

    // How long the last try waits for a reader that takes nothing.
    static constexpr std::chrono::milliseconds kLastPatience{1000};

    StreamBacklog(std::size_t room, Taker taker);

    void Write(std::string_view text);
    // Writes what waits, as far as the stream takes it now.
    void Flush();
    // The last try, at the end of the output: what waits goes to a reader
    // that still reads, however slowly; one that takes nothing for
    // kLastPatience gets no more.
    void Finish();

private:
    void Keep(std::string_view text);
    void TellDropped();
    void Send(std::chrono::milliseconds patience);

    const std::size_t room;
    const Taker taker;
    std::string waiting;
    // Bytes dropped since the last text kept, not told yet.
    std::size_t dropped = 0;
    // The last text kept did not end its line.
    bool lineOpen = false;
};
