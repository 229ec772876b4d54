// How the rider plays a race from what it hears. Every placed sound of the
// track pans by 1.05 dB and quietens by 0.85 dB per square between it and the
// bike (ahead is right, behind is left), so the pan of a voice tells how far
// ahead its nearest square lies, and the volume adds the height between them.
#include "rider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace autopilot {

namespace {

constexpr double panPerSquare = 1.05;
constexpr double dbPerSquare = 0.85;
constexpr int32_t stepMs = 50;        // one look and decision
constexpr int32_t lightTickMs = 1100; // a stop light ticks this often
constexpr int ticksPerState = 10;     // and holds each colour this many ticks
constexpr int crashLoop = 6;          // crashes (barrier hits counted) within 30 squares that end an attempt
constexpr double lightWaitBack = 30;  // squares before a light where the rider waits for it
// A report asked for is heard (or cut off) as it ends; when nothing is being
// said this long after asking, the question was lost.
constexpr int32_t reportPatienceMs = 3000;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Whether a text, or the start of one that was cut, is a position report.
bool positionReportText(const std::string& text) {
    for (const std::string start : {"driving on ", "flying on ", "crashed, recovering on "})
        if (!text.empty() && (startsWith(text, start) || startsWith(start, text))) return true;
    return false;
}

// Squares from the bike to the nearest square of a placed sound, ahead
// positive. Pan stops at 100 dB (95 squares); beyond, the volume still tells
// the distance of a sound at the bike's height, until it falls silent.
double squaresAhead(const Voice& voice) {
    if (std::fabs(voice.pan) < 99.5) return voice.pan / panPerSquare;
    const double side = voice.pan > 0 ? 1.0 : -1.0;
    if (voice.vol > -99.5) return side * std::max(95.0, -voice.vol / dbPerSquare);
    return side * 1000.0;
}

// A stop light, located by its ticks.
struct Light {
    double x = 0;
    int32_t lastTick = 0;
    int state = 0;         // 1 green, 2 orange, 3 red (the tick's sound)
    int ticksInState = 0;  // ticks heard in this colour
    bool changeHeard = false;
};

// A sky destroyer, located when first heard from the ground.
struct Destroyer {
    double x = 0;        // its first square
    double height = -1;  // the height that kills, once known
};

struct Bomb {
    int32_t lastBeep = -100000;
    int countdown = 99;
    double dx = 0;  // squares to its nearest square at the last beep
    bool inside = false;
};

class Rider {
public:
    Rider(Simulator& sim, bool hasWeapon, bool verbose) : sim_(sim), keys_(sim), hasWeapon_(hasWeapon), verbose_(verbose) {}
    RaceResult run(int32_t limitMs);

private:
    void listen();
    void hearStarted(const Voice& voice);
    void decide();
    bool lightSaysStop(double& distance);
    bool bombSaysStop();
    int targetTilt() const;
    // The square now: the last one said, and the squares ridden since at this speed.
    double x() const {
        if (crashed_ || speed_ < 1) return reportedX_;
        return reportedX_ + static_cast<double>(sim_.now - reportedAt_) / msPerSquare();
    }
    int32_t msPerSquare() const { return std::clamp(static_cast<int32_t>(300 - 1.9 * speed_), 70, 300); }
    void abandon(const char* why);
    bool closeCall() const;
    bool bikeHitBarrier() const;

    Simulator& sim_;
    Keys keys_;
    bool hasWeapon_;
    bool verbose_;
    RaceResult result_;
    bool over_ = false;
    int reportedX_ = 0, y_ = 0;
    int32_t reportedAt_ = 0;  // when the position was last said
    bool crashed_ = false;
    bool airborne_ = false;
    double speed_ = 0;
    int tilt_ = 0;
    bool heatWarning_ = false;
    bool onCooling_ = false;
    std::vector<Light> lights_;
    std::vector<Destroyer> destroyers_;
    Bomb bomb_;
    int sinceAsked_ = 0;
    int32_t askedAt_ = -1;
    int32_t crashHeardAt_ = -1, engineHeardAt_ = -1;  // when the crash and the engine were last heard to start
    int32_t firedAt_ = -100000;  // when V was last held  // when the position report now awaited was asked for; -1 none
    int redLightsPassed_ = 0;
    bool easeHeard_ = false;  // the engineer called a crooked fall in this flight
};

}  // namespace

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won: return "won";
        case Outcome::Lost: return "lost";
        case Outcome::Abandoned: return "abandoned";
        case Outcome::Refused: return "refused";
        case Outcome::GameEnded: return "game ended";
    }
    return "?";
}

void Keys::set(const std::string& key, bool down) {
    const auto found = std::find(down_.begin(), down_.end(), key);
    if (down == (found != down_.end())) return;
    sim_.run((down ? "down " : "up ") + key);
    if (down) {
        down_.push_back(key);
    } else {
        down_.erase(found);
    }
}

void Keys::releaseAll() {
    while (!down_.empty()) set(down_.back(), false);
}

bool raceEndText(const std::string& text, RaceResult& result) {
    if (text.find("What a ride!") != std::string::npos) {
        result.outcome = Outcome::Won;
        // "... completed the track in [N minute(s) and ]S seconds, ..."
        const size_t in = text.find("the track in ");
        if (in != std::string::npos) {
            const char* at = text.c_str() + in + 13;
            double minutes = 0;
            char* end = nullptr;
            double first = std::strtod(at, &end);
            if (std::string(end).rfind(" minute", 0) == 0) {
                minutes = first;
                const size_t and_ = std::string(end).find(" and ");
                first = std::strtod(end + and_ + 5, nullptr);
            }
            result.reportedSeconds = minutes * 60 + first;
        }
        return true;
    }
    if (text.find("crashy smash!") != std::string::npos) {
        result.outcome = Outcome::Lost;
        if (text.find("sky destroyer") != std::string::npos) {
            result.cause = "sky destroyer";
        } else if (text.find("beeping") != std::string::npos) {
            result.cause = "bomb";
        } else if (text.find("stop lights") != std::string::npos) {
            result.cause = "red lights";
        } else {
            result.cause = "other";
        }
        return true;
    }
    return false;
}

namespace {

RaceResult Rider::run(int32_t limitMs) {
    const int32_t start = sim_.now;
    if (hasWeapon_) sim_.run("press 1");
    while (!over_ && !sim_.ended()) {
        if (sim_.now - start > limitMs) {
            abandon("time limit");
            break;
        }
        if (crashCluster(result_.crashSquares) >= crashLoop) {
            abandon("crash loop");  // thrown back to the same place again and again: start afresh
            break;
        }
        // Where the bike is, asked every step near what needs care, else now
        // and then; a new question would cut off the answer still being said,
        // or whatever else the game is saying (the race's end among them).
        if (askedAt_ >= 0 && !sim_.speaking && sim_.now - askedAt_ > reportPatienceMs) askedAt_ = -1;
        if (askedAt_ < 0 && !sim_.speaking && (closeCall() || ++sinceAsked_ >= 4)) {
            sim_.run("press C");
            askedAt_ = sim_.now;
            sinceAsked_ = 0;
            listen();
            if (over_) break;
        }
        decide();
        sim_.run("wait " + std::to_string(stepMs));
        listen();
    }
    keys_.releaseAll();
    result_.virtualMs = sim_.now - start;
    if (!over_ && sim_.ended()) result_.outcome = Outcome::GameEnded;
    return result_;
}

void Rider::abandon(const char* why) {
    keys_.releaseAll();
    sim_.run("press Escape");
    auto heard = [&](const std::string& start, int32_t ms) {
        for (int32_t waited = 0; waited < ms && !sim_.ended(); waited += 100) {
            sim_.run("wait 100");
            bool found = false;
            for (const Spoken& s : sim_.heard) found = found || startsWith(s.text, start);
            sim_.heard.clear();
            if (found) return true;
        }
        return false;
    };
    heard("Exit?", 3000);
    sim_.run("press Down");
    if (heard("yes", 2000)) sim_.run("press Return");
    sim_.started.clear();  // what comes next (the main menu) is for the career to hear
    result_.outcome = Outcome::Abandoned;
    result_.cause = why;
}

void Rider::listen() {
    for (const Spoken& s : sim_.heard) {
        int a = 0, b = 0;
        // A report says where the bike was when it was asked for; one cut
        // off is no report, but the question has had its answer.
        const int32_t at = askedAt_ >= 0 ? askedAt_ : s.t;
        if (positionReportText(s.text)) askedAt_ = -1;
        if (s.cut) {
            continue;
        } else if (std::sscanf(s.text.c_str(), "driving on %d, %d", &a, &b) == 2) {
            if (crashHeardAt_ < at) reportedX_ = a, y_ = b, crashed_ = false, airborne_ = false, reportedAt_ = at;
        } else if (std::sscanf(s.text.c_str(), "flying on %d, %d", &a, &b) == 2) {
            if (crashHeardAt_ < at) reportedX_ = a, y_ = b, crashed_ = false, airborne_ = true, reportedAt_ = at;
        } else if (std::sscanf(s.text.c_str(), "crashed, recovering on %d, %d", &a, &b) == 2) {
            // Where the rider walks back to the bike, unless its engine has
            // been heard again since.
            if (engineHeardAt_ < at) reportedX_ = a, y_ = 0, crashed_ = true, reportedAt_ = at;
        } else if (raceEndText(s.text, result_)) {
            over_ = true;
        }
    }
    sim_.heard.clear();
    for (const auto& [number, voice] : sim_.started) hearStarted(voice);
    sim_.started.clear();
    heatWarning_ = false;
    onCooling_ = false;
    for (const auto& [number, voice] : sim_.voices) {
        if (startsWith(voice.name, "mc1lt")) speed_ = std::max(0.0, (voice.pitch - 50) * 4);
        if (voice.name == "tiltalarm.flac") tilt_ = static_cast<int>(std::lround(voice.pan / 2));
        if (voice.name == "oindicate.flac") heatWarning_ = true;
        if (voice.name == "vent.flac" && std::fabs(voice.pan) < 1 && voice.vol > -2) onCooling_ = true;
        if (voice.name == "sky_destroyer.flac" && y_ == 0 && !airborne_ && !crashed_ && std::fabs(voice.pan) < 99.5 &&
            voice.vol > -99.5) {
            // From the ground the volume tells the height of its lowest square
            // (three below the one that kills).
            const double dx = squaresAhead(voice);
            const Destroyer heard{.x = x() + dx, .height = -voice.vol / dbPerSquare - std::fabs(dx) + 3};
            bool known = false;
            for (Destroyer& d : destroyers_) {
                if (std::fabs(d.x - heard.x) < 6) d = heard, known = true;
            }
            if (!known) destroyers_.push_back(heard);
        }
    }
}

void Rider::hearStarted(const Voice& voice) {
    const double dx = squaresAhead(voice);
    if (voice.name == "tiltalarm.flac") {
        easeHeard_ = false;  // a new flight
    } else if (voice.name == "eng-nosink.flac") {
        easeHeard_ = true;
    } else if (voice.name == "crash.flac") {
        result_.crashSquares.push_back(static_cast<int>(x()));
        if (verbose_) std::fprintf(stderr, "  crash at %d (t %d)\n", static_cast<int>(x()), sim_.now);
        // A report asked for before the crash is said after it: the crash
        // tells at once, the engine heard again that the bike is back.
        crashed_ = true;
        crashHeardAt_ = sim_.now;
    } else if (startsWith(voice.name, "engine") || startsWith(voice.name, "mc1sp")) {
        engineHeardAt_ = sim_.now;
        if (crashed_) crashed_ = false, reportedAt_ = sim_.now;
    } else if (voice.name == "stoplt-pass.flac") {
        ++redLightsPassed_;
    } else if (startsWith(voice.name, "wgen-l1-") && bikeHitBarrier()) {
        // Thrown back as by a crash: it counts towards a crash loop.
        ++result_.barrierHits;
        result_.crashSquares.push_back(static_cast<int>(x()));
        if (verbose_) std::fprintf(stderr, "  barrier hit at %d (t %d)\n", static_cast<int>(x()), sim_.now);
    } else if (startsWith(voice.name, "stoplt") && voice.name.size() > 6 && voice.name[6] >= '1' &&
               voice.name[6] <= '3') {
        if (std::fabs(dx) > 200) return;  // too far to be heard
        const int state = voice.name[6] - '0';
        const double at = x() + dx;
        Light* light = nullptr;
        for (Light& known : lights_) {
            if (std::fabs(known.x - at) < 5) light = &known;
        }
        if (light == nullptr) {
            lights_.push_back(Light{.x = at, .lastTick = sim_.now, .state = state, .ticksInState = 1});
            return;
        }
        light->x = at;
        light->lastTick = sim_.now;
        if (light->state != state) {
            light->state = state;
            light->ticksInState = 1;
            light->changeHeard = true;
        } else {
            ++light->ticksInState;
        }
    } else if (voice.name == "bombbeep.flac") {
        // The beep rises 4 % for every count nearer the blast.
        bomb_.lastBeep = sim_.now;
        bomb_.countdown = static_cast<int>(std::lround((240 - voice.pitch) / 4));
        bomb_.dx = dx;
        bomb_.inside = std::fabs(voice.pan) < 0.5;
    } else if (startsWith(voice.name, "bomb_explode")) {
        bomb_ = Bomb{};
    }
}

bool Rider::lightSaysStop(double& distance) {
    const Light* nearest = nullptr;
    for (const Light& light : lights_) {
        if (sim_.now - light.lastTick > 3 * lightTickMs) continue;  // no longer heard: misplaced or far
        const double d = light.x - x();
        if (d > 0.5 && d < 60 + lightWaitBack && (nearest == nullptr || d < nearest->x - x())) nearest = &light;
    }
    if (nearest == nullptr) return false;
    distance = nearest->x - x();
    if (nearest->state == 3) return true;
    if (nearest->state != 2) return false;
    // Orange: go only when the light stays orange until the bike is past it.
    if (!nearest->changeHeard) return true;
    const int32_t left = (ticksPerState - nearest->ticksInState) * lightTickMs - 700;
    return static_cast<int32_t>((distance + 1) * msPerSquare()) >= left;
}

bool Rider::closeCall() const {
    if (airborne_ || crashed_ || sim_.now - bomb_.lastBeep < 2500) return true;
    for (const Light& light : lights_) {
        if (light.x - x() > -2 && light.x - x() < 50 + lightWaitBack) return true;
    }
    for (const Destroyer& d : destroyers_) {
        if (d.x - x() > -15 && d.x - x() < 40) return true;
    }
    for (const auto& [number, voice] : sim_.voices) {
        if (voice.name == "tiltalarm.flac") return true;
    }
    return false;
}

// A barrier's crash sounds at the bike, and so does a shot hitting it: the
// crash is the one heard while not shooting, or with the barrier's hum at
// the bike.
bool Rider::bikeHitBarrier() const {
    if (sim_.now - firedAt_ > 1000) return true;
    for (const auto& [number, voice] : sim_.voices) {
        if (voice.name == "wall.flac" && std::fabs(squaresAhead(voice)) < 2.5) return true;
    }
    return false;
}

bool Rider::bombSaysStop() {
    if (sim_.now - bomb_.lastBeep > 2500) return false;
    if (bomb_.inside || bomb_.dx <= 0.5) return false;  // inside or behind: away from it at full speed
    return bomb_.countdown <= 6;
}

int Rider::targetTilt() const {
    // A sky destroyer the flight could meet comes first. Its height is known
    // to a few squares: below it unless clearly above.
    for (const Destroyer& d : destroyers_) {
        const double ahead = d.x - x();
        if (ahead < -12 || ahead > 30 || d.height < 0) continue;
        if (y_ <= d.height + 3) return d.height - y_ <= 30 ? 4 : 0;  // stay under it
        return -4;                                                   // stay over it
    }
    // Over a long ramp whose end is still ahead, the nose goes up: more lift
    // rising, a slower fall. The rider leans back hard at first and eases to
    // four steps, the most a bike may touch a ramp with, when the engineer
    // calls the crooked fall or the ramp's end is near.
    for (const auto& [number, voice] : sim_.voices) {
        if (voice.name != "rampdown.flac" || squaresAhead(voice) <= 1.5 || squaresAhead(voice) >= 30) continue;
        return easeHeard_ || squaresAhead(voice) < 6 ? -4 : -6;
    }
    return 0;
}

void Rider::decide() {
    if (crashed_) {
        keys_.set("Left", false);
        keys_.set("Right", false);
        keys_.set("V", false);
        sim_.run("press Space");  // hurry back to the bike
        return;
    }
    if (airborne_ || sim_.voices.end() != std::find_if(sim_.voices.begin(), sim_.voices.end(), [](const auto& v) {
            return v.second.name == "tiltalarm.flac";
        })) {
        const int target = targetTilt();
        keys_.set("Left", tilt_ > target);
        keys_.set("Right", tilt_ < target);
    } else {
        keys_.set("Left", false);
        keys_.set("Right", false);
    }

    bool fire = false;
    if (hasWeapon_) {
        for (const auto& [number, voice] : sim_.voices) {
            const double dx = squaresAhead(voice);
            if (voice.name == "wall.flac" && dx > 0.5 && dx <= 24) fire = true;
        }
    }
    keys_.set("V", fire);
    if (fire) firedAt_ = sim_.now;

    double lightDistance = 100;
    // A bomb is silent until the bike comes near, and one may lie just before
    // a light: the rider waits for a light well back from it. Caught inside a
    // beeping bomb, it rather runs a red light than stops (a race stands two).
    const bool bombAround = sim_.now - bomb_.lastBeep < 2500 && (bomb_.inside || bomb_.dx <= 0.5);
    const bool lightStop = lightSaysStop(lightDistance) && !(bombAround && redLightsPassed_ < 2);
    lightDistance -= lightWaitBack;
    const bool bombStop = bombSaysStop();
    const double stopWithin = 4 + speed_ / 12;
    if ((lightStop && lightDistance <= stopWithin) || (bombStop && bomb_.dx <= stopWithin + 4)) {
        keys_.set("X", false);
        keys_.set("Z", false);
        keys_.set("Space", speed_ > 0);
        return;
    }
    if ((lightStop && lightDistance <= stopWithin + 20) || bombStop) {
        keys_.set("Space", false);
        keys_.set("X", false);
        keys_.set("Z", true);  // roll up gently
        return;
    }
    keys_.set("Space", false);
    // A hot engine rides gently (no more heat) unless a cooling strip is under
    // the wheels or a ramp needs the speed.
    bool rampNear = false;
    for (const auto& [number, voice] : sim_.voices) {
        const double dx = squaresAhead(voice);
        if (voice.name == "ramploop.flac" && dx > 0 && dx < 35) rampNear = true;
    }
    const bool gentle = heatWarning_ && !onCooling_ && !rampNear;
    keys_.set("X", !gentle);
    keys_.set("Z", gentle);
}

}  // namespace

int crashCluster(std::vector<int> squares) {
    std::sort(squares.begin(), squares.end());
    int best = 0;
    size_t first = 0;
    for (size_t last = 0; last < squares.size(); ++last) {
        while (squares[last] - squares[first] > 30) ++first;
        best = std::max(best, static_cast<int>(last - first + 1));
    }
    return best;
}

RaceResult ride(Simulator& sim, bool hasWeapon, int32_t limitMs, bool verbose) {
    Rider rider(sim, hasWeapon, verbose);
    return rider.run(limitMs);
}

}  // namespace autopilot
