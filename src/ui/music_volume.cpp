#include "ui/music_volume.h"

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "ui/input.h"

namespace tarvex {
namespace {

int32_t ownVolume = defaultMusicVolume;
int32_t* home = &ownVolume;

}  // namespace

int32_t& musicVolume() { return *home; }

void registerMusicVolume(int32_t& volume) { home = &volume; }

// Music that is off keeps playing, silenced for the music's group, so it
// comes back where it is when the player turns it on again.
void setMusicVolume(int32_t volume) {
    musicVolume() = clamp(volume, musicOff, loudestMusic);
    setGroupVolume(SoundGroup::Music, musicVolume() == musicOff ? groupVolumeOff : 0);
}

bool musicVolumeKeyStep(int quieterKey, int louderKey) {
    const int32_t volume = musicVolume();
    if (keyDown(quieterKey) && volume > quietestMusic) {
        setMusicVolume(volume - 1);
        return true;
    }
    if (keyDown(louderKey) && volume < loudestMusic) {
        setMusicVolume(volume + 1);
        return true;
    }
    return false;
}

}  // namespace tarvex
