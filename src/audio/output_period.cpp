/*
 * Applies the output period rules: parsing the player's variable, stepping through the size table,
 * opening by trying sizes upward, telling underruns from callback timing, steering sizes through a
 * session, ordering backends and wording the log line. Calls go planPeriod, then openAtPeriod,
 * then noteFirstOpening; after that each callback goes to noteCallback, whose result feeds
 * nextPeriodMove, and a move with nonzero frames goes to openAtPeriod and then noteReopening.
 * Every piece of state lives in the UnderrunWatch and PeriodSteering the caller passes in.
 */
#include "audio/output_period.h"

#include <algorithm>
#include <cstdio>

#include "audio/sound_device.h"

namespace tarvex::platform {

PeriodPlan planPeriod(const char* variableValue) {
    PeriodPlan plan;
    // Null or empty keeps the smallest size with no complaint.
    if (variableValue == nullptr || *variableValue == '\0') return plan;
    for (int frames : outputPeriods) {
        // Only an exact match counts: "0256" or " 256" name no size.
        if (std::to_string(frames) == variableValue) {
            plan.frames = frames;
            plan.start = PeriodStart::Requested;
            return plan;
        }
    }
    std::string sizes;
    for (int frames : outputPeriods) {
        // end[-1] is the table's last entry, so the list reads "128, 256, 512 or 1024".
        const bool last = frames == std::end(outputPeriods)[-1];
        sizes += (sizes.empty() ? "" : last ? " or " : ", ") + std::to_string(frames);
    }
    // plan.frames is still the smallest size here.
    plan.complaint = std::string("tarvex: ") + periodVariable + "=" + variableValue + " is not " + sizes +
                     "; using " + std::to_string(plan.frames) + ".";
    return plan;
}

int largerPeriod(int frames) {
    // The table is ascending, so the first larger entry is the next size up; a size outside it
    // works too: 300 gives 512.
    for (int size : outputPeriods) {
        if (size > frames) return size;
    }
    return 0;
}

int smallerPeriod(int frames) {
    int smaller = 0;
    for (int size : outputPeriods) {
        // The last smaller entry wins: 300 gives 256, and 128 gives 0.
        if (size < frames) smaller = size;
    }
    return smaller;
}

PeriodOpening openAtPeriod(int frames, const std::function<int(int)>& open) {
    PeriodOpening opening;
    // largerPeriod returns 0 after the largest size, which ends the loop.
    for (int size = frames; size != 0; size = largerPeriod(size)) {
        const int granted = open(size);
        // A negative answer drops everything, firstRefused included.
        if (granted < 0) return PeriodOpening{};
        if (granted > 0) {
            opening.asked = size;
            opening.granted = granted;
            return opening;
        }
        // Only the first refusal is kept; periodLine lists the refused sizes from there up.
        if (opening.firstRefused == 0) opening.firstRefused = size;
    }
    // When every size is refused, asked and granted stay 0.
    return opening;
}

Underrun noteCallback(UnderrunWatch& watch, int64_t nowUs, int frames) {
    const double periodFrames = frames;
    if (!watch.started) {
        // The first call credits one period and cannot report an underrun.
        watch.started = true;
        watch.lastCallUs = nowUs;
        watch.aheadFrames = periodFrames;
        return Underrun::None;
    }
    // Subtracts the frames played since the last call: 10 ms at 48000 Hz is 480 frames.
    watch.aheadFrames -= static_cast<double>(nowUs - watch.lastCallUs) * mixRate / 1e6;
    watch.lastCallUs = nowUs;
    Underrun underrun = Underrun::None;
    // With 256-frame periods and 256 ahead, a call 1024 frames late leaves -768, below -256, so it
    // is an underrun.
    if (watch.aheadFrames < -periodFrames) {
        // The device ran dry and starts again from what this call renders.
        watch.aheadFrames = 0;
        // When the slots are full, the oldest is shifted out so they stay oldest first.
        if (watch.underruns == UnderrunWatch::repeated) {
            std::copy(watch.underrunUs + 1, watch.underrunUs + UnderrunWatch::repeated, watch.underrunUs);
            --watch.underruns;
        }
        watch.underrunUs[watch.underruns++] = nowUs;
        // Underruns at 0, 2 and 4.9 s are repeated; at 0, 2 and 6 s the third is only a single
        // one.
        const bool repeated = watch.underruns == UnderrunWatch::repeated &&
                              nowUs - watch.underrunUs[0] <= UnderrunWatch::windowUs;
        underrun = repeated ? Underrun::Repeated : Underrun::Single;
    }
    // Bursts of early calls (a device filling its whole buffer at start)
    // cannot hold more than a few periods; capping them keeps a slow drift
    // of the device's clock from building up credit.
    watch.aheadFrames = std::min(watch.aheadFrames + periodFrames, 4 * periodFrames);
    // Starting afresh means the next size counts its own underruns from a new first call.
    if (underrun == Underrun::Repeated) watch = UnderrunWatch{};
    return underrun;
}

namespace {

// The count of a size of the table (the sizes asked for are always those).
int& failedRetries(PeriodSteering& steering, int frames) {
    const auto* const first = std::begin(outputPeriods);
    // A size not in the table gives the end index, which min clamps to the last slot.
    const auto index = std::find(first, std::end(outputPeriods), frames) - first;
    return steering.failedRetries[std::min<std::ptrdiff_t>(index, std::size(outputPeriods) - 1)];
}

std::string keptPeriodLine(int frames) {
    return "tarvex: the sound output underruns at " + std::to_string(frames) + " frames; " + periodVariable +
           " keeps that size.";
}

}  // namespace

std::string noteFirstOpening(PeriodSteering& steering, const std::string& backend, PeriodStart start,
                             const PeriodOpening& opening, int64_t nowUs) {
    steering.backend = backend;
    steering.firstStart = start;
    steering.inUse = opening;
    // When nothing opened, granted is 0 and nextPeriodMove makes no move.
    steering.lowestFrames = opening.asked;
    steering.quietSinceUs = nowUs;
    return opening.granted == 0 ? "" : periodLine(backend, opening, start, 0);
}

PeriodMove nextPeriodMove(PeriodSteering& steering, Underrun underrun, int64_t nowUs, std::string& said) {
    if (steering.inUse.granted == 0) return {};
    const int inUse = steering.inUse.asked;
    // Steps up from the larger of asked and granted: asked 256 but granted 480 gives from 480 and
    // a move to 512.
    const int from = std::max(inUse, steering.inUse.granted);
    if (underrun != Underrun::None) steering.quietSinceUs = nowUs;
    if (underrun == Underrun::Repeated) {
        if (steering.firstStart == PeriodStart::Requested) {
            // The kept-size line is said once per session.
            if (!steering.keptPeriodSaid) said = keptPeriodLine(from);
            steering.keptPeriodSaid = true;
            return {};  // the game plays on as it can
        }
        // A repeated underrun while still at the retried smaller size counts against that size.
        if (steering.retryingFrames == inUse) ++failedRetries(steering, inUse);
        // At the largest size largerPeriod gives 0, which is no move.
        return {.frames = largerPeriod(from), .why = PeriodStart::Underruns, .from = from};
    }
    const int smaller = smallerPeriod(inUse);
    // Stepping down needs all of these: a size not the player's, a smaller size no lower than the
    // first opening's, 30 s since the latest underrun or opening, and that size not failed twice.
    if (steering.firstStart == PeriodStart::Requested || smaller < steering.lowestFrames || smaller == 0 ||
        nowUs - steering.quietSinceUs < quietSpellUs || failedRetries(steering, smaller) >= failedRetriesAllowed) {
        return {};
    }
    return {.frames = smaller, .why = PeriodStart::QuietSpell, .from = from};
}

std::string noteReopening(PeriodSteering& steering, const PeriodMove& move, const PeriodOpening& opening,
                          int64_t nowUs) {
    steering.inUse = opening;
    // A reopening restarts the quiet clock.
    steering.quietSinceUs = nowUs;
    if (move.why == PeriodStart::QuietSpell) {
        steering.retryingFrames = move.frames;
        // Refused on the way down: the device kept the size it had.
        if (opening.asked != move.frames) ++failedRetries(steering, move.frames);
    } else if (opening.asked != steering.retryingFrames) {
        steering.retryingFrames = 0;
    }
    if (opening.granted == 0) return "";
    return periodLine(steering.backend, opening, move.why, move.from);
}

std::vector<std::string> backendOrder(const std::vector<std::string>& known, const char* chosen) {
    // The game's own backend named by the player is tried alone.
    if (chosen != nullptr && chosen == std::string(ownPipeWire)) return {ownPipeWire};
    std::vector<std::string> order;
    // Any other non-empty name yields only "", leaving the choice to the library.
    if (chosen == nullptr || *chosen == '\0') {
        order.emplace_back(ownPipeWire);
        // Only the servers the library lists, in this fixed order.
        for (const char* preferred : {"pipewire", "pulseaudio", "alsa"}) {
            if (std::find(known.begin(), known.end(), preferred) != known.end()) order.emplace_back(preferred);
        }
    }
    // "" last, for the library's own order.
    order.emplace_back();
    return order;
}

std::string periodLine(const std::string& backend, const PeriodOpening& opening, PeriodStart start,
                       int previousFrames) {
    char head[160];
    // Milliseconds are granted × 1000 / rate: 512 frames at 48000 Hz is 10.7 ms.
    std::snprintf(head, sizeof head, "tarvex: sound through %s: %d frames (%.1f ms) at %d Hz", backend.c_str(),
                  opening.granted, opening.granted * 1000.0 / mixRate, mixRate);
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    if (start == PeriodStart::Requested) add(std::string("as ") + periodVariable + " asks");
    const std::string previous = std::to_string(previousFrames) + " frames";
    if (start == PeriodStart::Underruns) add("after repeated underruns at " + previous);
    if (start == PeriodStart::QuietSpell) {
        add("back down after " + std::to_string(quietSpellUs / 1'000'000) + " s without underruns at " + previous);
    }
    if (opening.firstRefused != 0) {
        std::string refused;
        // Lists sizes from the first refused up to the one granted for; when all were refused
        // asked is 0 and the list runs to the largest.
        for (int size = opening.firstRefused; size != 0 && size != opening.asked; size = largerPeriod(size)) {
            refused += (refused.empty() ? "" : " and ") + std::to_string(size);
        }
        add(refused + " frames refused");
    }
    // Said when the device granted a size other than the one asked.
    if (opening.granted != opening.asked) add("the device's choice for " + std::to_string(opening.asked) + " asked");
    return reasons.empty() ? head : std::string(head) + " (" + reasons + ")";
}

}  // namespace tarvex::platform
