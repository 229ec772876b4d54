/*
 * Keeps the learn-the-sounds screen's first list of race sounds as a fixed table, hands it out as
 * a read-only span, and turns one entry into the file name its dialog plays. The table is static
 * and never changes, so the span and every string in it last the whole run.
 */
#include "app/sound_lessons.h"

#include "core/random.h"

namespace tarvex {

namespace {

// Each row gives, in LearnedSound's order, the label, the sound id, the variant stem, the variant
// count, the volume in dB, the loops value and the spoken explanation. Only the jump and land rows
// have a stem, each with 2 variants, so their own ids jumpramp.flac and land.flac are never what
// lessonSound returns. Volumes here run from -12 dB for the cooling strip to 0 dB, and loops is 0
// or 1 in every row.
const LearnedSound firstList[] = {
    {"ramp indicator", "ramploop.flac", "", 0, -10, 1,
     "This sound denotes a ramp. Most ramps require a speed of at least 40, though some will be higher. The faster "
     "you go the faster you jump. jumping faster allows you to clear ramp series, but it also means you might "
     "overheat your engine."},
    {"End of ramp indicator", "rampdown.flac", "", 0, -10, 1,
     "This sound denotes the edge of a ramp. This sound only appears if a ramp is wider than 2 squares, as ramps "
     "smaller than 2 squares can be jumped effortlessly."},
    {"clear a ramp", "rampdone.flac", "", 0, 0, 0,
     "You will hear this sound when you have cleared a ramp. Be ready, as you may now be descending onto a whole "
     "series of ramps."},
    {"you hit a ramp successfully", "jumpramp.flac", "jump", 2, 0, 0,
     "You will hear this sound, when you hit a ramp. You will then ascend for a short while, then begin descending "
     "back to the ground. Use left/right arrows to lean your bike forward or backward when in the air."},
    {"Tilt indicator", "tiltalarm.flac", "", 0, 0, 1,
     "This quick beeping indicates how far your bike is tilted. When it is centred, your bike is level. As you lean, "
     "it pans and changes pitch with the direction and the degree of your lean."},
    {"you are flying through the air", "wind.flac", "", 0, -4, 1,
     "You will hear this sound together with the tilt indicator while you are in the air. It tells you how fast "
     "your bike is moving through the air: the louder and more intense it is, the faster you are going."},
    {"you land your bike", "land.flac", "land", 2, 0, 0,
     "Landing is not always easy, and landing imbalanced will deduct from your score. You will hear your wheels "
     "land in the order in which your bike came down; when you land level, the sound is centred."},
    {"You fail a power trip", "rfail.flac", "", 0, 0, 0,
     "You will hear this sound if you are unable to complete a power trip in time. Power trips can be completed by "
     "jumping 10 ramps in a short time."},
    {"sky destroyer ahead.", "sky_destroyerw.flac", "", 0, 0, 0,
     "You will hear this sound when you are approaching a sky destroyer. A sky destroyer is a solid wall, and "
     "colliding with it ends your race. They are usually placed above ramps, so you must judge your jumps to avoid "
     "both."},
    {"Sky destroyer", "sky_destroyer.flac", "", 0, -6, 1,
     "This is the sound of a sky destroyer itself. Colliding with it ends your race. Sky destroyers are usually "
     "found near or above ramps."},
    {"temperature warning.", "oindicate.flac", "", 0, 0, 1,
     "You will hear this high pulsing alarm when your engine temperature is near critical. If it goes past the maximum, your "
     "engine will stop working for a short while."},
    {"cooling strip", "vent.flac", "", 0, -12, 1,
     "This is the sound of a cooling strip. You will hear this sound as you're driving to indicate it's position on "
     "the track. Drive over it to cool your engine, do note you must be traveling at least 15 or higher for this to "
     "be effective."},
    {"Green stop light", "stoplt1.flac", "", 0, 0, 0,
     "A green stop light. It ticks singly, soft and low. It is safe to go on, but it may turn orange at a moment's "
     "notice."},
    {"Orange stop light", "stoplt2.flac", "", 0, 0, 0,
     "Stop lights must be treated very carefully. An orange stop light ticks in twos, higher than green. It can be "
     "passed at a maximum speed of 55, any faster and you will lose points very quickly."},
    {"Red stop light", "stoplt3.flac", "", 0, 0, 0,
     "A red stop light. It ticks in threes, high and harsh. You can chance it and sneak through just as it turns "
     "green again, or get very unlucky and lose massive points and 5000 Tarvs instantly! Otherwise, when you see a "
     "red light, it's safest to stop only for as long as necessary."},
};

}  // namespace

// The array converts to a span over all 15 rows without copying. Because the array is static,
// callers may keep the span and its strings for as long as the program runs.
std::span<const LearnedSound> firstSoundList() { return firstList; }

// An empty stem, tested by its first character, means the row has no recorded variants and its id
// is already the file name. Rows like that keep variants at 0, and the count is never read for
// them.
std::string lessonSound(const LearnedSound& sound) {
    if (sound.variantStem[0] == '\0') return sound.id;
    // A fresh random draw is made on each call, so opening the same lesson twice can play
    // different recordings. For the jump row, a draw of 2 gives "jump2.flac". The extension is
    // always ".flac" here, whatever the id's own.
    return sound.variantStem + std::to_string(random(1, sound.variants)) + ".flac";
}

}  // namespace tarvex
