#include <gtest/gtest.h>

#include <string>

#include "game/flow/PlayEvents.h"

using namespace cb;

namespace {

// Listeners hear in the order they started; one that stops (or is stopped) hears no more, also
// when an earlier listener stops it in the middle of a send; listening again moves it last.
TEST(PlayEvents, ListenersHearInOrderUntilTheyStop) {
    std::string heard;
    int a = 0, b = 0, c = 0;
    using Done = PlayEvents<SegmentDone>;
    Done::Listen(&a, [&](const SegmentDone& e) {
        heard += 'a';
        heard += std::to_string(e.index);
        Done::Stop(&b);
    });
    Done::Listen(&b, [&](const SegmentDone&) { heard += "b"; });
    Done::Listen(&c, [&](const SegmentDone& e) {
        heard += 'c';
        heard += std::to_string(e.index);
    });
    EXPECT_TRUE(Done::Send({3}));
    EXPECT_EQ(heard, "a3c3");

    heard.clear();
    Done::Listen(&a, [&](const SegmentDone&) { heard += "A"; });
    EXPECT_TRUE(Done::Send({4}));
    EXPECT_EQ(heard, "c4A");

    Done::Stop(&a);
    Done::Stop(&c);
    EXPECT_FALSE(Done::Send({5})) << "nobody listens";
    EXPECT_FALSE(PlayEvents<OutlineDone>::Send({})) << "each event has its own listeners";
}

}  // namespace
