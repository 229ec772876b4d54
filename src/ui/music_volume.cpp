#include "ui/music_volume.h"

#include "platform/keys.h"
#include "ui/input.h"

namespace tarvex {
namespace {

int32_t ownVolume = defaultMusicVolume;
int32_t* home = &ownVolume;

}  // namespace

int32_t& musicVolume() { return *home; }

void registerMusicVolume(int32_t& volume) { home = &volume; }

bool musicVolumeKeyStep() {
    int32_t& volume = musicVolume();
    if (keyDown(key::PageDown) && volume > quietestMusic) {
        --volume;
        return true;
    }
    if (keyDown(key::PageUp) && volume < loudestMusic) {
        ++volume;
        return true;
    }
    return false;
}

}  // namespace tarvex
