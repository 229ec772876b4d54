#pragma once
// What a listener can make out in a mix, judged in third-octave bands (the
// bands of audio/loudness.h, which stand in for the ear's critical bands):
// a sound's margin is its level over the level of what else plays, in its
// best band and ear. Used by the headless ear (what a player perceives), the
// audibility test and bench_audibility.
#include <cstddef>
#include <vector>

namespace tarvex::audio {

// A signal in noise is just detected when its power in a critical band is
// about 4 dB below the noise's power in that band (Fletcher's critical ratio;
// Zwicker and Fastl, Psychoacoustics, ch. 4: the masked threshold of a tone
// in noise of one critical band lies 2 to 6 dB below the noise's level), so
// -4 dB counts as detectable. +9 dB counts as clear: the margin a warning
// signal needs to stand out at once (ISO 7731 asks a danger signal for
// 10 dB and more over its masked threshold).
constexpr double detectableMargin = -4.0;
constexpr double clearMargin = 9.0;
// Bands above 8 kHz are left out: the rider's speakers and ears are not to be
// counted on up there.
constexpr double highestBandHz = 8000.0;
// A band quieter than this (dBFS) is below hearing at any sane listening
// level: with full scale at about 100 dB SPL it lies near the threshold in
// quiet of the ear's best frequencies (ISO 389-7).
constexpr double hearingFloorDb = -90.0;

// Band levels at each ear, in dB, one entry per third-octave band.
struct Ears {
    std::vector<double> left, right;
};

// The bands that count: those centred at or below highestBandHz.
size_t heardBandCount();

// The best margin (dB) of a sound over a background: in every band that
// counts and in either ear where the sound is above the hearing floor, its
// level less the background's; -200 when it is nowhere above the floor.
double margin(const Ears& sound, const Ears& background);

}  // namespace tarvex::audio
