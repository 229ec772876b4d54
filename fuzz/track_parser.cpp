// Fuzz target: any bytes as the text of a track file, after its name line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/random.h"
#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "tracks/elements.h"
#include "tracks/track_list.h"
#include "tracks/track_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvex;
    static bool ready = false;
    if (!ready) {
        ready = true;
        addTrack("Fuzz.mpp", 0, 0, 0);
    }
    headless::reset();
    headless::setScriptEndAction(headless::ScriptEndAction::Throw);
    headless::setProcessEndThrows(true);
    std::string script;
    for (int i = 0; i < 40; ++i) script += "press Return\nwait 20\n";  // through stories and dialogs
    std::string error;
    headless::loadScript(script, error);
    seedRandom(1);
    clearTrack();
    const std::string text = "Fuzz\r\n" + std::string(reinterpret_cast<const char*>(data), size);
    try {
        loadTrackText("Fuzz.mpp", text);
    } catch (const headless::ScriptEnded&) {
    }
    return 0;
}
