#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_device.h"

namespace tarvex {

// The one audio interface of the game. Sounds are named by file name in the
// sound pack ("crash.flac"); a play returns an id from 1 to 999999999, or -1
// (nothing played) or -2 (a one-shot beyond the cut-off). Pool 0 holds race
// and element sounds, pool 1 menu, dialog and shop sounds.
//
// Units: pan -100 (left) .. 100 (right); volume in dB, 0 as recorded, -100
// silent; pitch in percent of the file's own rate; positions in grid squares
// (x pans, a source at smaller y or z is heard with the pitch drop).

// What kind of sound a play is: the player sets a volume for each kind, and
// the pool adds it to every sound of that kind (setGroupVolume).
enum class SoundGroup : int32_t {
    Interface,  // menu, dialog and shop sounds, stories
    Music,      // menu, race and result music
    Bike,       // engine, wheels, load, brakes, landings, alarms, the engineer, weapons
    Track,      // every element's sound: ramps, boxes, lights, bombs, strips, destroyers, barriers
    Ambience,   // a track's ambience and the wind
};
constexpr int32_t soundGroupCount = 5;

// One source slot. A free slot has id -1, no sound, pitch 100 and every other
// field 0. Extents: the box spans x - left … x + right, y - back … y + front,
// z - down … z + up.
struct SoundSource {
    platform::SoundHandle sound = 0;  // stays set after a cut-off releases the object
    int32_t baseFrequency = 0;        // Hz at 100 % pitch, read right after loading
    std::string name;
    int32_t x = 0, y = 0, z = 0;
    int32_t loop = 0;
    float panStep = 0, volumeStep = 0, pitchDrop = 0;  // the pool's, for positioned sources
    float basePan = 0, baseVolume = 0, pitch = 100;
    int32_t up = 0, down = 0, left = 0, right = 0, back = 0, front = 0;
    int32_t cutOff = 0;
    int32_t positioned = 0;
    int32_t paused = 0;
    int32_t unpositioned = 0;
    double startPosition = 0;  // ms, re-applied when a cut-off loop is reloaded
    int32_t keep = 0;          // never recycled automatically
    int32_t id = -1;
    SoundGroup group = SoundGroup::Interface;
};

struct SoundPool {
    int32_t inUse = 0;
    int32_t cutOff = 0;  // looping positioned sources beyond it lose their sound; 0 = none
    float panStep = 0;     // pan per square of x offset
    float volumeStep = 0;  // dB lost per square of distance on any axis
    float pitchDrop = 0;   // percent lost below the listener on y, and again on z
    int32_t listenerX = 0, listenerY = 0, listenerZ = 0;
    double listenerAngle = 0;  // radians, applied only when above 0
    std::vector<SoundSource> sources;
    int32_t highest = 0;         // listener updates visit slots 0 … highest
    int32_t sweepCountdown = 3;  // every third allocation sweeps finished one-shots
};

// The game's two pools.
constexpr int32_t racePool = 0;       // race and element sounds
constexpr int32_t interfacePool = 1;  // menu, dialog and shop sounds

// Indexed by pool number, grown by createPool.
extern std::vector<SoundPool> soundPools;

int32_t createPool(int32_t pool, int32_t cutOff, float panStep, float volumeStep, float pitchDrop,
                   int32_t highestIndex);

// An unpositioned play: looped or once, kept (never recycled automatically)
// or not, from a start position in ms, at a fixed pan, volume and pitch.
struct SoundPlay {
    SoundGroup group = SoundGroup::Interface;
    int32_t loop = 0;
    int32_t keep = 0;
    double startPosition = 0;
    float pan = 0;
    float volume = 0;
    int32_t pitch = 100;
};

int32_t playSound(int32_t pool, const std::string& name, const SoundPlay& play);

// A square of the grid.
struct GridSquare {
    int32_t x = 0, y = 0, z = 0;
};

// Squares a source's box reaches from its square on each side (see SoundSource).
struct SquareSpan {
    int32_t left = 0, right = 0, back = 0, front = 0, up = 0, down = 0;
};

// A positioned play: the listener's square and the source's, and the same
// group, loop, keep, pan, volume, pitch and start as playSound; angle in
// radians.
struct PositionedPlay {
    SoundGroup group = SoundGroup::Track;
    GridSquare listener;
    GridSquare source;
    int32_t loop = 0;
    int32_t keep = 0;
    double angle = 0;
    float pan = 0;
    float volume = 0;
    float pitch = 100;
    double startPosition = 0;
    SquareSpan box;
};

int32_t playPositioned(int32_t pool, const std::string& name, const PositionedPlay& play);

// The same on the flat grid: z of both squares and the box's up and down are 0.
inline int32_t playPositionedFlat(int32_t pool, const std::string& name, PositionedPlay play) {
    play.listener.z = play.source.z = play.box.up = play.box.down = 0;
    return playPositioned(pool, name, play);
}

void updateListener(int32_t pool, int32_t x, int32_t y, int32_t z, double angle);
int32_t setSoundParams(int32_t pool, int32_t id, float pan, float volume, float pitch);
int32_t setSoundBox(int32_t pool, int32_t id, int32_t left, int32_t right, int32_t back, int32_t front,
                    int32_t down, int32_t up);
int32_t stopSound(int32_t pool, int32_t id);
int32_t pauseSound(int32_t pool, int32_t id);
int32_t resumeSound(int32_t pool, int32_t id);
void pauseAll(int32_t pool);
void resumeAll(int32_t pool);
void rewindSound(int32_t pool, int32_t id);
int32_t isSoundActive(int32_t pool, int32_t id);
int32_t isSoundPlaying(int32_t pool, int32_t id);
void clearPool(int32_t pool, int32_t clearCache);

// The player's volume for a kind of sound in dB, added to every sound of the
// group in every pool, at once to those playing: groupVolumeOff (silence) …
// groupVolumeLoudest; anything else is clamped. 0, the start value, leaves
// the sounds as the game sets them.
constexpr int32_t groupVolumeOff = -100;
constexpr int32_t groupVolumeLoudest = 6;
void setGroupVolume(SoundGroup group, int32_t db);
int32_t groupVolume(SoundGroup group);

// For tests and tools: a copy of the source behind an id (found is false when
// the id is not found).
struct SoundSourceInfo {
    bool found = false;
    std::string name;
    int32_t x = 0, y = 0, z = 0;
    int32_t loop = 0, keep = 0, positioned = 0, paused = 0;
    int32_t left = 0, right = 0, back = 0, front = 0, up = 0, down = 0;
    float basePan = 0, baseVolume = 0, pitch = 100;
    double startPosition = 0;
    platform::SoundHandle sound = 0;
    int32_t baseFrequency = 0;
    SoundGroup group = SoundGroup::Interface;
};
SoundSourceInfo soundSourceInfo(int32_t pool, int32_t id);

}  // namespace tarvex
