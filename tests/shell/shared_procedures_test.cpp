/*
 * Unit checks for small shared helpers: clamp with half-to-even rounding, spoken time phrases,
 * random fields in text, the track file number reader, once-per-press key latches, and waiting on
 * the virtual clock. Tests that touch the platform reset it first, so the clock, the keys and the
 * random stream start fresh.
 */
#include <gtest/gtest.h>

#include "core/numbers.h"
#include "core/text.h"
#include "platform/headless/headless.h"
#include "support/test_support.h"
#include "ui/input.h"

namespace tarvex {
namespace {

TEST(Clamp, LimitsThenRoundsHalvesToEven) {
    struct Case {
        double value, min, max;
        int32_t expected;
    };
    // 2.5→2, 3.5→4, 0.5→0 and 1.5→2 show halves going to the even neighbour; 7 and -30 lie outside
    // [-10,0] and end at 0 and -10.
    const Case cases[] = {
        {2.5, 0, 10, 2}, {3.5, 0, 10, 4}, {-6.5, -10, 0, -6}, {-10.5, -10, 0, -10}, {7, -10, 0, 0},
        {-30, -10, 0, -10}, {0.5, -10, 10, 0}, {1.5, -10, 10, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(clamp(c.value, c.min, c.max), c.expected) << c.value;
}

TEST(TimePhrase, SpeaksMinutesAndSeconds) {
    // Under a minute only seconds are said, with milliseconds as up to three decimals and no
    // trailing zeros: 125000 gives 5 seconds, 59999 gives 59.999.
    EXPECT_EQ(timePhrase(75500), "1 minute and 15.5 seconds");
    EXPECT_EQ(timePhrase(125000), "2 minutes and 5 seconds");
    EXPECT_EQ(timePhrase(9000), "9 seconds");
    EXPECT_EQ(timePhrase(60000), "1 minute and 0 seconds");
    EXPECT_EQ(timePhrase(59999), "59.999 seconds");
    EXPECT_EQ(timePhrase(0), "0 seconds");
}

TEST(FieldWithRandom, ExpandsRandomFieldsOnlyWhenAllowed) {
    test::resetPlatform();
    // The last argument allows expansion: with 1 the field random(5,5) becomes 5, with 0 it is
    // returned as written.
    EXPECT_EQ(fieldWithRandom("a random(5,5) c", 2, " ", 1), "5");
    EXPECT_EQ(fieldWithRandom("a random(5,5) c", 2, " ", 0), "random(5,5)");
    EXPECT_EQ(fieldWithRandom("a b", 3, " ", 1), "");
    // Two spaces make an empty field, so field 3 of "a  b" is b, while "a b" has no third field.
    EXPECT_EQ(fieldWithRandom("a  b", 3, " ", 1), "b");
    for (int i = 0; i < 50; ++i) {
        const int32_t value = readNumber(fieldWithRandom("RANDOM(2,9)", 1, " ", 1));
        EXPECT_GE(value, 2);
        EXPECT_LE(value, 9);
        // Reversed bounds give the smaller one; the checks repeat 50 times because the values come
        // from the random stream.
        EXPECT_EQ(fieldWithRandom("RANDOM(9,2)", 1, " ", 1), "2");
        EXPECT_EQ(fieldWithRandom("random(-5,3)", 1, " ", 1), "3");  // bounds compared unsigned
    }
}

TEST(ReadNumber, ReadsTheTrackFileNumberForms) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // $ff is hex 255, %101 is binary 5, 2.5 stops at the point to give 2, 12abc stops at the first
    // non-digit, and 4294967297 wraps modulo 2^32 to 1.
    const Case cases[] = {
        {"42", 42}, {"  \t-17", -17}, {"+8", 8}, {"$ff", 255}, {"%101", 5}, {"2.5", 2}, {"", 0},
        {"abc", 0}, {"12abc", 12}, {"4294967297", 1}, {"-$10", -16},
    };
    for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.expected) << c.text;
}

TEST(KeyHit, ReportsOncePerPressSharedByAllCallers) {
    test::resetPlatform();
    // Empties the latches so that a press from an earlier test does not leak in.
    clearKeyLatches();
    headless::setKey(key::S, true);
    pollEvents();
    EXPECT_EQ(keyHit(key::S), 1);
    EXPECT_EQ(keyHit(key::S), 0);  // a second caller in the same press sees nothing
    pollEvents();
    EXPECT_EQ(keyHit(key::S), 0);  // still held
    headless::setKey(key::S, false);
    pollEvents();
    // Release clears the latch, so the next press counts again.
    EXPECT_EQ(keyHit(key::S), 0);
    headless::setKey(key::S, true);
    pollEvents();
    EXPECT_EQ(keyHit(key::S), 1);  // a new press
}

TEST(Wait, ReturnsAfterTheTimeOnTheVirtualClock) {
    test::resetPlatform();
    const int32_t start = headless::clock();
    wait(350);
    EXPECT_GE(headless::clock() - start, 350);
    // The upper bound allows less than 10 ms of overshoot.
    EXPECT_LT(headless::clock() - start, 360);
}

TEST(Wait, EndsOnTimeAcrossTheClockWrap) {
    test::resetPlatform();
    // Starting 100 ms before the int32 clock wraps, 350 ms later it reads INT32_MAX+250, which
    // wraps to INT32_MIN+249, so wait must compare times across the wrap.
    headless::advance(INT32_MAX - 100);
    wait(350);
    EXPECT_GE(headless::clock(), INT32_MIN + 249);
    EXPECT_LT(headless::clock(), INT32_MIN + 259);
}

}  // namespace
}  // namespace tarvex
