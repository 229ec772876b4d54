/*
 * Tests barriers on the track fixture. Shots are placed by hand in the global projectiles table
 * and stepped by updateProjectiles on the headless clock, and they wear barriers down until one
 * falls and scores. barrierAhead gives the distance to the first standing barrier in table order,
 * and ramBarrier knocks down one barrier within reach. Tests that run several cases call SetUp
 * again to get a fresh track between them.
 */
#include "economy/weapons.h"
#include "track_fixture.h"

namespace tarvex {
namespace {

using Barriers = test::TrackTest;

// Overwrites the slot with a fresh active shot that moves one square every 50 ms, counted from
// now, and returns it so tests can follow its position and steps.
Projectile& fire(int32_t slot, int32_t x, int32_t y, int32_t damage, int32_t range = 10) {
    Projectile& projectile = projectiles[slot];
    projectile = Projectile{};
    projectile.active = 1;
    projectile.x = x;
    projectile.y = y;
    projectile.range = range;
    projectile.damage = damage;
    projectile.stepInterval = 50;
    projectile.stepLength = 1;
    projectile.lastStep = headless::clock();
    return projectile;
}

// Race passes every 5 ms until no projectile flies any more.
void flyAll() {
    // The cap of 10000 passes, 50 s of virtual time, ends the loop even if some shot never stops.
    for (int pass = 0; pass < 10000; ++pass) {
        bool flying = false;
        for (const auto& projectile : projectiles) flying = flying || projectile.active != 0;
        if (!flying) return;
        headless::advance(5);
        updateProjectiles();
    }
}

// Three 40-damage shots take 100 to 60, 20, then -20; each stops at x 105, the barrier's first
// square, with stepsMade set to its range, and only the shot that fells the barrier scores its
// strength of 100.
TEST_F(Barriers, ShotsWearABarrierDownAndTheLastOneScoresItsStrength) {
    addBarrier(105, 106, 0, 10, 100);
    const int32_t expected[] = {60, 20, -20};
    for (int32_t strength : expected) {
        Projectile& shot = fire(0, 100, 5, 40);
        flyAll();
        EXPECT_EQ(barriers[0].strength, strength);
        EXPECT_EQ(shot.x, 105);
        EXPECT_EQ(shot.stepsMade, shot.range);
    }
    EXPECT_EQ(currentRace.score, 100);
    EXPECT_EQ(barrierAhead(100, 5), -1);
    Projectile& shot = fire(0, 100, 5, 40);  // a fallen barrier lets shots through
    flyAll();
    EXPECT_EQ(barriers[0].strength, -20);
    // A shot that meets nothing makes range + 1 steps, here 11.
    EXPECT_EQ(shot.stepsMade, 11);
    EXPECT_EQ(currentRace.score, 100);
}

// A step needs a full 50 ms since the last one: after 49 ms the shot has not moved, and at 50 it
// has. With range 3 the shot is inactive after its fourth step.
TEST_F(Barriers, AShotStepsOnTheClockAndEndsAfterItsRange) {
    Projectile& shot = fire(0, 100, 5, 40, 3);
    headless::advance(49);
    updateProjectiles();
    EXPECT_EQ(shot.x, 100);
    headless::advance(1);
    updateProjectiles();
    EXPECT_EQ(shot.x, 101);
    for (int step = 0; step < 3; ++step) {
        headless::advance(50);
        updateProjectiles();
    }
    EXPECT_EQ(shot.stepsMade, 4);
    EXPECT_EQ(shot.active, 0);
}

TEST_F(Barriers, AShotMustMeetTheBarriersRectangle) {
    const struct {
        int32_t y;
        bool hits;
    } cases[] = {{-1, false}, {0, true}, {10, true}, {11, false}};
    for (const auto& c : cases) {
        SetUp();
        addBarrier(105, 106, 0, 10, 100);
        fire(0, 100, c.y, 40);
        flyAll();
        EXPECT_EQ(barriers[0].strength, c.hits ? 60 : 100) << c.y;
    }
}

// From 100 the shot stops at the second entry (105) and never reaches 110; from 109, inside the
// second barrier's span, it still hits only the first entry, which shows the table is searched in
// order, not by nearness.
TEST_F(Barriers, OneShotHitsOnlyTheFirstBarrierInTheTable) {
    addBarrier(110, 112, 0, 10, 100);
    addBarrier(105, 112, 0, 10, 100);
    fire(0, 100, 5, 30);
    flyAll();
    EXPECT_EQ(barriers[0].strength, 100);
    EXPECT_EQ(barriers[1].strength, 70);
    fire(0, 109, 5, 30);
    flyAll();
    EXPECT_EQ(barriers[0].strength, 70);
    EXPECT_EQ(barriers[1].strength, 70);
}

// The query counts only standing entries that start at or after x and whose rows hold y. From 100
// at row 5 the first such entry, at 200, gives 100 even though 150 is nearer, and at row 25 only
// the entry at 120 fits, giving 20. A barrier of strength 0 counts as down.
TEST_F(Barriers, TheFirstStandingBarrierInTheTableIsAhead) {
    addBarrier(200, 205, 0, 10, 100);
    addBarrier(150, 155, 0, 10, 100);
    addBarrier(120, 125, 20, 30, 100);
    addBarrier(110, 115, 0, 10, 0);  // already down: silent to every query
    EXPECT_EQ(barrierAhead(100, 5), 100);
    EXPECT_EQ(barrierAhead(100, 25), 20);
    EXPECT_EQ(barrierAhead(200, 0), 0);
    EXPECT_EQ(barrierAhead(201, 5), -1);
    EXPECT_EQ(barrierAhead(100, 11), -1);
    barriers[0].strength = 0;
    EXPECT_EQ(barrierAhead(100, 5), 50);
}

// For a barrier over 100..103, rams from 98 to 102 on rows 0..10 bring it to -1 and 97 or 103 do
// not; only the first matching entry falls.
TEST_F(Barriers, RammingTakesDownOnlyABarrierJustAhead) {
    const struct {
        int32_t x, y;
        bool down;
    } cases[] = {{98, 5, true},  {97, 5, false}, {102, 5, true},  {103, 5, false},
                 {100, 0, true}, {100, 11, false}, {100, -1, false}};
    for (const auto& c : cases) {
        SetUp();
        addBarrier(100, 103, 0, 10, 100);
        addBarrier(100, 103, 0, 10, 100);  // the same wall again: one ram takes one
        ramBarrier(c.x, c.y);
        EXPECT_EQ(barriers[0].strength, c.down ? -1 : 100) << c.x << "," << c.y;
        EXPECT_EQ(barriers[1].strength, 100) << c.x << "," << c.y;
    }
    SetUp();
    addBarrier(100, 101, 0, 10, 100);  // a barrier no wider than the reach
    // A ram at 101 leaves the 100..101 barrier standing, although 101 lies within its span.
    ramBarrier(101, 5);
    EXPECT_EQ(barriers[0].strength, 100);
    addBarrier(110, 120, 0, 10, 0);
    // A barrier already at strength 0 is not rammed again, so it stays at 0 instead of dropping to
    // -1.
    ramBarrier(110, 5);
    EXPECT_EQ(barriers[1].strength, 0);
}

}  // namespace
}  // namespace tarvex
