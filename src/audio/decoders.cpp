// Decoders from a file image in memory to 16-bit samples: FLAC (libFLAC's
// stream decoder), Ogg Vorbis (vorbisfile over memory callbacks) and RIFF
// WAVE. The format is told by the first bytes, never by a name. A file that
// is cut short, or whose format or channel count the mixer cannot play, gives
// no audio.
#include <FLAC/stream_decoder.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/sound_device.h"

namespace tarvex::platform {

namespace {

// A bound on what one file may decode to (about 50 minutes of 44.1 kHz
// stereo): a few crafted bytes must not make the game allocate gigabytes.
constexpr size_t maxDecodedSamples = size_t{1} << 28;
// Sample rates audioFromSamples accepts, both ends included; a file outside them gives no audio.
constexpr int minRate = 100;
constexpr int maxRate = 200000;

// A buffer too short to hold the magic at offset is a mismatch, so nothing is read past size.
bool startsWith(const uint8_t* bytes, size_t size, const char* magic, size_t offset = 0) {
    const size_t length = std::strlen(magic);
    return size >= offset + length && std::memcmp(bytes + offset, magic, length) == 0;
}

// The top byte is widened to uint32_t first: a byte of 0x80 or more shifted by 24 as an int would
// overflow.
uint32_t readLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Rejects a count that is not whole frames, e.g. 5 samples in stereo; a channel count of 0 or less
// divides by 1 here and is then refused by audioFromSamples.
SharedAudio finish(std::vector<int16_t> samples, int channels, int rate) {
    if (samples.size() % static_cast<size_t>(channels > 0 ? channels : 1) != 0) return nullptr;
    return audioFromSamples(std::move(samples), channels, rate);
}

// ---- FLAC ----

struct FlacSource {
    // Holds the image, the read position flacRead advances, and what the callbacks below gather
    // through the client-data pointer.
    const uint8_t* bytes;
    size_t size;
    size_t offset = 0;
    std::vector<int16_t> samples;
    int channels = 0;
    int rate = 0;
    uint64_t declaredFrames = 0;
    bool failed = false;
};

// Hands libFLAC up to *bytes of what is left; with nothing left it reports end of stream.
FLAC__StreamDecoderReadStatus flacRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    auto& source = *static_cast<FlacSource*>(data);
    const size_t n = std::min(*bytes, source.size - source.offset);
    if (n == 0) {
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    std::memcpy(buffer, source.bytes + source.offset, n);
    source.offset += n;
    *bytes = n;
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus flacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* data) {
    auto& source = *static_cast<FlacSource*>(data);
    const int channels = static_cast<int>(frame->header.channels);
    const int bits = static_cast<int>(frame->header.bits_per_sample);
    const size_t frames = frame->header.blocksize;
    // The first frame sets channels and rate only if STREAMINFO did not; every frame must then
    // keep the channel count.
    if (source.channels == 0) source.channels = channels;
    if (source.rate == 0) source.rate = static_cast<int>(frame->header.sample_rate);
    // Aborting on more than two channels, a width outside 4 to 32 bits or output past
    // maxDecodedSamples marks the file failed.
    if (channels != source.channels || channels > 2 || bits < 4 || bits > 32 ||
        source.samples.size() + frames * channels > maxDecodedSamples) {
        source.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const size_t start = source.samples.size();
    source.samples.resize(start + frames * channels);
    int16_t* out = source.samples.data() + start;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // Example: a 24-bit 0x123456 shifts right by 8 to 0x1234; a 12-bit 100 is multiplied
            // by 16 to 1600.
            const int32_t value = buffer[c][i];
            *out++ = static_cast<int16_t>(bits >= 16 ? value >> (bits - 16) : value * (1 << (16 - bits)));
        }
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void flacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    auto& source = *static_cast<FlacSource*>(data);
    // Only STREAMINFO is used; a total_samples of 0 means the length was not given and turns off
    // the cut-off check.
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const auto& info = metadata->data.stream_info;
    source.channels = static_cast<int>(info.channels);
    source.rate = static_cast<int>(info.sample_rate);
    source.declaredFrames = info.total_samples;
    const uint64_t declared = info.total_samples * info.channels;
    // The reserve is made only for a length within the bound; a larger claim is left for flacWrite
    // to reject.
    if (declared <= maxDecodedSamples) source.samples.reserve(static_cast<size_t>(declared));
}

void flacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    // Every error the decoder reports fails the whole file, even one it could decode past.
    static_cast<FlacSource*>(data)->failed = true;
}

SharedAudio decodeFlac(const uint8_t* bytes, size_t size) {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr) return nullptr;
    FlacSource source{bytes, size};
    // Only the read callback is given: no seeking, tell, length or end-of-file query on the image.
    bool ok = FLAC__stream_decoder_init_stream(decoder, flacRead, nullptr, nullptr, nullptr, nullptr, flacWrite,
                                               flacMetadata, flacError,
                                               &source) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    // Each step runs only if the last succeeded, and the decoder is deleted on every path.
    ok = ok && FLAC__stream_decoder_process_until_end_of_stream(decoder);
    ok = ok && FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM;
    FLAC__stream_decoder_delete(decoder);
    if (!ok || source.failed || source.channels == 0) return nullptr;
    // A stream that says how long it is and comes up short was cut off.
    if (source.declaredFrames != 0 &&
        source.samples.size() != source.declaredFrames * static_cast<uint64_t>(source.channels)) {
        return nullptr;
    }
    return finish(std::move(source.samples), source.channels, source.rate);
}

// ---- Ogg Vorbis ----

struct MemoryFile {
    const uint8_t* bytes;
    size_t size;
    size_t offset = 0;
};

// Copies whole items only; returning 0 once the image is used up tells vorbisfile the input is
// over.
size_t memoryRead(void* buffer, size_t size, size_t count, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    if (size == 0) return 0;
    const size_t items = std::min(count, (file.size - file.offset) / size);
    std::memcpy(buffer, file.bytes + file.offset, items * size);
    file.offset += items * size;
    return items;
}

// Returns 0 on success and -1 for a target before the start or past the end, leaving the position
// as it was.
int memorySeek(void* data, ogg_int64_t offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(data);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(file.offset)
                                                                   : static_cast<ogg_int64_t>(file.size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(file.size)) return -1;
    file.offset = static_cast<size_t>(target);
    return 0;
}

long memoryTell(void* data) { return static_cast<long>(static_cast<MemoryFile*>(data)->offset); }

// Walks the Ogg pages: every page complete, the last one marked as the end
// of its stream. A file cut at a page boundary would otherwise decode as a
// shorter sound.
bool oggPagesComplete(const uint8_t* bytes, size_t size) {
    // A page is 27 header bytes, a segment table as long as byte 26 says, and a body as long as
    // the table's entries add up to.
    size_t offset = 0;
    bool endOfStream = false;
    while (offset < size) {
        if (!startsWith(bytes, size, "OggS", offset) || size - offset < 27) return false;
        const uint8_t* page = bytes + offset;
        const size_t segments = page[26];
        if (size - offset < 27 + segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += page[27 + i];
        const size_t pageSize = 27 + segments + body;
        if (size - offset < pageSize) return false;
        // Only the last page's end-of-stream flag decides the result.
        endOfStream = (page[5] & 0x04) != 0;
        offset += pageSize;
    }
    return endOfStream;
}

SharedAudio decodeVorbis(const uint8_t* bytes, size_t size) {
    if (!oggPagesComplete(bytes, size)) return nullptr;
    MemoryFile file{bytes, size};
    OggVorbis_File vorbis;
    // No close callback: the image stays with the caller.
    const ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0) return nullptr;
    const vorbis_info* info = ov_info(&vorbis, -1);
    const int channels = info != nullptr ? info->channels : 0;
    const int rate = info != nullptr ? static_cast<int>(info->rate) : 0;
    std::vector<int16_t> samples;
    // The known total only sizes the reserve; the bound is checked again on each read.
    const ogg_int64_t total = ov_pcm_total(&vorbis, -1);
    if (total > 0 && static_cast<uint64_t>(total) * channels <= maxDecodedSamples) {
        samples.reserve(static_cast<size_t>(total) * channels);
    }
    bool ok = channels == 1 || channels == 2;
    char buffer[8192];
    while (ok) {
        int section = 0;
        // Asks for little-endian signed 16-bit samples; got counts bytes, 0 at the end and
        // negative on an error.
        const long got = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        const vorbis_info* link = ov_info(&vorbis, section);
        // Every link of a chained file must keep the first link's channel count and rate, since
        // one pair describes the whole sound.
        if (got < 0 || link == nullptr || link->channels != channels || link->rate != rate ||
            samples.size() + got / 2 > maxDecodedSamples) {
            ok = false;
            break;
        }
        const size_t start = samples.size();
        samples.resize(start + static_cast<size_t>(got) / 2);
        std::memcpy(samples.data() + start, buffer, static_cast<size_t>(got / 2) * 2);
    }
    ov_clear(&vorbis);
    return ok ? finish(std::move(samples), channels, rate) : nullptr;
}

// ---- RIFF WAVE ----

enum class WaveEncoding { Integer, Float };

// Floats are clamped to ±1 and scaled by 32767 (0.5 gives 16384); 8-bit unsigned is centred (255
// gives 32512, 0 gives -32768); 24- and 32-bit integers keep their top two bytes.
int16_t waveSample(const uint8_t* p, int bits, WaveEncoding encoding) {
    if (encoding == WaveEncoding::Float) {
        float value;
        std::memcpy(&value, p, sizeof value);
        // NaN fails the self-comparison and becomes silence, since clamp would pass it through.
        if (!(value == value)) return 0;
        return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
        case 8: return static_cast<int16_t>((p[0] - 128) * 256);
        case 16: return static_cast<int16_t>(readLe16(p));
        case 24: return static_cast<int16_t>(p[1] | (p[2] << 8));
        default: return static_cast<int16_t>(p[2] | (p[3] << 8));
    }
}

// Walks the chunks after the 12-byte RIFF header, keeping the latest format chunk, and decodes the
// first data chunk; a data chunk before any format chunk fails the file.
SharedAudio decodeWave(const uint8_t* bytes, size_t size) {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    WaveEncoding encoding = WaveEncoding::Integer;
    bool haveFormat = false;
    size_t offset = 12;
    // Fewer than 8 bytes left cannot hold a chunk header; a file that ends without a data chunk
    // gives no audio.
    while (size - offset >= 8) {
        const uint8_t* chunk = bytes + offset;
        const uint32_t length = readLe32(chunk + 4);
        const uint8_t* body = chunk + 8;
        const size_t available = size - offset - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > available) return nullptr;
            uint16_t tag = readLe16(body);
            if (tag == 0xFFFE && length >= 40) tag = readLe16(body + 24);  // extensible: the sub-format
            channels = readLe16(body + 2);
            rate = static_cast<int>(readLe32(body + 4));
            blockAlign = readLe16(body + 12);
            bits = readLe16(body + 14);
            // Each format chunk says it all: a later one replaces an earlier
            // one's encoding too (a float format followed by an 8-bit one
            // would read four bytes from each one-byte sample).
            encoding = WaveEncoding::Integer;
            // Tag 3 is float, taken only at 32 bits; tag 1 is integer PCM at 8, 16, 24 or 32 bits;
            // any other tag fails.
            if (tag == 3 && bits == 32) {
                encoding = WaveEncoding::Float;
            } else if (tag != 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                return nullptr;
            }
            // Samples are read at width-byte steps, so the frame size must match: 4 for 16-bit
            // stereo.
            if (blockAlign != channels * bits / 8) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk longer than what is left means the file was cut short.
            if (!haveFormat || length > available || blockAlign == 0) return nullptr;
            // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, 4 samples.
            const size_t count = length / static_cast<size_t>(blockAlign) * channels;
            if (count > maxDecodedSamples) return nullptr;
            std::vector<int16_t> samples(count);
            const size_t width = static_cast<size_t>(bits) / 8;
            for (size_t i = 0; i < count; ++i) samples[i] = waveSample(body + i * width, bits, encoding);
            return finish(std::move(samples), channels, rate);
        }
        if (length > available) return nullptr;
        // Chunks are padded to even length, so an odd length skips one more byte.
        offset += 8 + length + (length & 1);
        // A pad byte past the end fails the file, which also keeps size - offset from wrapping in
        // the loop test.
        if (offset > size) return nullptr;
    }
    return nullptr;
}

}  // namespace

// Takes interleaved samples: mono or stereo, at least one frame, rate within minRate to maxRate;
// frames is samples divided by channels.
SharedAudio audioFromSamples(std::vector<int16_t> samples, int channels, int sampleRate) {
    if ((channels != 1 && channels != 2) || samples.size() < static_cast<size_t>(channels)) return nullptr;
    if (sampleRate < minRate || sampleRate > maxRate) return nullptr;
    auto audio = std::make_shared<DecodedAudio>();
    audio->channels = channels;
    audio->sampleRate = sampleRate;
    audio->frames = samples.size() / static_cast<size_t>(channels);
    audio->samples = std::move(samples);
    return audio;
}

// The format comes from the leading bytes only; a file starting with an ID3 tag goes to libFLAC,
// and WAVE is looked for at offset 8, after the RIFF size field.
SharedAudio decodeAudio(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr) return nullptr;
    if (startsWith(bytes, size, "fLaC") || startsWith(bytes, size, "ID3")) return decodeFlac(bytes, size);
    if (startsWith(bytes, size, "OggS")) return decodeVorbis(bytes, size);
    if (startsWith(bytes, size, "RIFF") && startsWith(bytes, size, "WAVE", 8)) return decodeWave(bytes, size);
    return nullptr;
}

}  // namespace tarvex::platform
