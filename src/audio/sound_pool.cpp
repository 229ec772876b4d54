// The sound pool: fixed sets of source slots, each playing an unpositioned
// sound or a box-shaped positioned one whose pan, volume and pitch follow the
// listener.
#include "audio/sound_pool.h"

#include <cmath>

#include "audio/sound_loader.h"
#include "audio/sound_position.h"
#include "core/numbers.h"
#include "core/random.h"
#include "platform/trace.h"

namespace tarvex {

// Indexed by pool number and grown by createPool. poolOf ignores any entry whose inUse is not 1.
std::vector<SoundPool> soundPools;

namespace {

// dB per group, as setGroupVolume left them.
int32_t groupVolumes[soundGroupCount] = {};

using platform::SoundState;

// Ids are drawn at random from 1 to maxId. slotOf rejects ids below 1, so 0 and negative values
// never name a source.
constexpr int32_t maxId = 999999999;
// When the countdown reaches zero it is reset to this value, so from then on every third
// allocation sweeps first.
constexpr int32_t sweepEvery = 3;

// Every public call goes through poolOf, so an unknown or unused pool number does nothing.
SoundPool* poolOf(int32_t pool) {
    if (pool < 0 || static_cast<size_t>(pool) >= soundPools.size()) return nullptr;
    SoundPool& found = soundPools[static_cast<size_t>(pool)];
    return found.inUse == 1 ? &found : nullptr;
}

// Releasing is harmless for a handle that is 0 or stale. The reset also clears the id, so the slot
// no longer answers to it.
void resetSlot(SoundSource& slot) {
    platform::releaseSound(slot.sound);
    slot = SoundSource{};
}

// A released handle reads as Stopped, so a slot whose object is gone is not playing.
bool soundPlaying(const SoundSource& slot) {
    return slot.sound != 0 && platform::soundState(slot.sound) == SoundState::Playing;
}

// The slot of an id when it is live (kept, looping or holding a sound), or
// null. The first slot with the id wins.
SoundSource* slotOf(SoundPool* pool, int32_t id) {
    if (pool == nullptr || id < 1) return nullptr;
    for (SoundSource& slot : pool->sources) {
        if (slot.id != id) continue;
        return slot.keep == 1 || slot.loop == 1 || slot.sound != 0 ? &slot : nullptr;
    }
    return nullptr;
}

int32_t indexOf(const SoundPool& pool, const SoundSource& slot) {
    // This is pointer arithmetic, so slot must be an element of pool.sources.
    return static_cast<int32_t>(&slot - pool.sources.data());
}

// highest bounds the listener loop and the sweep. The rescan stops at the old value and lands on
// the last looping or playing slot, or 0 when there is none. Paused one-shots are not counted. For
// example, with an old highest of 5 and only slot 2 playing, highest becomes 2.
void recomputeHighest(SoundPool& pool) {
    const int32_t old = pool.highest;
    pool.highest = 0;
    for (int32_t i = 0; i <= old && i < static_cast<int32_t>(pool.sources.size()); ++i) {
        const SoundSource& slot = pool.sources[static_cast<size_t>(i)];
        if (slot.loop == 1 || soundPlaying(slot)) pool.highest = i;
    }
}

// This only ever raises highest. Lowering it is left to recomputeHighest.
void raiseHighest(SoundPool& pool, int32_t index) {
    if (index > pool.highest) pool.highest = index;
}

// Finished one-shots that nobody keeps give their slots back.
void sweep(SoundPool& pool) {
    // highest is recomputed only when the slot it pointed at was freed.
    bool highestFreed = false;
    for (int32_t i = 0; i <= pool.highest && i < static_cast<int32_t>(pool.sources.size()); ++i) {
        SoundSource& slot = pool.sources[static_cast<size_t>(i)];
        // Kept, looping and paused slots are left alone. So are slots whose handle no longer
        // resolves; allocateSlot resets those when it reuses them.
        if (slot.keep == 1 || slot.loop == 1 || !platform::soundValid(slot.sound) || slot.paused != 0) continue;
        if (soundPlaying(slot)) continue;
        resetSlot(slot);
        highestFreed = highestFreed || i == pool.highest;
    }
    if (highestFreed) recomputeHighest(pool);
}

// The first slot that neither loops nor is kept and is not sounding now;
// -1 when every slot is busy.
int32_t allocateSlot(SoundPool& pool) {
    if (--pool.sweepCountdown == 0) {
        pool.sweepCountdown = sweepEvery;
        sweep(pool);
    }
    // The lowest free index wins. A paused one-shot that is not kept counts as free here, because
    // its object is not Playing.
    for (size_t i = 0; i < pool.sources.size(); ++i) {
        SoundSource& slot = pool.sources[i];
        if (slot.keep == 1 || slot.loop == 1 || soundPlaying(slot)) continue;
        resetSlot(slot);
        return static_cast<int32_t>(i);
    }
    return -1;
}

void applyStartPosition(const SoundSource& slot) {
    // Positions of 0 or less play from the start. A position at or past the end is rejected by the
    // device, leaving the object at 0.
    if (slot.startPosition > 0) platform::setSoundPositionMs(slot.sound, roundEven(slot.startPosition));
}

// The start position goes in before playback starts, so the first mixed
// frames already come from it.
void startPlayback(const SoundSource& slot) {
    applyStartPosition(slot);
    platform::playSoundObject(slot.sound, slot.loop == 1);
}

// The one place a group's volume reaches a sound: every object the pool
// loads, and every live one when the player changes the volume.
void applyGroupVolume(const SoundSource& slot) {
    // Group volumes are kept in dB and the trim takes hundredths, so -12 dB becomes a trim of
    // -1200.
    platform::setSoundTrim(slot.sound, groupVolumes[static_cast<int32_t>(slot.group)] * 100);
}

platform::SoundHandle load(int32_t pool, SoundSource& slot) {
    // Each call makes a new object. Its initial frequency is the file's rate, which is kept as the
    // base that pitch percentages scale.
    slot.sound = loadSound(SoundLoadRequest{anyFreeSound, slot.name, pool});
    if (slot.sound != 0) {
        slot.baseFrequency = platform::soundFrequency(slot.sound);
        applyGroupVolume(slot);
    }
    return slot.sound;
}

void updateSource(int32_t poolNumber, SoundPool& pool, SoundSource& slot) {
    // A slot without an object is skipped. This includes a looping source that was out of range
    // when it was played.
    if (slot.sound == 0) return;
    // Only looping sources are cut off. Releasing the object leaves the stale handle in
    // slot.sound. Once the listener is back in range, soundValid fails and a fresh object is
    // loaded, positioned and started.
    if (slot.cutOff >= 1 && slot.loop == 1) {
        if (beyondCutOff(pool, slot)) {
            platform::releaseSound(slot.sound);
            return;
        }
        if (!platform::soundValid(slot.sound)) {
            // On failure load leaves slot.sound at 0, so later updates skip this slot.
            if (load(poolNumber, slot) == 0) return;
            applyPosition(pool, slot);
            // A paused source gets its object back but stays silent until resumeSound.
            if (slot.paused == 0) startPlayback(slot);
            return;
        }
    }
    // Unpositioned sources do not follow the listener. Their levels change only through
    // setSoundParams.
    if (slot.unpositioned == 1 || !platform::soundValid(slot.sound)) return;
    applyPosition(pool, slot);
}

int32_t played(int32_t poolNumber, SoundPool& pool, SoundSource& slot) {
    // Widening highest lets listener updates and sweeps reach the new slot.
    raiseHighest(pool, indexOf(pool, slot));
    platform::traceSound(poolNumber, slot.name, slot.id, slot.loop == 1);
    return slot.id;
}

// Both plays: a free slot with a fresh id and the values every source has;
// null when the pool does not exist or every slot is busy.
template <typename Play>
SoundSource* takeSlot(SoundPool* pool, const std::string& name, const Play& play) {
    // play must carry group, loop, keep, startPosition, pan, volume and pitch. Both SoundPlay and
    // PositionedPlay go through here.
    if (pool == nullptr) return nullptr;
    const int32_t index = allocateSlot(*pool);
    if (index < 0) return nullptr;
    SoundSource& slot = pool->sources[static_cast<size_t>(index)];
    // Ids are random, so two live sources can share one.
    slot.id = random(1, maxId);
    slot.name = name;
    slot.group = play.group;
    slot.loop = play.loop;
    slot.keep = play.keep;
    slot.startPosition = play.startPosition;
    slot.basePan = play.pan;
    slot.baseVolume = play.volume;
    slot.pitch = static_cast<float>(play.pitch);
    return &slot;
}

// The stored listener is what later position and cut-off checks in this pool measure against.
void storeListener(SoundPool& pool, int32_t x, int32_t y, int32_t z, double angle) {
    pool.listenerX = x;
    pool.listenerY = y;
    pool.listenerZ = z;
    pool.listenerAngle = angle;
}

}  // namespace

int32_t createPool(int32_t pool, int32_t cutOff, float panStep, float volumeStep, float pitchDrop,
                   int32_t highestIndex) {
    // -1 picks the next number past the end. Any other negative number is returned without
    // creating a pool.
    if (pool == -1) {
        pool = soundPools.empty() ? 0 : static_cast<int32_t>(soundPools.size());
    }
    if (pool < 0) return pool;
    if (static_cast<size_t>(pool) >= soundPools.size()) soundPools.resize(static_cast<size_t>(pool) + 1);
    SoundPool& created = soundPools[static_cast<size_t>(pool)];
    // A pool already at that number has its objects released before it is replaced wholesale.
    for (SoundSource& slot : created.sources) resetSlot(slot);
    created = SoundPool{};
    // highestIndex + 1 slots are made. A negative highestIndex gives none, and every play on such
    // a pool returns -1.
    created.sources.assign(static_cast<size_t>(highestIndex >= 0 ? highestIndex + 1 : 0), SoundSource{});
    created.inUse = 1;
    created.cutOff = cutOff;
    created.panStep = panStep;
    created.volumeStep = volumeStep;
    created.pitchDrop = pitchDrop;
    return pool;
}

int32_t playSound(int32_t poolNumber, const std::string& name, const SoundPlay& play) {
    SoundPool* pool = poolOf(poolNumber);
    SoundSource* taken = takeSlot(pool, name, play);
    if (taken == nullptr) return -1;
    SoundSource& slot = *taken;
    slot.unpositioned = 1;
    // Whether the slot never got an object or its load failed, the slot is freed and the play
    // reports -1.
    if (load(poolNumber, slot) == 0) {
        resetSlot(slot);
        return -1;
    }
    // A new object is centred and at full volume: only a change needs a call.
    if (play.pan != 0) platform::setSoundPan(slot.sound, roundEven(static_cast<double>(play.pan) * 100.0));
    if (play.volume < 0) platform::setSoundAttenuation(slot.sound, roundEven(static_cast<double>(play.volume) * 100.0));
    // The pitch is a percentage of the file's rate. For example, 44100 Hz at pitch 150 gives 66150
    // Hz. A result outside 100 to 200000 is rejected and leaves the file's rate.
    platform::setSoundFrequency(slot.sound, roundEven(slot.baseFrequency * static_cast<double>(play.pitch) / 100.0));
    startPlayback(slot);
    return played(poolNumber, *pool, slot);
}

// The return value is the id, -1 for no pool, no free slot or no sound, or -2 for a one-shot
// beyond the cut-off.
int32_t playPositioned(int32_t poolNumber, const std::string& name, const PositionedPlay& play) {
    const int32_t listenerX = play.listener.x, listenerY = play.listener.y, listenerZ = play.listener.z;
    SoundPool* pool = poolOf(poolNumber);
    SoundSource* taken = takeSlot(pool, name, play);
    if (taken == nullptr) return -1;
    SoundSource& slot = *taken;
    slot.x = play.source.x;
    slot.y = play.source.y;
    slot.z = play.source.z;
    // The pool's pan, volume and pitch steps are copied into the slot, so later changes to the
    // pool do not reach it.
    slot.panStep = pool->panStep;
    slot.volumeStep = pool->volumeStep;
    slot.pitchDrop = pool->pitchDrop;
    slot.left = play.box.left;
    slot.right = play.box.right;
    slot.back = play.box.back;
    slot.front = play.box.front;
    slot.up = play.box.up;
    slot.down = play.box.down;
    slot.cutOff = pool->cutOff;
    slot.positioned = 1;
    // A cut-off below 1 disables the distance check.
    if (slot.cutOff >= 1 && distanceOf(slot, listenerX, listenerY, listenerZ) > slot.cutOff) {
        if (play.loop != 1) {
            resetSlot(slot);
            return -2;
        }
        // A looping source out of range keeps its slot, silent.
        storeListener(*pool, listenerX, listenerY, listenerZ, play.angle);
        return played(poolNumber, *pool, slot);
    }
    if (load(poolNumber, slot) == 0) {
        resetSlot(slot);
        return -1;
    }
    storeListener(*pool, listenerX, listenerY, listenerZ, play.angle);
    // The position is applied before playback starts, so the first mixed frames already have their
    // pan, volume and pitch.
    updateSource(poolNumber, *pool, slot);
    startPlayback(slot);
    return played(poolNumber, *pool, slot);
}

void updateListener(int32_t poolNumber, int32_t x, int32_t y, int32_t z, double angle) {
    SoundPool* pool = poolOf(poolNumber);
    if (pool == nullptr) return;
    storeListener(*pool, x, y, z, angle);
    // Slots above highest are not updated.
    for (int32_t i = 0; i <= pool->highest && i < static_cast<int32_t>(pool->sources.size()); ++i) {
        updateSource(poolNumber, *pool, pool->sources[static_cast<size_t>(i)]);
    }
}

int32_t setSoundParams(int32_t poolNumber, int32_t id, float pan, float volume, float pitch) {
    SoundPool* pool = poolOf(poolNumber);
    SoundSource* slot = slotOf(pool, id);
    // The result is 0 for an unknown pool or id and 1 otherwise. Positioned sources recompute from
    // the new base values in updateSource.
    if (slot == nullptr) return 0;
    slot->basePan = pan;
    slot->baseVolume = volume;
    slot->pitch = pitch;
    updateSource(poolNumber, *pool, *slot);
    // Unlike a play, a change applies every value, so pan 0 recentres.
    if (slot->unpositioned == 1 && platform::soundValid(slot->sound)) applyLevels(*slot, pan, volume, pitch);
    return 1;
}

int32_t setSoundBox(int32_t poolNumber, int32_t id, int32_t left, int32_t right, int32_t back, int32_t front,
                    int32_t down, int32_t up) {
    SoundPool* pool = poolOf(poolNumber);
    SoundSource* slot = slotOf(pool, id);
    if (slot == nullptr) return 0;
    slot->left = left;
    slot->right = right;
    slot->back = back;
    slot->front = front;
    slot->down = down;
    slot->up = up;
    updateSource(poolNumber, *pool, *slot);
    return 1;
}

int32_t stopSound(int32_t poolNumber, int32_t id) {
    SoundPool* pool = poolOf(poolNumber);
    SoundSource* slot = slotOf(pool, id);
    if (slot == nullptr) return 0;
    // This is tested before the reset, because the reset clears the slot's state.
    const bool wasHighest = indexOf(*pool, *slot) == pool->highest;
    resetSlot(*slot);
    if (wasHighest) recomputeHighest(*pool);
    return 1;
}

int32_t isSoundActive(int32_t poolNumber, int32_t id) {
    const SoundSource* slot = slotOf(poolOf(poolNumber), id);
    // A looping source counts as active even while paused or cut off without an object.
    return slot != nullptr && (slot->loop == 1 || soundPlaying(*slot)) ? 1 : 0;
}

int32_t isSoundPlaying(int32_t poolNumber, int32_t id) {
    const SoundSource* slot = slotOf(poolOf(poolNumber), id);
    return slot != nullptr && soundPlaying(*slot) ? 1 : 0;
}

int32_t pauseSound(int32_t poolNumber, int32_t id) {
    SoundSource* slot = slotOf(poolOf(poolNumber), id);
    // A finished one-shot and an already paused source are refused. A cut-off loop can still be
    // paused; the flag keeps a reload silent.
    if (slot == nullptr || isSoundActive(poolNumber, id) == 0 || slot->paused == 1) return 0;
    slot->paused = 1;
    if (soundPlaying(*slot)) platform::pauseSoundObject(slot->sound);
    return 1;
}

int32_t resumeSound(int32_t poolNumber, int32_t id) {
    SoundPool* pool = poolOf(poolNumber);
    SoundSource* slot = slotOf(pool, id);
    if (slot == nullptr || slot->paused != 1) return 0;
    slot->paused = 0;
    // A source resumed out of range loses its object. The next listener update reloads it once it
    // is in range.
    if (beyondCutOff(*pool, *slot)) {
        platform::releaseSound(slot->sound);
        return 1;
    }
    updateSource(poolNumber, *pool, *slot);
    if (platform::soundValid(slot->sound) && !soundPlaying(*slot)) {
        // Resume fails when the object is not Paused, for example one reloaded while the source
        // was paused. In that case it plays from its current position.
        if (!platform::resumeSoundObject(slot->sound)) platform::playSoundObject(slot->sound, slot->loop == 1);
    }
    // A source that sounds again must follow the listener again, even if
    // highest was lowered past it while it was paused.
    raiseHighest(*pool, indexOf(*pool, *slot));
    return 1;
}

void pauseAll(int32_t poolNumber) {
    SoundPool* pool = poolOf(poolNumber);
    if (pool == nullptr) return;
    // Each call resolves by id, so slots whose id does not resolve are skipped.
    for (size_t i = 0; i < pool->sources.size(); ++i) pauseSound(poolNumber, pool->sources[i].id);
}

void resumeAll(int32_t poolNumber) {
    SoundPool* pool = poolOf(poolNumber);
    if (pool == nullptr) return;
    for (size_t i = 0; i < pool->sources.size(); ++i) resumeSound(poolNumber, pool->sources[i].id);
}

void rewindSound(int32_t poolNumber, int32_t id) {
    // Rewinding applies only while playing. Frame 0 is always accepted, because objects have at
    // least one frame.
    if (isSoundPlaying(poolNumber, id) == 1) platform::setSoundPositionMs(slotOf(poolOf(poolNumber), id)->sound, 0);
}

void clearPool(int32_t poolNumber, int32_t clearCache) {
    SoundPool* pool = poolOf(poolNumber);
    if (pool == nullptr) return;
    for (SoundSource& slot : pool->sources) resetSlot(slot);
    // The sound cache is shared, so clearing it affects later loads in every pool.
    if (clearCache != 0) clearSoundCache();
    // The pool stays in use with all its slots freed.
    pool->highest = 0;
}

void setGroupVolume(SoundGroup group, int32_t db) {
    const int32_t index = static_cast<int32_t>(group);
    if (index < 0 || index >= soundGroupCount) return;
    // The new volume is applied to live objects in every pool, including pools that are not in
    // use.
    groupVolumes[index] = clamp(db, groupVolumeOff, groupVolumeLoudest);
    for (SoundPool& pool : soundPools) {
        for (const SoundSource& slot : pool.sources) {
            if (slot.group == group && platform::soundValid(slot.sound)) applyGroupVolume(slot);
        }
    }
}

int32_t groupVolume(SoundGroup group) {
    const int32_t index = static_cast<int32_t>(group);
    // A group outside the table reads as 0.
    return index >= 0 && index < soundGroupCount ? groupVolumes[index] : 0;
}

SoundSourceInfo soundSourceInfo(int32_t poolNumber, int32_t id) {
    const SoundSource* slot = slotOf(poolOf(poolNumber), id);
    // An unknown pool or id gives a default-constructed info.
    if (slot == nullptr) return {};
    const SoundSource& s = *slot;
    return SoundSourceInfo{.found = true,
                           .name = s.name,
                           .x = s.x,
                           .y = s.y,
                           .z = s.z,
                           .loop = s.loop,
                           .keep = s.keep,
                           .positioned = s.positioned,
                           .paused = s.paused,
                           .left = s.left,
                           .right = s.right,
                           .back = s.back,
                           .front = s.front,
                           .up = s.up,
                           .down = s.down,
                           .basePan = s.basePan,
                           .baseVolume = s.baseVolume,
                           .pitch = s.pitch,
                           .startPosition = s.startPosition,
                           .sound = s.sound,
                           .baseFrequency = s.baseFrequency,
                           .group = s.group};
}

}  // namespace tarvex
