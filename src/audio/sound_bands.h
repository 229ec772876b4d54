#pragma once
// The band powers of a sound as one sound object plays it: frame by frame of
// the file, per channel of the file, in the third-octave bands that count
// (audio/audibility.h), at the pitch it plays at. A listener's ear is judged
// on these without rendering the mix: the power of a voice in a band is the
// file's power there times the square of the object's gain, and the mix is
// the sum of its voices' powers.
#include <cstddef>
#include <vector>

#include "audio/sound_device.h"

namespace tarvex::audio {

struct SoundBands {
    int channels = 1;
    size_t frames = 0;         // frames of the profile; frame i covers the file from i × hop
    size_t hop = 0;            // in frames of the file
    std::vector<float> power;  // mean square (full scale ±1), [frame][channel][band]
    std::vector<float> loudest, mean;  // over every frame, [channel][band]
    const float* at(size_t frame, int channel) const;
};

// The profile of a decoded sound at a pitch (percent of its own rate), the
// pitch taken to the nearest 1/48 of an octave. Worked out once per sound
// (by its content, so a sound decoded again is not worked out again), in
// frames side by side (a long sound, such as music, in at most longestProfile
// frames spread over it), and
// pitch step, and kept for the life of the process; the reference stays
// valid for as long.
constexpr size_t longestProfile = 128;
const SoundBands& soundBands(const platform::SharedAudio& audio, double pitchPercent);

}  // namespace tarvex::audio
