/*
 * Tests the sound device layer on the headless platform. decodeAudio turns WAV, FLAC and Vorbis
 * bytes into shared sample buffers, and createSound or createSoundFromImage wraps them in
 * handle-based sound objects. headless::advance and headless::renderAudio drive playback by a
 * virtual clock. The fixture resets the platform and the headless audio before each test, and the
 * audio again after it, so handles and mixer state never carry over between tests. The checks
 * cover decoding accuracy by RMS, rejection of incomplete files, parameter ranges, handle
 * lifetime, play, pause and loop timing, gapless loops and the output limiter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_fixtures.h"
#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

using namespace platform;
namespace fx = fixtures;

double rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
    return std::sqrt(sum / samples.size());
}

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        headless::resetAudio();
    }
    void TearDown() override { headless::resetAudio(); }
};

TEST_F(SoundDevice, DecodesEveryFormatFromItsBytes) {
    // The expected frame counts are half a second at each rate: 11025 frames at 22050 Hz and 22050
    // frames at 44100 Hz.
    const auto mono = fx::sine(22050, 1, 0.5, 441);
    const auto stereo = fx::sine(44100, 2, 0.5, 441);
    struct Case {
        const char* what;
        fx::Bytes bytes;
        int channels, rate;
        size_t frames;
    } cases[] = {
        {"wav 8-bit", fx::wav(mono, 1, 22050, 8), 1, 22050, 11025},
        {"wav 16-bit", fx::wav(stereo, 2, 44100, 16), 2, 44100, 22050},
        {"wav 24-bit", fx::wav(mono, 1, 22050, 24), 1, 22050, 11025},
        {"wav 32-bit", fx::wav(stereo, 2, 44100, 32), 2, 44100, 22050},
        {"wav float", fx::wav(mono, 1, 22050, 32, true), 1, 22050, 11025},
        {"flac 16-bit", fx::flac(stereo, 2, 44100), 2, 44100, 22050},
        {"flac 24-bit", fx::flac(mono, 1, 22050, 24), 1, 22050, 11025},
        {"vorbis stereo", fx::vorbis(stereo, 2, 44100), 2, 44100, 22050},
        {"vorbis mono", fx::vorbis(mono, 1, 22050), 1, 22050, 11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SharedAudio audio = decodeAudio(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->channels, c.channels);
        EXPECT_EQ(audio->sampleRate, c.rate);
        EXPECT_EQ(audio->frames, c.frames);
        // A 0.5 sine: scaling, sign or offset faults all move its RMS.
        EXPECT_NEAR(rms(audio->samples), 0.5 / std::sqrt(2.0), 0.01);
    }
}

// A file may hold more than one format chunk; the last before the data
// rules, its encoding too: a float format followed by an 8-bit one is read a
// byte per sample, never four.
TEST_F(SoundDevice, TheLastFormatChunkRulesTheData) {
    const fx::Bytes eightBit = fx::wav(fx::sine(22050, 1, 0.5, 441), 1, 22050, 8);
    const fx::Bytes floats = fx::wav(fx::sine(22050, 1, 0.5, 441), 1, 22050, 32, true);
    // The spliced file is the RIFF header from the 8-bit file, then the float file's format chunk,
    // then the 8-bit file's own format chunk and data. The 8-bit format is therefore the last one
    // before the data.
    fx::Bytes both(eightBit.begin(), eightBit.begin() + 12);
    both.insert(both.end(), floats.begin() + 12, floats.begin() + 36);  // the float file's format chunk
    both.insert(both.end(), eightBit.begin() + 12, eightBit.end());
    const SharedAudio audio = decodeAudio(both.data(), both.size());
    const SharedAudio alone = decodeAudio(eightBit.data(), eightBit.size());
    ASSERT_TRUE(audio);
    ASSERT_TRUE(alone);
    // Identical samples prove the earlier float format was ignored.
    EXPECT_EQ(audio->samples, alone->samples);
}

TEST_F(SoundDevice, BytesThatAreNoCompleteAudioFileGiveNoSound) {
    const auto tone = fx::sine(44100, 2, 0.5, 441);
    auto cut = [](fx::Bytes bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const fx::Bytes flacFile = fx::flac(tone, 2, 44100);
    const fx::Bytes oggFile = fx::vorbis(fx::sine(44100, 2, 3.0, 441), 2, 44100);  // many pages
    const fx::Bytes wavFile = fx::wav(tone, 2, 44100, 16);
    // This records the offset of the last "OggS" page marker, so cutting there drops exactly the
    // final page.
    size_t lastPage = 0;
    for (size_t i = 0; i + 4 <= oggFile.size(); ++i) {
        if (std::memcmp(oggFile.data() + i, "OggS", 4) == 0) lastPage = i;
    }
    fx::Bytes noise(4000);
    // A fixed byte pattern that no decoder recognises, the same on every run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    // A RIFF/WAVE header alone, with no format or data chunk.
    const std::string riffOnly = "RIFF\x04\0\0\0WAVE";
    struct Case {
        const char* what;
        fx::Bytes bytes;
    } cases[] = {
        {"flac cut in half", cut(flacFile, flacFile.size() / 2)},
        {"flac header only", cut(flacFile, 42)},
        {"ogg cut in half", cut(oggFile, oggFile.size() / 2)},
        {"ogg cut at its last page", cut(oggFile, lastPage)},
        {"wav cut in half", cut(wavFile, wavFile.size() / 2)},
        {"wav without data", fx::Bytes(riffOnly.begin(), riffOnly.end())},
        {"noise", noise},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each input must fail both as decoded audio and as a sound object, where a handle of 0
        // means failure.
        EXPECT_FALSE(decodeAudio(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(createSoundFromImage(c.bytes.data(), c.bytes.size()), 0u);
    }
}

TEST_F(SoundDevice, ObjectsStartNeutralAndRejectValuesOutOfRange) {
    const auto wavFile = fx::wav(fx::sine(44100, 1, 0.2, 441), 1, 44100, 16);
    const SoundHandle sound = createSoundFromImage(wavFile.data(), wavFile.size());
    ASSERT_NE(sound, 0u);
    // A new object is stopped, has no pan or attenuation, and plays at its file's own rate.
    EXPECT_EQ(soundState(sound), SoundState::Stopped);
    EXPECT_EQ(soundFrequency(sound), 44100);
    EXPECT_EQ(soundPan(sound), 0);
    EXPECT_EQ(soundAttenuation(sound), 0);

    // Each range is probed on both sides of its bounds: frequency 100 to 200000, pan -10000 to
    // 10000, attenuation -10000 to 0. A rejected value must leave the previous one in place.
    struct Case {
        bool (*set)(SoundHandle, int32_t);
        int32_t (*get)(SoundHandle);
        int32_t value;
        bool accepted;
    } cases[] = {
        {setSoundFrequency, soundFrequency, 99, false},        {setSoundFrequency, soundFrequency, 100, true},
        {setSoundFrequency, soundFrequency, 200000, true},     {setSoundFrequency, soundFrequency, 200001, false},
        {setSoundPan, soundPan, -10001, false},                {setSoundPan, soundPan, -10000, true},
        {setSoundPan, soundPan, 10000, true},                  {setSoundPan, soundPan, 10001, false},
        {setSoundAttenuation, soundAttenuation, 1, false},     {setSoundAttenuation, soundAttenuation, 0, true},
        {setSoundAttenuation, soundAttenuation, -10000, true}, {setSoundAttenuation, soundAttenuation, -10001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const int32_t before = c.get(sound);
        EXPECT_EQ(c.set(sound, c.value), c.accepted);
        EXPECT_EQ(c.get(sound), c.accepted ? c.value : before);
    }
    // A position equal to the sound's full length is rejected. A position inside it is accepted
    // and read back to within 0.05 ms.
    EXPECT_FALSE(setSoundPositionMs(sound, 200.0));  // the sound is 200 ms long
    EXPECT_TRUE(setSoundPositionMs(sound, 150.0));
    EXPECT_NEAR(soundPositionMs(sound), 150.0, 0.05);

    releaseSound(sound);
    // After release, the handle is invalid and every operation on it fails.
    EXPECT_FALSE(soundValid(sound));
    EXPECT_FALSE(playSoundObject(sound, true));
    EXPECT_FALSE(setSoundPan(sound, 0));
    // A new object may take the freed entry; the old handle stays dead.
    const SoundHandle next = createSoundFromImage(wavFile.data(), wavFile.size());
    // The new object may reuse the freed storage, but its handle must differ, so the stale handle
    // never reaches it.
    EXPECT_NE(next, sound);
    EXPECT_FALSE(soundValid(sound));
}

TEST_F(SoundDevice, ObjectsFollowTheVirtualClock) {
    // One second of constant mono samples at 44100 Hz.
    const SharedAudio audio = audioFromSamples(std::vector<int16_t>(44100, 1000), 1, 44100);  // one second
    const SoundHandle once = createSound(audio);
    const SoundHandle looped = createSound(audio);
    const SoundHandle fast = createSound(audio);
    const SoundHandle paused = createSound(audio);
    // 5 = this local reference plus one for each of the four objects, so no object made its own
    // copy.
    EXPECT_EQ(audio.use_count(), 5);  // one decoding shared by every object
    playSoundObject(once, false);
    playSoundObject(looped, true);
    // Twice the native rate plays the one-second sound in 500 ms. At 499 ms it is still playing,
    // and at 501 ms it has stopped with its position back at 0.
    setSoundFrequency(fast, 88200);
    playSoundObject(fast, false);
    playSoundObject(paused, false);
    headless::advance(400);
    EXPECT_TRUE(pauseSoundObject(paused));
    // Pausing an already paused object reports false.
    EXPECT_FALSE(pauseSoundObject(paused));
    headless::advance(99);
    EXPECT_EQ(soundState(fast), SoundState::Playing);
    headless::advance(2);
    EXPECT_EQ(soundState(fast), SoundState::Stopped);
    EXPECT_EQ(soundPositionMs(fast), 0.0);
    headless::advance(498);
    EXPECT_EQ(soundState(once), SoundState::Playing);
    // At 999 ms the one-shot is still playing, and 2 ms later it has reached its end.
    EXPECT_NEAR(soundPositionMs(once), 999.0, 0.05);
    headless::advance(2);
    EXPECT_EQ(soundState(once), SoundState::Stopped);
    headless::advance(500);
    EXPECT_EQ(soundState(looped), SoundState::Playing);
    // The looped sound wrapped at 1000 ms, so at 1501 ms it stands at 501 ms. The paused one has
    // held 400 ms since it was paused.
    EXPECT_NEAR(soundPositionMs(looped), 501.0, 0.05);
    EXPECT_EQ(soundState(paused), SoundState::Paused);
    EXPECT_NEAR(soundPositionMs(paused), 400.0, 0.05);
    EXPECT_TRUE(resumeSoundObject(paused));
    headless::advance(100);
    EXPECT_NEAR(soundPositionMs(paused), 500.0, 0.05);
    EXPECT_TRUE(stopSoundObject(looped));
    // Stopping resets the position to 0.
    EXPECT_EQ(soundPositionMs(looped), 0.0);
}

TEST_F(SoundDevice, LoopsWrapWithoutAGap) {
    // 100 periods of a 480 Hz cosine at 48 kHz, looped: the join must be as
    // smooth as the rest, including at a rate that is not the mixer's.
    std::vector<int16_t> samples(10000);
    // The cosine has a period of 100 samples, and the 10000 samples make exactly 100 periods, so
    // an exact loop join is continuous.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(16000 * std::cos(2 * M_PI * i / 100));
    const SoundHandle sound = createSound(audioFromSamples(samples, 1, 48000));
    for (int32_t hz : {48000, 44100, 96001}) {
        SCOPED_TRACE(hz);
        setSoundFrequency(sound, hz);
        setSoundPositionMs(sound, 200.0);
        playSoundObject(sound, true);
        const std::vector<float> out = headless::renderAudio(24000);
        // The largest step of a cosine with amplitude A and a period of 100 samples is A·2π/100,
        // with A scaled by 32768. Playing at hz instead of 48000 scales each output step by
        // hz/48000. A click or gap at the join would exceed this by more than 1 %.
        const double slope = 16000.0 / 32768.0 * 2 * M_PI / 100 * hz / 48000.0;
        double largest = 0;
        // Comparing samples two apart compares one channel across consecutive frames.
        for (size_t i = 2; i < out.size(); i += 2) largest = std::max(largest, double(std::fabs(out[i] - out[i - 2])));
        EXPECT_LE(largest, slope * 1.01);
        EXPECT_GE(largest, slope * 0.9);  // and there is a tone at all
    }
}

// The output stage: a quiet mix passes untouched; four full-scale tones at
// once come out at or below -1 dBFS, without a sample at full scale, and the
// gain comes back once they stop.
TEST_F(SoundDevice, OutputLimiterCatchesLoudMixesAndLeavesQuietOnesAlone) {
    std::vector<int16_t> samples(4800);
    // A full-scale sine with a 48-sample period; 4800 samples hold exactly 100 periods, so the
    // loop joins seamlessly.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(32767 * std::sin(2 * M_PI * i / 48));
    const SharedAudio tone = audioFromSamples(samples, 1, 48000);
    auto peakOf = [](const std::vector<float>& out) {
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        return peak;
    };
    const SoundHandle quiet = createSound(tone);
    // -1200 is -12 dB, which gives a peak of 10^(-12/20) ≈ 0.251. That is well under the ceiling,
    // so the limiter must leave it untouched.
    setSoundAttenuation(quiet, -1200);
    playSoundObject(quiet, true);
    EXPECT_NEAR(peakOf(headless::renderAudio(4800)), std::pow(10.0, -12.0 / 20.0), 0.002);

    std::vector<SoundHandle> loud;
    // Four full-scale tones plus the quiet one sum far above full scale.
    for (int i = 0; i < 4; ++i) {
        loud.push_back(createSound(tone));
        playSoundObject(loud.back(), true);
    }
    const std::vector<float> limited = headless::renderAudio(48000);
    // The peak must not pass the ceiling, yet must come within 5 % of it, so the limiter reduces
    // gain rather than silencing the mix.
    EXPECT_LE(peakOf(limited), audio::outputCeiling + 1e-6f);
    EXPECT_GT(peakOf(limited), audio::outputCeiling * 0.95f);

    for (SoundHandle sound : loud) stopSoundObject(sound);
    // After a second with only the quiet tone left, the next block must be back at the unlimited
    // -12 dB peak.
    headless::renderAudio(48000);  // the gain recovers within a second
    EXPECT_NEAR(peakOf(headless::renderAudio(4800)), std::pow(10.0, -12.0 / 20.0), 0.002);
}

}  // namespace
}  // namespace tarvex
