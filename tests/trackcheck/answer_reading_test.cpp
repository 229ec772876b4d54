// The game reads the checker's --json answer with its own JSON reader: what
// the checker writes reads back as written, and what is not one JSON value is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "rides/track_check.h"

namespace tarvex::test {
namespace {

// The report is built with text the writer has to escape, and parsing its own output must give
// every field back unchanged.
TEST(CheckerAnswer, TheReportReadsBackAsWritten) {
    rides::TrackReport report;
    // Quotes and multibyte UTF-8 bytes in the title must be escaped or passed through so the value
    // reads back byte for byte.
    report.track = "Say \"Caf\xC3\xA9\"";
    rides::RiderReport rider;
    rider.bike = "the testerface 123 (top speed 115, acceleration 260)";
    rider.purchases = {"actime", "actime"};
    rider.rides = 7;
    // The detail holds a backslash, a tab and a raw control byte, each of which JSON output has to
    // escape.
    rider.traps.push_back({rides::TrapCause::BarrierNeedsWeapon, 150, 20, 3, "back\\slash, tab\t, bell\x07", "a/b"});
    report.riders = {rider, rides::RiderReport{.bike = "Striker", .notes = {"shoots"}}};
    report.turnedAway = {"the testerface 456"};

    JsonValue value;
    ASSERT_TRUE(parseJson(rides::reportJson(report), value)) << rides::reportJson(report);
    EXPECT_EQ(value["track"].text, report.track);
    // passes is written by the reporter, not set here: false overall because the first rider has a
    // trap, true for the second rider, who has none.
    EXPECT_EQ(value["passes"].kind, JsonValue::Kind::Bool);
    EXPECT_FALSE(value["passes"].boolean);
    ASSERT_EQ(value["riders"].items.size(), 2u);
    const JsonValue& first = value["riders"].items[0];
    EXPECT_EQ(first["bike"].text, rider.bike);
    EXPECT_EQ(first["purchases"].items.size(), 2u);
    EXPECT_EQ(first["rides"].number, 7);
    ASSERT_EQ(first["traps"].items.size(), 1u);
    const JsonValue& trap = first["traps"].items[0];
    EXPECT_EQ(trap["square"].number, 150);
    EXPECT_EQ(trap["cause"].text, "barrier-needs-weapon");
    EXPECT_EQ(trap["text"].text, rides::causeText(rides::TrapCause::BarrierNeedsWeapon));
    EXPECT_EQ(trap["detail"].text, rider.traps[0].detail);
    EXPECT_EQ(trap["fix"].text, "a/b");
    EXPECT_TRUE(value["riders"].items[1]["passes"].boolean);
    EXPECT_EQ(value["riders"].items[1]["notes"].items[0].text, "shoots");
    EXPECT_EQ(value["turnedAway"].items[0].text, "the testerface 456");
    // Indexing a member that does not exist gives a Null value instead of failing.
    EXPECT_EQ(value["no such member"].kind, JsonValue::Kind::Null);
}

TEST(CheckerAnswer, OneJsonValueIsReadAndAnythingElseRefused) {
    struct Case {
        std::string text;
        bool read;
    };
    // The refused cases are what strict JSON rejects: trailing commas, missing separators, text
    // after the value, raw control bytes, unknown or short escapes, leading zeros, a bare decimal
    // point, a lone minus and a partial literal.
    const Case cases[] = {
        {" {\"a\" : [1, -2.5e3, true, false, null], \"b\": {}} \n", true},
        {"\"\\u00e9\\ud83d\\ude00\\n\"", true},
        {"0", true},
        {"", false},
        {"{\"a\":1,}", false},
        {"[1 2]", false},
        {"{\"a\":1} trailing", false},
        {"\"unterminated", false},
        {"\"raw\x01control\"", false},
        {"\"\\x\"", false},
        {"\"\\u12\"", false},
        {"01", false},
        {"1.", false},
        {"-", false},
        {"tru", false},
        {std::string(100000, '['), false},  // far too deep: refused, not a crash
    };
    for (const Case& c : cases) {
        JsonValue value;
        EXPECT_EQ(parseJson(c.text, value), c.read) << c.text.substr(0, 40);
    }
    JsonValue value;
    ASSERT_TRUE(parseJson(cases[1].text, value));
    // The surrogate pair escape must combine into one four-byte UTF-8 sequence, not two three-byte
    // ones.
    EXPECT_EQ(value.text, "\xC3\xA9\xF0\x9F\x98\x80\n");
    ASSERT_TRUE(parseJson(cases[0].text, value));
    // -2.5e3 reading as -2500 shows that the exponent is applied.
    EXPECT_EQ(value["a"].items[1].number, -2500);
    EXPECT_EQ(value["a"].items[4].kind, JsonValue::Kind::Null);
}

}  // namespace
}  // namespace tarvex::test
