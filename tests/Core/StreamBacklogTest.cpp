#include "Core/StreamBacklog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stream that takes at most `open` more bytes, as a pipe with that much
// room does, and records what it took and how long each call would wait.
struct FakeStream {
    std::size_t open = 0;
    std::string taken;
    std::vector<std::chrono::milliseconds> patiences;

    StreamBacklog::Taker Taker() {
        return [this](std::string_view text, std::chrono::milliseconds patience) {
            patiences.push_back(patience);
            const std::size_t count = std::min(open, text.size());
            taken += text.substr(0, count);
            open -= count;
            return count;
        };
    }
};

// One step of a case: the room the stream gets first (the reader reads),
// then the text written, or the end of the output.
struct Step {
    std::size_t room;
    std::string text;
    bool finish = false;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // What the stream has taken after the last step.
    std::string taken;
};

constexpr std::size_t kRoom = 16;
constexpr std::size_t kAll = 1000;

TEST(StreamBacklog, KeepsWhatTheStreamDoesNotTakeAndTellsWhatItDrops) {
    const std::vector<Case> cases = {
        {"a stream that is read gets each text at once", {{kAll, "one\n"}, {0, "two\n"}}, "one\ntwo\n"},
        {"what the stream does not take goes out, oldest first, when it is read again",
         {{2, "one\n"}, {0, "two\n"}, {kAll, "three\n"}},
         "one\ntwo\nthree\n"},
        {"text past the room is dropped and counted where it was dropped",
         {{0, "0123456789\n"}, {0, "abcdefghij\n"}, {0, "ABCDEFGHIJ\n"}, {kAll, "after\n"}},
         "0123456789\n22 bytes not written: nobody reads the stream\nafter\n"},
        {"the count comes on a line of its own",
         {{0, "a line not ended"}, {0, "0123456789\n"}, {kAll, "after\n"}},
         "a line not ended\n11 bytes not written: nobody reads the stream\nafter\n"},
        {"the end tells what was dropped after the last text kept",
         {{0, "0123456789\n"}, {0, "abcdefghij\n"}, {kAll, "", true}},
         "0123456789\n11 bytes not written: nobody reads the stream\n"},
        {"what a stream nobody reads never took stays out at the end",
         {{0, "0123456789\n"}, {0, "", true}},
         ""},
    };
    for (const Case& c : cases) {
        FakeStream stream;
        StreamBacklog backlog(kRoom, stream.Taker());
        for (const Step& step : c.steps) {
            stream.open += step.room;
            if (step.finish)
                backlog.Finish();
            else
                backlog.Write(step.text);
        }
        EXPECT_EQ(stream.taken, c.taken) << c.name;
    }
}

// Only the last try waits for the reader, and only for a while: during the
// game every write gives up at once.
TEST(StreamBacklog, OnlyTheLastTryWaitsForTheReader) {
    FakeStream stream;
    StreamBacklog backlog(kRoom, stream.Taker());
    backlog.Write("0123456789\n");
    backlog.Write("abc\n");
    backlog.Finish();
    ASSERT_FALSE(stream.patiences.empty());
    EXPECT_EQ(stream.patiences.back(), StreamBacklog::kLastPatience);
    stream.patiences.pop_back();
    for (const std::chrono::milliseconds patience : stream.patiences)
        EXPECT_EQ(patience.count(), 0);
}

} // namespace
