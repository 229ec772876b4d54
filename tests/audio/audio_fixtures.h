/*
 * Builds test audio entirely in memory: sine makes an interleaved float buffer with the same value
 * in every channel, and wav, flac and vorbis each turn such a buffer into a complete encoded file
 * as bytes. The integer paths scale samples by 2^(bits-1)-1, so 0.5 at 16 bits becomes about
 * 16384. The libFLAC and libvorbis encoders hand their output to a callback or page writer that
 * appends to the returned vector, so nothing touches disk.
 */
#pragma once
// Sound files made on the spot for tests and benchmarks: sine tones written
// as WAV, encoded to FLAC with libFLAC and to Ogg Vorbis with libvorbisenc.
#include <FLAC/stream_encoder.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace tarvex::fixtures {

using Bytes = std::vector<uint8_t>;

// A sine of hz at the given amplitude (0 … 1) in every channel, interleaved.
inline std::vector<float> sine(int rate, int channels, double seconds, double hz, double amplitude = 0.5) {
    // Frame count truncates, e.g. 0.5 s at 44100 Hz gives 22050 frames, and the buffer holds
    // frames times channels values.
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const float value = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
        for (int c = 0; c < channels; ++c) out[i * channels + c] = value;
    }
    return out;
}

// Writes the low bytes first, so value 0x1234 with 2 bytes pushes 0x34 then 0x12; bytes above the
// count are dropped.
inline void putLe(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// bits 8, 16, 24 or 32 for integer samples; floatSamples writes 32-bit float.
inline Bytes wav(const std::vector<float>& samples, int channels, int rate, int bits, bool floatSamples = false) {
    const int width = bits / 8;
    Bytes data;
    for (float s : samples) {
        if (floatSamples) {
            uint32_t raw;
            std::memcpy(&raw, &s, 4);
            putLe(data, raw, 4);
        } else if (bits == 8) {
            // 8-bit WAV is unsigned around 128: 0.5 gives lround(63.5) = 64, stored as 192.
            data.push_back(static_cast<uint8_t>(std::lround(s * 127.0) + 128));
        } else {
            // Negative samples pass through int64 so putLe writes their two's-complement low
            // bytes, e.g. -1 at 16 bits becomes FF FF.
            const double scale = std::ldexp(1.0, bits - 1) - 1.0;
            putLe(data, static_cast<uint64_t>(static_cast<int64_t>(std::llround(s * scale))), width);
        }
    }
    Bytes out;
    for (char c : std::string("RIFF")) out.push_back(static_cast<uint8_t>(c));
    // RIFF size excludes the first 8 bytes: "WAVE" (4), the fmt chunk (8 + 16) and the data header
    // (8) make 36, plus the sample bytes.
    putLe(out, 36 + data.size(), 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    putLe(out, 16, 4);
    // Format tag 3 marks IEEE float and 1 marks integer PCM; byte rate and block align use bits /
    // 8, so floatSamples needs bits 32.
    putLe(out, floatSamples ? 3 : 1, 2);
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    putLe(out, static_cast<uint64_t>(rate) * channels * width, 4);
    putLe(out, channels * width, 2);
    putLe(out, bits, 2);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    putLe(out, data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// libFLAC calls this for each piece of output; the client data is the Bytes that flac returns.
inline FLAC__StreamEncoderWriteStatus flacCollect(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                  size_t bytes, uint32_t, uint32_t, void* data) {
    auto& out = *static_cast<Bytes*>(data);
    out.insert(out.end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

inline Bytes flac(const std::vector<float>& samples, int channels, int rate, int bits = 16) {
    Bytes out;
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    const size_t frames = samples.size() / channels;
    FLAC__stream_encoder_set_channels(encoder, channels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, bits);
    FLAC__stream_encoder_set_sample_rate(encoder, rate);
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
    // All setters must run before init; with no seek, tell or metadata callbacks, encoded bytes
    // reach out only through flacCollect.
    FLAC__stream_encoder_init_stream(encoder, flacCollect, nullptr, nullptr, nullptr, &out);
    const double scale = std::ldexp(1.0, bits - 1) - 1.0;
    std::vector<FLAC__int32> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) pcm[i] = static_cast<FLAC__int32>(std::lround(samples[i] * scale));
    // libFLAC counts frames here, not individual samples.
    FLAC__stream_encoder_process_interleaved(encoder, pcm.data(), static_cast<uint32_t>(frames));
    // Finish encodes the last partial frame; without it out would be cut short.
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    return out;
}

inline Bytes vorbis(const std::vector<float>& samples, int channels, int rate) {
    Bytes out;
    auto writePage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    const size_t frames = samples.size() / channels;
    constexpr size_t chunk = 4096;
    // The loop makes one extra pass with count 0, which tells the encoder the input has ended.
    for (size_t start = 0;; start += chunk) {
        const size_t count = start < frames ? std::min(chunk, frames - start) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                // The analysis buffer is planar, one array per channel, so interleaved samples are
                // split out here.
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(start + i) * channels + c];
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // 0 marks the end
        // Each finished block is analysed and its packets are paged out before more input is fed.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace tarvex::fixtures
