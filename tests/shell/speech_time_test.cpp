// How long speech takes: the model of the game's own voice, and the headless
// platform timing every text with it, marking a text cut off by the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/speech_time.h"
#include "support/test_support.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

using platform::gameSpeechRateWpm;

// Each length adds the plain characters to the length of the number spelled out; for example,
// 5,000 tarvs is 13 for "five thousand" plus 6 for the space and the word.
TEST(SpeechTime, NumbersCountAsTheWordsThatSayThem) {
    const struct {
        const char* text;
        int32_t length;
    } cases[] = {
        {"", 0},
        {"Enter the shop", 14},
        {"345", 28},                                 // three hundred and forty five
        {"5,000 tarvs", 13 + 6},                     // five thousand
        {"32,500", 32},                              // thirty two thousand five hundred
        {"1,000,007", 17},                           // one million seven
        {"007", 15},                                 // zero zero seven
        {"55.050 s", 31 + 2},                        // fifty five point zero five zero
        {"driving on 345, 0", 11 + 28 + 2 + 4},     // a comma and a space are no group of digits
        {"caf\xc3\xa9", 4},                          // characters, not bytes
    };
    for (const auto& c : cases) EXPECT_EQ(platform::spokenLength(c.text), c.length) << c.text;
}

TEST(SpeechTime, DurationFollowsTheLengthAndTheRate) {
    // spokenLength gives this text 69 characters, the same as its plain length, since it holds no
    // numbers.
    const std::string text = "Welcome! Select an option and press enter to activate. Enter the shop";
    const int32_t atGameRate = platform::speechDurationMs(text, gameSpeechRateWpm);
    // 69 characters at spokenCharsPerSecond, in milliseconds, within 1 ms for rounding.
    EXPECT_NEAR(atGameRate, 69 * 1000 / platform::spokenCharsPerSecond, 1);
    // Doubling the rate halves the time.
    EXPECT_NEAR(platform::speechDurationMs(text, 2 * gameSpeechRateWpm), atGameRate / 2, 1);
    EXPECT_EQ(platform::speechDurationMs(text, 0), atGameRate) << "no rate is the game's";
    EXPECT_EQ(platform::speechDurationMs("", gameSpeechRateWpm), 0);
}

TEST(SpeechTime, TheHeardPartIsTheWordsSaidToTheirEnd) {
    const std::string text = "Welcome! Select an option and press enter to activate. Enter the shop";
    // The time to say the first four words exactly; heardPart keeps only words said to their end,
    // so one millisecond less drops "option".
    const int32_t toOption = platform::speechDurationMs("Welcome! Select an option", gameSpeechRateWpm);
    EXPECT_EQ(platform::heardPart(text, toOption, gameSpeechRateWpm), "Welcome! Select an option");
    EXPECT_EQ(platform::heardPart(text, toOption - 1, gameSpeechRateWpm), "Welcome! Select an");
    EXPECT_EQ(platform::heardPart(text, 0, gameSpeechRateWpm), "");
    EXPECT_EQ(platform::heardPart(text, 100000, gameSpeechRateWpm), text);
}

class HeadlessSpeech : public ::testing::Test {
protected:
    void SetUp() override { test::resetPlatform(); }
    // Removes the sink so that a lambda capturing a local vector is never called after its test
    // ends.
    void TearDown() override { headless::setEventSink(nullptr); }
};

TEST_F(HeadlessSpeech, ATextCutByTheNextIsMarkedWithThePartHeard) {
    speak("Welcome! Select an option and press enter to activate. Enter the shop");
    // Advance just past the end of "and" and speak again: the first text is cut, and its heard
    // part ends at that word.
    headless::advance(platform::speechDurationMs("Welcome! Select an option and", gameSpeechRateWpm) + 10);
    speak("Single race");
    headless::advance(5000);
    // Exit? is followed at once by an empty text, which cuts it with nothing heard; the empty text
    // itself lasts 0 ms.
    speak("Exit?");
    speak("");

    const auto said = headless::eventsOf("speak");
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[0].get("cut"), "true");
    EXPECT_EQ(said[0].get("heard"), "Welcome! Select an option and");
    // A text said to its end carries no cut or heard fields, only its time, text and duration.
    EXPECT_EQ(said[1].json(), "{\"t\":" + std::to_string(said[1].t) +
                                  ",\"ev\":\"speak\",\"text\":\"Single race\",\"dur\":" +
                                  std::to_string(platform::speechDurationMs("Single race", gameSpeechRateWpm)) + "}")
        << "said to its end";
    EXPECT_EQ(said[2].get("heard"), "") << "an empty text silences what is being said";
    EXPECT_EQ(said[3].get("dur"), "0");
}

TEST_F(HeadlessSpeech, ASinkGetsEachTextOnceSettledAndEverythingInTimeOrder) {
    std::vector<std::string> printed;
    headless::setEventSink([&](const headless::Event& event) { printed.push_back(event.ev + event.get("cut")); });
    // Double rate, to show that the sink's timing follows the rate that is set.
    headless::setSpeechRate(2 * gameSpeechRateWpm);
    speak("Purchase a new bike");
    headless::Event beep;
    beep.ev = "beep";
    headless::recordEvent(beep);
    // A speak event is held until it settles, by being cut or said to its end, and events recorded
    // meanwhile wait behind it, so the sink sees time order.
    EXPECT_TRUE(printed.empty()) << "the text is still being said";
    headless::advance(100);
    speak("Exit?");
    EXPECT_EQ(printed, (std::vector<std::string>{"speaktrue", "beep"}));
    // Exit? settles only after its full duration at this rate.
    headless::advance(platform::speechDurationMs("Exit?", 2 * gameSpeechRateWpm));
    EXPECT_EQ(printed, (std::vector<std::string>{"speaktrue", "beep", "speak"})) << "said to its end at this rate";
}

}  // namespace
}  // namespace tarvex
