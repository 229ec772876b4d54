#include "track_fixture.h"

namespace tarvex {
namespace {

using Ramps = test::TrackTest;
using Boxes = test::TrackTest;

TEST_F(Ramps, TakeOffSpeedCountsTheHeightAsWritten) {
    addRamp(100, 120, 0);
    addRamp(200, 204, 3);
    EXPECT_GE(ramps[0].height, 1);
    EXPECT_LE(ramps[0].height, 5);
    EXPECT_GE(ramps[0].requiredSpeed, 2 * 20 + 5);
    EXPECT_LE(ramps[0].requiredSpeed, 2 * 20 + 10);
    EXPECT_GE(ramps[1].requiredSpeed, 2 * (4 + 3) + 5);
    EXPECT_LE(ramps[1].requiredSpeed, 2 * (4 + 3) + 10);
    EXPECT_EQ(rampRequiredSpeedAt(202, 3), ramps[1].requiredSpeed);
    EXPECT_GE(ramps[0].pitch, 80);
    EXPECT_LE(ramps[0].pitch, 135);
}

TEST_F(Ramps, QueriesSeeTheRampsTheyAskAbout) {
    addRamp(100, 110, 4);
    const struct {
        int32_t x, y, at;
    } onRamp[] = {{99, 0, 0}, {100, 0, 1}, {110, 4, 1}, {110, 5, 0}, {111, 0, 0}, {105, -3, 1}};
    for (const auto& c : onRamp) {
        EXPECT_EQ(rampAt(c.x, c.y), c.at) << c.x << "," << c.y;
        EXPECT_EQ(rampRequiredSpeedAt(c.x, c.y), c.at ? ramps[0].requiredSpeed : 0) << c.x << "," << c.y;
    }
    const struct {
        int32_t x, reach, distance;
    } ahead[] = {{90, 10, 10}, {89, 10, -1}, {100, 0, 0}, {101, 10, -1}};
    for (const auto& c : ahead) EXPECT_EQ(rampStartAhead(c.x, c.reach), c.distance) << c.x;
    const struct {
        int32_t x, size;
    } near[] = {{97, -1}, {98, 14}, {102, 14}, {103, -1}};
    for (const auto& c : near) EXPECT_EQ(rampSizeNear(c.x), c.size) << c.x;
}

TEST_F(Ramps, ANegativeHeightHidesARampFromTheBikeButNotTheEngineer) {
    addRamp(100, 110, -2);
    EXPECT_EQ(ramps[0].height, -2);
    EXPECT_EQ(rampAt(105, -5), 0);
    EXPECT_EQ(rampRequiredSpeedAt(105, -5), 0);
    EXPECT_EQ(rampStartAhead(95, 10), -1);
    EXPECT_EQ(rampSizeNear(100), 10 - 2);
    EXPECT_EQ(countRampStarts(95, 105), 1);
}

TEST_F(Ramps, TheFirstRampInTheTableAnswers) {
    addRamp(200, 210, 3);
    addRamp(100, 110, 3);
    EXPECT_EQ(rampStartAhead(90, 200), 110);
    EXPECT_EQ(rampSizeNear(100), 13);
}

TEST_F(Ramps, ARampIsCountedOnceWhileTheScanStaysNearItsStart) {
    addRamp(100, 110, 3);
    addRamp(130, 140, 3);
    EXPECT_EQ(countRampStarts(90, 99), 1);
    EXPECT_EQ(countRampStarts(100, 101), 0);  // still near the start counted before
    EXPECT_EQ(countRampStarts(95, 100), 1);   // the scan began away from it: counted again
    EXPECT_EQ(countRampStarts(90, 131), 2);
    EXPECT_EQ(countRampStarts(131, 132), 0);
}

// A bike thrown to an absurd speed (a track whose boxes have negative sizes
// speeds it up on every smash) looks that far ahead: the scan still ends at
// once and counts as a scan square by square does.
TEST_F(Ramps, AScanOfAnyReachEndsAtOnceAndCountsTheSame) {
    addRamp(100, 110, 3);
    addRamp(130, 140, 3);
    EXPECT_EQ(countRampStarts(90, 99), 1);
    EXPECT_EQ(countRampStarts(1000, INT32_MAX), 0);  // far past every ramp: the marks are cleared
    EXPECT_EQ(countRampStarts(99, 101), 1);          // so the first ramp counts again
    EXPECT_EQ(countRampStarts(INT32_MIN, INT32_MAX), 2);
    EXPECT_EQ(countRampStarts(INT32_MIN, 97), 0);
    EXPECT_EQ(countRampStarts(98, 98), 1);
}

TEST_F(Boxes, TheKindFollowsTheSizeUnlessGiven) {
    const struct {
        int32_t size;
        const char* kind;
    } cases[] = {{0, "tinyblock"},    {1, "tinyblock"},    {2, "tinybox"},   {3, "tinybox"},
                 {4, "smallblock"},   {5, "smallblock"},   {6, "squarebox"}, {7, "mediumblock"},
                 {9, "mediumblock"},  {10, "bigbox"},      {14, "bigbox"},   {15, "woodblock"},
                 {20, "woodblock"},   {21, ""},            {-1, ""}};
    int32_t x = 1;
    for (const auto& c : cases) {
        addBox(x, 0, c.size, "");
        EXPECT_EQ(boxes[x - 1].kind, c.kind) << c.size;
        ++x;
    }
    addBox(x, 0, 3, "crate");
    EXPECT_EQ(boxes[x - 1].kind, "crate");
}

TEST_F(Boxes, ASeriesPlacesBoxesWithinItsSpanAndOffRampStarts) {
    addBoxSeries(100, 200, 2, 0, 3, 3);
    EXPECT_EQ(boxes[0].x, 100);  // count 0 still tries one box
    EXPECT_EQ(boxes[0].y, 2);
    EXPECT_EQ(boxes[0].size, 3);
    EXPECT_EQ(boxes[1].x, 0);

    SetUp();
    addRamp(300, 310, 3);
    addBoxSeries(300, 400, 0, 5, 0, 0);  // steps of 0: every try lands on the ramp's start
    EXPECT_EQ(boxes[0].x, 0);

    SetUp();
    currentTrack.length = 505;
    addBoxSeries(500, 520, 0, 50, 1, 4);
    for (const auto& box : boxes) {
        if (box.x == 0) break;
        EXPECT_GE(box.x, 500);
        EXPECT_LT(box.x, 505);
        EXPECT_GE(box.size, 1);
        EXPECT_LE(box.size, 4);
    }
    EXPECT_GT(boxes[0].x, 0);
}

// A series with a negative size steps back by that size; from far beyond its
// span it walks back in without taking time for the billions of empty tries
// a file may ask for, and places the boxes the tries would.
TEST_F(Boxes, ASeriesWalkingBackFromFarBeyondItsSpanPlacesItsBoxesAtOnce) {
    const struct {
        int32_t x1, x2, count, size, length;
        int32_t first, placed;  // square of the first box, and how many
    } cases[] = {
        {INT32_MAX, 100, INT32_MAX, -3, 1000, 100, 34},
        {1000000000, 100, 333333300, -3, 1000, 100, 1},  // the last try reaches the span
        {1000000000, 100, 333333299, -3, 1000, 0, 0},    // one try short
        {INT32_MAX, INT32_MAX, INT32_MAX, -2, 5, 3, 2},  // the track's length ends the span
    };
    for (const auto& c : cases) {
        SetUp();
        currentTrack.length = c.length;
        addBoxSeries(c.x1, c.x2, 0, c.count, c.size, c.size);
        for (int32_t i = 0; i < c.placed; ++i) {
            EXPECT_EQ(boxes[i].x, c.first + i * c.size) << c.x1 << " box " << i;
            EXPECT_EQ(boxes[i].size, c.size);
        }
        EXPECT_EQ(boxes[c.placed].x, 0) << c.x1 << " count " << c.count;
    }
}

TEST_F(Boxes, ABoxLeftBehindIsScoredAsMissed) {
    addBox(100, 0, 4, "");
    smashBoxes(106, 0, 2);  // 6 behind the probe: neither missed nor hit
    EXPECT_EQ(boxes[0].smashed, 0);
    EXPECT_EQ(currentRace.score, 0);
    smashBoxes(107, 0, 2);
    EXPECT_EQ(boxes[0].smashed, 1);
    EXPECT_EQ(currentRace.score, -60 * 5);
    smashBoxes(107, 0, 2);  // a smashed box counts once
    EXPECT_EQ(currentRace.score, -60 * 5);
}

TEST_F(Boxes, AHitNeedsTheProbeWithinReachAndTheBikeWithinTwoSquaresOfHeight) {
    const struct {
        int32_t x, y;
        bool hit;
    } cases[] = {{98, 0, true}, {102, 2, true}, {97, 0, false}, {103, 0, false}, {100, 3, false}, {100, -2, true}};
    for (const auto& c : cases) {
        SetUp();
        addBox(100, 0, 1, "");
        smashBoxes(c.x, c.y, 2);
        EXPECT_EQ(boxes[0].smashed, c.hit ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(currentRace.score, c.hit ? 40 : 0) << c.x << "," << c.y;
    }
}

TEST_F(Boxes, EachFurtherHitOfOneSweepScoresMoreDuringAPowerTrip) {
    const struct {
        int32_t powerTrip;
        int32_t expected;
    } cases[] = {
        {0, 3 * 40},
        {1, (40 + 50) + (40 + 100) + (40 + 150)},
        {-1, 0 + 0 + 0},  // cooling down: a hit never scores below 0
    };
    for (const auto& c : cases) {
        SetUp();
        currentRace.series.powerTrip = static_cast<PowerTrip>(c.powerTrip);
        for (int32_t x = 100; x <= 102; ++x) addBox(x, 0, 1, "");
        smashBoxes(101, 0, 2);
        EXPECT_EQ(currentRace.score, c.expected) << c.powerTrip;
    }
}

TEST_F(Boxes, AHitSlowsAFastBike) {
    const struct {
        double speed, after;
    } cases[] = {{100, 95}, {10.5, 5.5}, {10, 10}, {4, 4}};
    for (const auto& c : cases) {
        SetUp();
        raceBike.speed = c.speed;
        addBox(100, 0, 4, "");
        smashBoxes(100, 0, 2);
        EXPECT_DOUBLE_EQ(raceBike.speed, c.after) << c.speed;
    }
}

TEST_F(Boxes, NothingIsSmashedWhileBuilding) {
    builder.editMode = EditMode::Builder;
    addBox(100, 0, 4, "");
    smashBoxes(100, 0, 2);
    smashBoxes(200, 0, 2);
    EXPECT_EQ(boxes[0].smashed, 0);
    EXPECT_EQ(currentRace.score, 0);
    builder.editMode = EditMode::PlayTest;  // play-testing smashes as a race does
    smashBoxes(100, 0, 2);
    EXPECT_EQ(boxes[0].smashed, 1);
}

}  // namespace
}  // namespace tarvex
