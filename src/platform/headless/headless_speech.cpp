// Speech on the headless platform: every text takes the time the game's own
// synthesiser voice would take to say it, so a transcript tells what a
// listener hears: how long each text lasts, and which were cut off by the
// next and where.
#include <algorithm>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/speech.h"
#include "platform/speech_time.h"

namespace tarvex {

namespace headless {

using namespace internal;

void setSpeechRate(int wordsPerMinute) {
    state().speechRateWpm = wordsPerMinute > 0 ? wordsPerMinute : platform::gameSpeechRateWpm;
}

namespace internal {

namespace {

// A sink that prints a transcript gets each text once its end or its cut is
// known; a live driver must hear it as it starts.
bool sinkWaitsForSpeech() {
    const State& s = state();
    return s.sink && !s.commandSource;
}

// The rate of the simulated voice: the player's choice, else the simulator's.
int rateInUse(const State& s) { return s.chosenRateWpm > 0 ? s.chosenRateWpm : s.speechRateWpm; }

void markCut(Event& event, const std::string& heard) {
    event.fields.emplace_back("cut", "true");
    event.numericFields.push_back("cut");
    event.fields.emplace_back("heard", heard);
}

// The ear's account of a text once it has been heard: at end, for heardMs,
// its words (all of them unless cut).
void tellHeard(int32_t end, const std::string& words, int32_t heardMs, bool cut) {
    if (!state().ear) return;
    Event event = makeEvent("speak");
    event.t = end;
    event.perceived = true;
    event.fields.emplace_back("text", words);
    event.fields.emplace_back("dur", std::to_string(heardMs));
    event.numericFields.push_back("dur");
    if (cut) {
        event.fields.emplace_back("cut", "true");
        event.numericFields.push_back("cut");
    }
    recordEvent(std::move(event));
}

}  // namespace

void startSaying(Event& speakEvent) {
    State& s = state();
    cutSpeech();
    const std::string text = speakEvent.get("text");
    const int32_t duration = platform::speechDurationMs(text, rateInUse(s));
    speakEvent.fields.emplace_back("dur", std::to_string(duration));
    speakEvent.numericFields.push_back("dur");
    if (duration <= 0) return;
    s.saying = SaidText{true, s.clock, s.clock + duration, text, s.events.size(), rateInUse(s)};
    s.holdingForSpeech = sinkWaitsForSpeech();
}

void cutSpeech() {
    speechTimePassed();
    State& s = state();
    if (!s.saying.active) return;
    const std::string heard = platform::heardPart(s.saying.text, s.clock - s.saying.start, s.saying.rateWpm);
    if (s.saying.index < s.events.size()) markCut(s.events[s.saying.index], heard);
    if (s.holdingForSpeech && !s.heldBack.empty()) markCut(s.heldBack.front(), heard);
    tellHeard(s.clock, heard, s.clock - s.saying.start, true);
    s.saying.active = false;
    releaseHeldBack();
}

void speechTimePassed() {
    State& s = state();
    if (!s.saying.active || s.clock - s.saying.end < 0) return;
    tellHeard(s.saying.end, s.saying.text, s.saying.end - s.saying.start, false);
    s.saying.active = false;
    releaseHeldBack();
}

void releaseHeldBack() {
    State& s = state();
    s.holdingForSpeech = false;
    std::vector<Event> held = std::move(s.heldBack);
    s.heldBack.clear();
    if (s.sink) {
        for (const Event& event : held) s.sink(event);
    }
}

void eventsErased(size_t count) {
    SaidText& saying = state().saying;
    if (saying.index == static_cast<size_t>(-1)) return;
    saying.index = saying.index >= count ? saying.index - count : static_cast<size_t>(-1);
}

}  // namespace internal
}  // namespace headless

namespace platform {

using namespace tarvex::headless;
using namespace tarvex::headless::internal;

void speechLoad() {}
void speechAllowSynthesizer(bool) {}
void speechSilence() { cutSpeech(); }

void speechOutput(const std::string& text, bool) {
    Event event = makeEvent("speak");
    event.fields.emplace_back("text", text);
    startSaying(event);
    recordEvent(std::move(event));
    if (state().ear && speechSpeaking()) {
        // A listener knows at once that a voice speaks, its words only as they are said.
        Event speaking = makeEvent("speaking");
        speaking.perceived = true;
        recordEvent(std::move(speaking));
    }
}

bool speechSpeaking() {
    const State& s = state();
    return s.saying.active && s.clock - s.saying.end < 0;
}

// The simulated voice is the game's own: it takes the game's rate; it has no
// voices to choose from, and no speech server's rate to follow.
void speechSetRates(int gameWordsPerMinute, int) { state().chosenRateWpm = std::max(gameWordsPerMinute, 0); }
std::vector<std::string> speechVoices() { return {}; }
void speechSetVoice(const std::string&) {}

}  // namespace platform
}  // namespace tarvex
