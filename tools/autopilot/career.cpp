#include "career.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace autopilot {

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The texts heard to their end since the last look.
std::vector<std::string> takeSpeech(Simulator& sim) {
    std::vector<std::string> texts;
    for (const Spoken& s : sim.heard)
        if (!s.cut) texts.push_back(s.text);
    sim.heard.clear();
    sim.started.clear();
    return texts;
}

// "13,030" → 13030.
long long parseAmount(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        else if (c != ',') break;
    }
    return digits.empty() ? -1 : std::atoll(digits.c_str());
}

// The price at the end of a shop label: "NAME for 1500 tarvs", "XJ-780 For 32,500 Tarvs".
long long labelPrice(const std::string& label) {
    size_t at = label.rfind(" for ");
    if (at == std::string::npos) at = label.rfind(" For ");
    return at == std::string::npos ? -1 : parseAmount(label.substr(at + 5));
}

std::string labelName(const std::string& label) {
    size_t at = label.rfind(" for ");
    if (at == std::string::npos) at = label.rfind(" For ");
    return at == std::string::npos ? label : label.substr(0, at);
}

enum class Where { Race, MainMenu, Ended };

// A bike the shop sells, with the limits its stats (Tab) name.
struct BikeOffer {
    std::string name;
    long long price = -1;
    double speedLimit = 0;  // top speed, tunable to
    double accelLimit = 0;  // acceleration time, tunable to
    bool slot = false;      // a weapon slot
};

// The number after the first "tunable to " that follows what.
double tunableTo(const std::string& stats, const std::string& what) {
    const size_t at = stats.find(what);
    if (at == std::string::npos) return 0;
    const size_t to = stats.find("tunable to ", at);
    return to == std::string::npos ? 0 : std::atof(stats.c_str() + to + 11);
}

class Career {
public:
    Career(Simulator& sim, const Options& options) : sim_(sim), options_(options) {}
    CareerReport play();

private:
    Where settle();
    void note(const std::string& text);
    std::string choose(const std::function<bool(const std::string&)>& wanted, int32_t pauseMs = 120);
    bool chooseItem(const std::string& prefix) {
        return !choose([&](const std::string& label) { return startsWith(label, prefix); }).empty();
    }
    bool awaitSpeech(const std::string& part, int32_t ms);
    void awaitSilence();
    void closeDialogs();
    void shop();
    void weapons(bool mayBuy);
    void weaponShop(bool mayBuy);
    bool buyFrom(const std::string& category, const std::function<bool(const std::string&, long long)>& wanted);
    const std::vector<BikeOffer>& bikeOffers();
    const BikeOffer* offer(const std::string& name);
    const BikeOffer* betterBike();
    void raceAndRecord(const std::string& track);
    void record(const std::string& track, const RaceResult& result);
    void playTour();
    std::string firstTrack();
    void playTrack();
    bool selectBike(const std::string& name);
    bool singleRace(const std::string& track);

    Simulator& sim_;
    Options options_;
    CareerReport report_;
    std::string track_;      // the track being raced, as the game named it
    std::string lastWon_;    // the last track won, to earn money on
    bool refused_ = false;
    std::vector<std::string> needs_;  // what a refusal asked for
    bool tourDone_ = false;
    bool hasBike_ = false;
    bool hasSlot_ = false;
    bool hasWeapon_ = false;
    bool barriersMet_ = false;
    bool needsBike_ = false;  // the track asks what no upgrade gives this bike
    std::vector<BikeOffer> offers_;
    long long bikePrice_ = 0;
    int races_ = 0;
};

// After a race or a menu choice: closes every dialog and story page until
// the main menu speaks or the bike answers "driving on".
Where Career::settle() {
    int quiet = 0;
    for (int i = 0; i < 900 && !sim_.ended(); ++i) {
        sim_.run("wait 100");
        bool acted = false;
        for (const std::string& text : takeSpeech(sim_)) {
            if (startsWith(text, "driving on ")) return Where::Race;
            if (startsWith(text, "Welcome! Select an option")) return Where::MainMenu;
            if (contains(text, "Press enter to continue, add shift to skip")) {
                // A story: heard it, skip the rest.
                sim_.run("down LeftShift");
                sim_.run("press Return");
                sim_.run("up LeftShift");
                acted = true;
            } else if (contains(text, "Press enter or escape to close this dialog")) {
                note(text);
                sim_.run("wait 100");
                sim_.run("press Return");
                acted = true;
            }
        }
        if (acted || sim_.speaking) {
            quiet = 0;  // a text still being said is waited for to its end
        } else if (++quiet >= 5) {
            sim_.run("press C");  // where am I?
            quiet = 0;
        }
    }
    return Where::Ended;
}

void Career::note(const std::string& text) {
    if (contains(text, "does not meet the requirements")) {
        refused_ = true;
        needs_.clear();
        if (contains(text, "maximum speed insufficient")) needs_.push_back("Install a new transmission");
        if (contains(text, "performance and handling insufficient")) needs_.push_back("Upgrade engine tork");
        if (contains(text, "Strikeout Kit not installed")) needs_.push_back("Strikeout Nitro Kit");
    } else if (startsWith(text, "Welcome to ") && !startsWith(text, "Welcome to the shop")) {
        const size_t end = text.find('!');
        if (end != std::string::npos) track_ = text.substr(11, end - 11);
    } else if (contains(text, "You have completed an entire tour!")) {
        tourDone_ = true;
    }
}

bool Career::awaitSpeech(const std::string& part, int32_t ms) {
    for (int32_t waited = 0; waited <= ms && !sim_.ended(); waited += 100) {
        for (const std::string& text : takeSpeech(sim_)) {
            if (contains(text, part)) return true;
        }
        sim_.run("wait 100");
    }
    return false;
}

// In a menu: from the top, down item by item until a label is wanted; then
// Return. Empty when the menu ended without one.
std::string Career::choose(const std::function<bool(const std::string&)>& wanted, int32_t pauseMs) {
    // Home says the first item only when it moves there: go to the end first.
    sim_.run("press End");
    sim_.run("wait " + std::to_string(pauseMs));
    takeSpeech(sim_);
    sim_.run("press Home");
    std::string previous;
    // Each label is waited for until it has been said (a long list of long
    // labels takes minutes).
    for (int i = 0; i < 4000 && !sim_.ended(); ++i) {
        sim_.run("wait " + std::to_string(pauseMs));
        const std::vector<std::string> texts = takeSpeech(sim_);
        if (texts.empty()) continue;
        const std::string& label = texts.back();
        if (contains(label, "Tarvs to spend")) report_.money = parseAmount(label.substr(label.find("ave ") + 4));
        if (wanted(label)) {
            sim_.run("press Return");
            return label;
        }
        if (label == previous) return "";
        previous = label;
        sim_.run("press Down");
    }
    return "";
}

// Until what is being said has been heard (at most a minute).
void Career::awaitSilence() {
    for (int waited = 0; sim_.speaking && waited < 600 && !sim_.ended(); ++waited) sim_.run("wait 100");
}

void Career::closeDialogs() {
    for (int i = 0; i < 10; ++i) {
        bool dialog = false;
        sim_.run("wait 300");
        awaitSilence();
        for (const std::string& text : takeSpeech(sim_)) {
            dialog = dialog || contains(text, "Press enter or escape to close this dialog");
        }
        if (!dialog) return;
        sim_.run("press Return");
    }
}

// Buys one item of a shop category that is wanted at its price; back in the
// category menu afterwards. False when nothing was bought.
bool Career::buyFrom(const std::string& category, const std::function<bool(const std::string&, long long)>& wanted) {
    if (!chooseItem(category)) return false;
    sim_.run("wait 400");
    // Every label is asked about, also one the money does not reach.
    const std::string bought = choose([&](const std::string& label) {
        const long long price = labelPrice(label);
        return price > 0 && wanted(labelName(label), price) && report_.money >= price;
    });
    if (bought.empty()) {
        closeDialogs();  // an empty list says so in a dialog
        sim_.run("press Escape");
        sim_.run("wait 400");
        takeSpeech(sim_);
        return false;
    }
    report_.money -= labelPrice(bought);
    sim_.run("wait 800");
    closeDialogs();
    if (category != "install or service weapons.") {
        sim_.run("press Escape");  // the item list comes back after a purchase
        sim_.run("wait 400");
    }
    takeSpeech(sim_);
    if (category == "Purchase a new bike") {
        hasBike_ = true;
        hasWeapon_ = false;
        needsBike_ = false;
        bikePrice_ = labelPrice(bought);
        report_.bike = labelName(bought);
    }
    if (category == "install or service weapons.") hasWeapon_ = true;
    if (options_.verbose) std::fprintf(stderr, "bought %s\n", bought.c_str());
    return true;
}

// The bikes the shop sells, each with what Tab says of it; read once (the
// models do not change). In the shop's category menu before and after.
const std::vector<BikeOffer>& Career::bikeOffers() {
    if (!offers_.empty() || !chooseItem("Purchase a new bike")) return offers_;
    sim_.run("wait 400");
    choose([&](const std::string& label) {
        BikeOffer bike{.name = labelName(label), .price = labelPrice(label)};
        if (bike.price <= 0) return false;
        sim_.run("press Tab");
        for (int waited = 0; waited < 600 && !sim_.ended(); ++waited) {  // the stats take some 20 s to say
            sim_.run("wait 100");
            bool heard = false;
            for (const std::string& text : takeSpeech(sim_)) {
                if (!contains(text, "tunable to")) continue;
                bike.speedLimit = tunableTo(text, "top speed ");
                bike.accelLimit = tunableTo(text, "acceleration time ");
                bike.slot = !contains(text, "no weapon slots");
                heard = true;
            }
            if (heard) break;
        }
        offers_.push_back(bike);
        return false;
    });
    closeDialogs();
    sim_.run("press Escape");
    sim_.run("wait 400");
    takeSpeech(sim_);
    if (options_.verbose) {
        for (const BikeOffer& b : offers_)
            std::fprintf(stderr, "offer %s: %lld, top speed to %.0f, acceleration to %.0f, %s\n", b.name.c_str(), b.price,
                         b.speedLimit, b.accelLimit, b.slot ? "weapon slot" : "no slot");
    }
    return offers_;
}

const BikeOffer* Career::offer(const std::string& name) {
    for (const BikeOffer& b : offers_)
        if (b.name == name) return &b;
    return nullptr;
}

// The cheapest bike that gives what the current one lacks for good: more top
// speed or a quicker acceleration than its limits, where the track asked for
// them, and a weapon slot where a barrier stopped it.
const BikeOffer* Career::betterBike() {
    bikeOffers();
    const BikeOffer* current = offer(report_.bike);
    if (current == nullptr) return nullptr;
    const bool speed = std::find(needs_.begin(), needs_.end(), "Install a new transmission") != needs_.end();
    const bool accel = std::find(needs_.begin(), needs_.end(), "Upgrade engine tork") != needs_.end();
    const BikeOffer* best = nullptr;
    for (const BikeOffer& b : offers_) {
        if (speed && b.speedLimit <= current->speedLimit) continue;
        if (accel && b.accelLimit >= current->accelLimit) continue;
        if (barriersMet_ && !hasSlot_ && !b.slot) continue;
        if (&b == current || (!speed && !accel && !(barriersMet_ && !hasSlot_))) continue;
        if (best == nullptr || b.price < best->price) best = &b;
    }
    return best;
}

// In the shop's category menu: whether the bike has weapon slots (the menu
// offers weapons) and carries a weapon (the weapons menu offers ammunition
// for it); one is bought when it carries none, buying is allowed and the
// money is there. Back in the category menu afterwards.
void Career::weapons(bool mayBuy) {
    hasSlot_ = !choose([](const std::string& label) { return label == "install or service weapons."; }).empty();
    if (!hasSlot_) return;
    sim_.run("wait 300");
    bool carries = false;
    choose([&](const std::string& label) {
        carries = carries || contains(label, "additional ammunition for your");
        return false;
    });
    hasWeapon_ = carries;
    std::string weapon;
    if (!carries && mayBuy) {
        weapon = choose([&](const std::string& label) {
            const long long price = labelPrice(label);
            return price > 0 && report_.money > price && !contains(label, "ammunition");
        });
    }
    if (!weapon.empty()) {
        hasWeapon_ = true;
        report_.money -= labelPrice(weapon);
        if (options_.verbose) std::fprintf(stderr, "bought %s\n", weapon.c_str());
        sim_.run("wait 500");
    } else {
        sim_.run("press Escape");
        sim_.run("wait 400");
    }
    takeSpeech(sim_);
}

// The shop for the weapons alone: to learn what the bike carries, and to buy
// a weapon when mayBuy.
void Career::weaponShop(bool mayBuy) {
    if (!chooseItem("Enter the shop")) return;
    awaitSpeech("Welcome to the shop!", 3000);
    sim_.run("wait 2600");
    weapons(mayBuy);
    chooseItem("Exit the shop");
    awaitSpeech("Welcome! Select an option", 8000);
}

void Career::shop() {
    if (!chooseItem("Enter the shop")) return;
    awaitSpeech("Welcome to the shop!", 3000);
    sim_.run("wait 2600");
    if (needsBike_) {
        // The bike that gives what this one cannot have, once it can be paid.
        if (const BikeOffer* target = betterBike()) {
            const std::string name = target->name;
            if (report_.money >= target->price) {
                buyFrom("Purchase a new bike", [&](const std::string& label, long long) { return label == name; });
            }
        }
    } else {
        // A better bike when it can be paid: pricier, tunable at least as far
        // as this one, with a weapon slot where a barrier stopped the bike.
        if (hasBike_) bikeOffers();
        buyFrom("Purchase a new bike", [&](const std::string& name, long long price) {
            if (!hasBike_) return true;  // the list runs cheapest first: the last affordable is the best
            if (price <= bikePrice_ || !(barriersMet_ || needs_.empty())) return false;
            const BikeOffer* candidate = offer(name);
            const BikeOffer* current = offer(report_.bike);
            if (candidate == nullptr || current == nullptr) return true;
            return candidate->speedLimit >= current->speedLimit && candidate->accelLimit <= current->accelLimit &&
                   (!barriersMet_ || candidate->slot);
        });
        if (!hasBike_) {
            // Took the cheapest; a pricier one when affordable.
            buyFrom("Purchase a new bike", [&](const std::string&, long long price) { return price > bikePrice_; });
        }
    }
    weapons(true);
    for (const std::string& need : needs_) {
        bool offered = false;
        buyFrom("Upgrade your bike", [&](const std::string& name, long long) {
            offered = offered || name == need;
            return name == need;
        });
        // Not sold any more: the bike is at its model's limit.
        if (!offered && hasBike_) needsBike_ = true;
    }
    // Spare money goes into speed and pull, unless it is kept for a new bike,
    // or for a weapon where a barrier stopped the bike or the bike has a slot.
    if (!needsBike_ && !((barriersMet_ || hasSlot_) && !hasWeapon_)) {
        for (const char* upgrade : {"Install a new transmission", "Upgrade engine tork", "Upgrade engine ion core"}) {
            buyFrom("Upgrade your bike", [&](const std::string& name, long long) { return name == upgrade; });
        }
    }
    chooseItem("Exit the shop");
    awaitSpeech("Welcome! Select an option", 8000);
}

void Career::record(const std::string& track, const RaceResult& result) {
    if (std::find(report_.order.begin(), report_.order.end(), track) == report_.order.end()) {
        report_.order.push_back(track);
    }
    TrackReport& t = report_.tracks[track];
    ++t.attempts;
    t.crashes += static_cast<int>(result.crashSquares.size());
    t.worstCrashCluster = std::max(t.worstCrashCluster, crashCluster(result.crashSquares));
    if (result.barrierHits > 0 && !hasWeapon_) barriersMet_ = true;
    switch (result.outcome) {
        case Outcome::Won:
            ++t.wins;
            lastWon_ = track;
            if (result.reportedSeconds > 0 && (t.bestSeconds < 0 || result.reportedSeconds < t.bestSeconds)) {
                t.bestSeconds = result.reportedSeconds;
            }
            break;
        case Outcome::Lost:
            ++t.losses;
            ++t.causes[result.cause];
            break;
        case Outcome::Abandoned:
            ++t.abandoned;
            ++t.causes[result.cause];
            break;
        default:
            break;
    }
    if (options_.verbose) {
        std::fprintf(stderr, "race %d on %s: %s %s, %zu crashes, %.1f s\n", races_, track.c_str(),
                     outcomeName(result.outcome), result.cause.c_str(), result.crashSquares.size(),
                     result.virtualMs / 1000.0);
    }
}

void Career::raceAndRecord(const std::string& track) {
    ++races_;
    const RaceResult result = ride(sim_, hasWeapon_, options_.raceLimitMs, options_.verbose);
    if (result.outcome == Outcome::Won || result.outcome == Outcome::Lost) {
        // The result dialog the rider heard is still open.
        sim_.run("wait 200");
        sim_.run("press Return");
    }
    record(track, result);
}

bool Career::singleRace(const std::string& track) {
    if (!chooseItem("Single race")) return false;
    awaitSpeech("Select a track.", 2000);
    sim_.run("wait 300");
    if (!chooseItem(track + ":")) return false;
    refused_ = false;
    Where where = settle();
    if (refused_) {
        ++report_.tracks[track].refusals;
        if (std::find(report_.order.begin(), report_.order.end(), track) == report_.order.end()) {
            report_.order.push_back(track);
        }
    }
    while (where == Where::Race) {
        raceAndRecord(track);
        where = settle();
    }
    return where == Where::MainMenu;
}

bool Career::selectBike(const std::string& name) {
    if (!chooseItem("Visit your hangar")) return false;
    awaitSpeech("Hangar.", 5000);  // the hangar listens once it has spoken
    sim_.run("wait 200");
    if (choose([&](const std::string& label) { return startsWith(label, "bike: " + name + "."); }).empty()) {
        return false;
    }
    return awaitSpeech("Welcome! Select an option", 3000);
}

void Career::playTrack() {
    if (!options_.bike.empty() && !selectBike(options_.bike)) {
        report_.stopReason = "the hangar has no " + options_.bike;
        return;
    }
    report_.bike = options_.bike;
    weaponShop(false);
    const int attempts = options_.attempts > 0 ? options_.attempts : 5;
    for (int i = 0; i < attempts && !sim_.ended(); ++i) {
        // A barrier stopped the bike: a weapon, when the money allows.
        if (barriersMet_ && !hasWeapon_ && hasSlot_) weaponShop(true);
        if (!singleRace(options_.track)) {
            report_.stopReason = "the track could not be chosen";
            return;
        }
        if (refused_) {
            report_.stopReason = "refused";
            return;
        }
        if (report_.tracks[options_.track].wins > 0) {
            report_.trackFinished = true;
            return;
        }
    }
    report_.stopReason = "no win within the attempts";
}

// The first track of the single-race list, where a tour begins.
std::string Career::firstTrack() {
    std::string name = "first track";
    if (!chooseItem("Single race")) return name;
    awaitSpeech("Select a track.", 2000);
    sim_.run("wait 300");
    sim_.run("press End");
    sim_.run("wait 150");
    takeSpeech(sim_);
    sim_.run("press Home");
    sim_.run("wait 150");
    awaitSilence();
    const std::vector<std::string> texts = takeSpeech(sim_);
    if (!texts.empty()) name = texts.back().substr(0, texts.back().find(':'));
    sim_.run("press Escape");
    awaitSpeech("Welcome! Select an option", 3000);
    return name;
}

void Career::playTour() {
    const int maxRaces = options_.attempts > 0 ? options_.attempts : 200;
    int idleVisits = 0;
    while (!tourDone_ && races_ < maxRaces && !sim_.ended()) {
        if (!hasBike_ || refused_ || races_ > 0) shop();
        if (!hasBike_) {
            report_.stopReason = "no bike could be bought";
            return;
        }
        if (track_.empty()) track_ = firstTrack();
        const bool wasRefused = refused_;
        if (wasRefused && !lastWon_.empty() && ++idleVisits > 1) {
            // Not enough money for what the track asks: earn it where the bike already wins.
            singleRace(lastWon_);
            continue;
        }
        refused_ = false;
        if (!chooseItem("Start new tour") && !chooseItem("Resume current tour")) {
            report_.stopReason = "the tour could not be started";
            return;
        }
        Where where = settle();
        if (refused_) {
            ++report_.tracks[track_].refusals;
            if (std::find(report_.order.begin(), report_.order.end(), track_) == report_.order.end()) {
                report_.order.push_back(track_);
            }
            if (report_.tracks[track_].refusals > 30) {
                report_.stopReason = "refused on " + track_ + " again and again";
                return;
            }
        } else {
            idleVisits = 0;
        }
        while (where == Where::Race && !tourDone_) {
            raceAndRecord(track_);
            where = settle();
        }
    }
    report_.tourFinished = tourDone_;
    if (!tourDone_) report_.stopReason = sim_.ended() ? "the game ended" : "race limit reached";
}

CareerReport Career::play() {
    if (settle() != Where::MainMenu) {
        report_.stopReason = "the main menu never came";
        return report_;
    }
    if (!options_.track.empty()) {
        playTrack();
    } else {
        playTour();
    }
    report_.virtualMs = sim_.now;
    return report_;
}

}  // namespace

CareerReport playCareer(Simulator& sim, const Options& options) {
    Career career(sim, options);
    return career.play();
}

}  // namespace autopilot
