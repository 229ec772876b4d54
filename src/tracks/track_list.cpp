/*
 * Holds the career record of each opened track and the two main-menu screens built on them.
 * addTrack appends records and refuses an exact duplicate name. recordResult finds a record
 * ignoring case, counts clears and losses, keeps the best time and, during a tour, unlocks the
 * track's travel point after three tour clears or ends the tour. Story lookups match names
 * exactly. startTour and selectTrack only return the next Screen for their caller to show.
 */
#include "tracks/track_list.h"

#include "core/text.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {

std::vector<TrackRecord> trackList;

// Returns -1 and changes nothing when a record has exactly this name (case matters here, unlike
// recordResult); otherwise appends the record and returns 1.
int32_t addTrack(const std::string& name, int32_t clears, int32_t losses, int32_t bestTime) {
    for (const auto& record : trackList) {
        if (record.name == name) return -1;
    }
    TrackRecord record;
    record.name = name;
    record.clears = clears;
    record.losses = losses;
    record.bestTime = bestTime;
    trackList.push_back(std::move(record));
    return 1;
}

std::string travelPointOf(const std::string& name) {
    for (const auto& record : trackList) {
        if (equalsIgnoreCase(record.name, name)) return record.travelPoint;
    }
    return "";
}

// A result of 1 is a clear and 0 a loss; any other value only stores travelPoint. The return is 1
// only when a travel point was stored and the result was not a loss, and -1 for an empty or
// unknown name.
int32_t recordResult(const std::string& name, int32_t result, const std::string& travelPoint) {
    if (name.empty()) return -1;
    TrackRecord* record = nullptr;
    for (auto& candidate : trackList) {
        if (equalsIgnoreCase(candidate.name, name)) {
            record = &candidate;
            break;
        }
    }
    if (record == nullptr) return -1;
    int32_t outcome = -1;
    if (!travelPoint.empty()) {
        record->travelPoint = travelPoint;
        outcome = 1;
    }
    if (result == 1) {
        // A stored best of 0 or below is always replaced: best 0 with a run of 95000 ms stores
        // 95000.
        const int32_t time = raceClock.now - currentTrack.raceStart;
        if (time < record->bestTime || record->bestTime < 1) {
            record->bestTime = time;
            currentRace.newRecord = true;
        }
        if (tour.active) record->tourClears += 1;
        record->clears += 1;
        // Only the clear that brings the count to exactly 3 unlocks or ends the tour.
        // nextTrackUnlocked is set even when addTrack refuses an already listed travel point.
        if (tour.active && record->tourClears == 3) {
            if (!record->travelPoint.empty()) {
                const std::string next = record->travelPoint;  // addTrack may move the list
                addTrack(next, 0, 0, 0);
                currentRace.nextTrackUnlocked = true;
            } else {
                tour.active = false;
                tour.completed = true;
            }
        }
    }
    if (result == 0) {
        record->losses += 1;
        outcome = -1;
    }
    return outcome;
}

int32_t storyHeard(const std::string& name, const std::string& id) {
    for (const auto& record : trackList) {
        if (record.name != name) continue;
        for (const auto& heard : record.storiesHeard) {
            if (heard == id) return 1;
        }
        return 0;
    }
    return 0;
}

void markStoryHeard(const std::string& name, const std::string& id) {
    if (storyHeard(name, id) != 0) return;
    for (auto& record : trackList) {
        if (record.name == name) {
            record.storiesHeard.push_back(id);
            return;
        }
    }
}

// Picks the first track in list order with fewer than 3 tour clears. When all have 3, it resets
// every count, announces a season and scans again, so the loop ends on the second pass.
Screen startTour() {
    // With no track at all there is nothing to race and no season to start.
    if (trackList.empty()) return Screen{ScreenKind::MainMenu};
    for (;;) {
        for (const TrackRecord& record : trackList) {
            if (record.tourClears < 3) {
                tour.active = true;
                tour.completed = false;
                return Screen{ScreenKind::SetUpRace, record.name};
            }
        }
        for (TrackRecord& record : trackList) record.tourClears = 0;
        readOutDialog("You are about to start a new season. Good luck!");
    }
}

Screen selectTrack() {
    resetMenu();
    for (const TrackRecord& record : trackList) {
        std::string label = record.name;
        // Only the label loses every ".mpp"; the item's key stays the full name, which becomes the
        // SetUpRace track.
        for (size_t at = label.find(".mpp"); at != std::string::npos; at = label.find(".mpp")) label.erase(at, 4);
        label += ": successful clears: " + std::to_string(record.clears) + ", losses: " + std::to_string(record.losses);
        if (record.bestTime != 0) {
            label += ", best recorded time:  " + timePhrase(record.bestTime);
        } else {
            label += ", no saved record on this track yet. Why not make one!";
        }
        addMenuItem(record.name, label, "", 1);
    }
    addMenuItem("back", "", "", 1);
    const std::string choice = runMenu("Select a track. ", {.moveSound = "menu5_move.flac",
                                                            .enterSound = "menu5_enter.flac",
                                                            .music = "track_selection.flac",
                                                            .repeatInterval = 40});
    // Picking a track races it outside any tour, so the tour flags are cleared.
    if (choice.empty() || choice == "back") return Screen{ScreenKind::MainMenu};
    tour.active = false;
    tour.completed = false;
    return Screen{ScreenKind::SetUpRace, choice};
}

}  // namespace tarvex
