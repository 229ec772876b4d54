#pragma once
#include <cstdint>
#include <vector>

#include "synth.h"

namespace tarvex::assets {

// The sound as a 16-bit FLAC file image at kRate (mono or stereo); empty on failure.
std::vector<uint8_t> encodeFlac(const Sound& sound);

}  // namespace tarvex::assets
