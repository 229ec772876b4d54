/*
 * Carries out the period rules of output_period.h: the start size from the environment variable,
 * the climb through larger sizes when the device refuses one, underrun detection from callback
 * times, the order of backends, and the lines written to standard error. The functions keep no
 * state of their own; the caller holds the UnderrunWatch and PeriodOpening and passes them back.
 */
#include "platform/output_period.h"

#include <algorithm>
#include <cstdio>

#include "platform/sound_device.h"

namespace tarvex::platform {

// Matches the value as exact text, so "0512" or " 512" fall back to 256 with a complaint, while
// null or empty falls back silently.
PeriodPlan planPeriod(const char* variableValue) {
    PeriodPlan plan;
    if (variableValue == nullptr || *variableValue == '\0') return plan;
    for (int frames : outputPeriods) {
        if (std::to_string(frames) == variableValue) {
            plan.frames = frames;
            plan.start = PeriodStart::Requested;
            return plan;
        }
    }
    plan.complaint = std::string("tarvex: ") + periodVariable + "=" + variableValue + " is not 256, 512 or 1024; using " +
                     std::to_string(plan.frames) + ".";
    return plan;
}

// 300 gives 512, and 1024 gives 0.
int largerPeriod(int frames) {
    for (int size : outputPeriods) {
        if (size > frames) return size;
    }
    return 0;
}

PeriodOpening openAtPeriod(int frames, const std::function<int(int)>& open) {
    PeriodOpening opening;
    // Refusals at 256, then 480 granted for 512, give asked 512, granted 480 and firstRefused 256.
    // If every size is refused, asked and granted stay 0.
    for (int size = frames; size != 0; size = largerPeriod(size)) {
        const int granted = open(size);
        if (granted > 0) {
            opening.asked = size;
            opening.granted = granted;
            return opening;
        }
        if (opening.firstRefused == 0) opening.firstRefused = size;
    }
    return opening;
}

bool noteCallback(UnderrunWatch& watch, int64_t nowUs, int frames) {
    const double periodFrames = frames;
    if (!watch.started) {
        watch.started = true;
        watch.lastCallUs = nowUs;
        watch.aheadFrames = periodFrames;
        return false;
    }
    // Frames the device played since the last call, at mixRate, come off what was handed over; a
    // gap one period long drains exactly one period.
    watch.aheadFrames -= static_cast<double>(nowUs - watch.lastCallUs) * mixRate / 1e6;
    watch.lastCallUs = nowUs;
    bool repeated = false;
    if (watch.aheadFrames < -periodFrames) {
        // The device ran dry and starts again from what this call renders.
        watch.aheadFrames = 0;
        // When the list is full, the oldest time is dropped so the latest three stay in order.
        if (watch.underruns == UnderrunWatch::repeated) {
            std::copy(watch.underrunUs + 1, watch.underrunUs + UnderrunWatch::repeated, watch.underrunUs);
            --watch.underruns;
        }
        watch.underrunUs[watch.underruns++] = nowUs;
        repeated = watch.underruns == UnderrunWatch::repeated &&
                   nowUs - watch.underrunUs[0] <= UnderrunWatch::windowUs;
    }
    // Bursts of early calls (a device filling its whole buffer at start)
    // cannot hold more than a few periods; capping them keeps a slow drift
    // of the device's clock from building up credit.
    watch.aheadFrames = std::min(watch.aheadFrames + periodFrames, 4 * periodFrames);
    // Reset after a report, so the next decision needs three fresh underruns.
    if (repeated) watch = UnderrunWatch{};
    return repeated;
}

// Returns the next size above the larger of asked and granted: asked 256 with granted 480 gives
// 512, and the largest gives 0.
int periodAfterUnderruns(const PeriodOpening& inUse, PeriodStart firstStart) {
    if (firstStart == PeriodStart::Requested) return 0;
    return largerPeriod(std::max(inUse.asked, inUse.granted));
}

// With a chosen backend the list is only ""; otherwise it holds the preferred names known to the
// library, in this order, then "".
std::vector<std::string> backendOrder(const std::vector<std::string>& known, const char* chosen) {
    std::vector<std::string> order;
    if (chosen == nullptr || *chosen == '\0') {
        for (const char* preferred : {"pipewire", "pulseaudio", "alsa"}) {
            if (std::find(known.begin(), known.end(), preferred) != known.end()) order.emplace_back(preferred);
        }
    }
    order.emplace_back();
    return order;
}

std::string periodLine(const std::string& backend, const PeriodOpening& opening, PeriodStart start,
                       int previousFrames) {
    char head[160];
    std::snprintf(head, sizeof head, "tarvex: sound through %s: %d frames (%.1f ms) at %d Hz", backend.c_str(),
                  opening.granted, opening.granted * 1000.0 / mixRate, mixRate);
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    if (start == PeriodStart::Requested) add(std::string("as ") + periodVariable + " asks");
    if (start == PeriodStart::Underruns) add("after repeated underruns at " + std::to_string(previousFrames) + " frames");
    if (opening.firstRefused != 0) {
        std::string refused;
        // Lists the refused sizes from the first up to the one granted for. When every size was
        // refused, asked is 0 and the list runs to the largest.
        for (int size = opening.firstRefused; size != 0 && size != opening.asked; size = largerPeriod(size)) {
            refused += (refused.empty() ? "" : " and ") + std::to_string(size);
        }
        add(refused + " frames refused");
    }
    if (opening.granted != opening.asked) add("the device's choice for " + std::to_string(opening.asked) + " asked");
    return reasons.empty() ? head : std::string(head) + " (" + reasons + ")";
}

std::string keptPeriodLine(int frames) {
    return "tarvex: the sound output underruns at " + std::to_string(frames) + " frames; " + periodVariable +
           " keeps that size.";
}

}  // namespace tarvex::platform
