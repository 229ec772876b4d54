/*
 * Synthesised sounds are turned into an in-memory 16-bit FLAC file image by libFLAC's stream
 * encoder. The encoder sends its output through write, seek and tell callbacks into an Output
 * buffer rather than a file. Samples are clamped, converted to integers and passed in interleaved
 * chunks. A sound is stereo whenever its right channel is non-empty. The frame count comes from
 * the left channel, and the right channel is read at the same indexes.
 */
#include "flac_out.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvex::assets {

namespace {

// The growing file image plus a cursor. After a seek, position can sit below bytes.size(), and
// later writes then overwrite in place.
struct Output {
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
};

FLAC__StreamEncoderWriteStatus writeBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t count,
                                          uint32_t, uint32_t, void* data) {
    auto& out = *static_cast<Output*>(data);
    // The buffer grows only when a write runs past its end. Rewriting a 42-byte header at offset 0
    // of a 10 000-byte image leaves the size at 10 000.
    if (out.bytes.size() < out.position + count) out.bytes.resize(out.position + count);
    std::memcpy(out.bytes.data() + out.position, buffer, count);
    out.position += count;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// The encoder rewrites its header at the end, so it needs to seek.
FLAC__StreamEncoderSeekStatus seekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
    static_cast<Output*>(data)->position = offset;
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus tellWhere(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
    *offset = static_cast<Output*>(data)->position;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

FLAC__int32 toPcm(float s) { return FLAC__int32(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

std::vector<uint8_t> encodeFlac(const Sound& sound) {
    const bool stereo = !sound.right.empty();
    const unsigned channels = stereo ? 2 : 1;
    const size_t frames = sound.left.size();
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (!encoder) return {};
    FLAC__stream_encoder_set_channels(encoder, channels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, kRate);
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    // The count of samples per channel that the header records.
    FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
    Output out;
    bool ok = FLAC__stream_encoder_init_stream(encoder, writeBytes, seekTo, tellWhere, nullptr, &out) ==
              FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    std::vector<FLAC__int32> block;
    const size_t chunk = 8192;
    for (size_t start = 0; ok && start < frames; start += chunk) {
        size_t count = std::min(chunk, frames - start);
        block.resize(count * channels);
        for (size_t i = 0; i < count; ++i) {
            block[i * channels] = toPcm(sound.left[start + i]);
            if (stereo) block[i * channels + 1] = toPcm(sound.right[start + i]);
        }
        // The call takes a count of frames, while block holds count × channels interleaved values.
        ok = FLAC__stream_encoder_process_interleaved(encoder, block.data(), unsigned(count));
    }
    // finish runs even after a failed chunk, so the encoder flushes and rewrites its header before
    // it is deleted, and ok still keeps any earlier failure.
    ok = FLAC__stream_encoder_finish(encoder) && ok;
    FLAC__stream_encoder_delete(encoder);
    if (!ok) return {};
    return std::move(out.bytes);
}

}  // namespace tarvex::assets
