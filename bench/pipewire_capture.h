#pragma once
// What reaches a PipeWire sink, timed by the server's own graph clock: a
// capture stream on the sink's monitor hands over each cycle's samples with
// the cycle's start (pw_time.now, CLOCK_MONOTONIC). The monitor path adds a
// fixed delay of its own; calibrate() measures it with a click from a
// playback stream that runs in the graph's real-time cycle (its data reaches
// the sink in the cycle it was written in), so that sinkSeconds() turns a
// captured frame into the moment it reached the sink.
//
// Used by bench_latency only; it links libpipewire itself.
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace tarvex::bench {

constexpr int captureRate = 48000;

// The samples captured so far (interleaved stereo) and, for each cycle, the
// first frame it brought and the cycle's start in seconds.
struct Capture {
    std::mutex lock;
    std::vector<float> samples;
    std::vector<std::pair<size_t, double>> cycles;
    int monitorDelayCycles = 0;  // from calibrate()
};

// A stream of the benchmark's own on a thread loop.
struct BenchStream {
    pw_thread_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
};

inline double cycleSeconds(pw_stream* stream) {
    pw_time time{};
    pw_stream_get_time_n(stream, &time, sizeof time);
    return static_cast<double>(time.now) / 1e9;
}

inline const spa_pod* stereoFormat(spa_pod_builder& builder) {
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.rate = captureRate;
    format.channels = 2;
    format.position[0] = SPA_AUDIO_CHANNEL_FL;
    format.position[1] = SPA_AUDIO_CHANNEL_FR;
    return spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format);
}

// Starts a stream (capture from the monitor of sink, or playback to it) whose
// process callback is process(stream, data).
inline bool startStream(BenchStream& bench, const std::string& sink, bool capture, int latencyFrames,
                        const pw_stream_events* events, void* data) {
    static const bool initialised = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;
    bench.loop = pw_thread_loop_new(capture ? "bench-capture" : "bench-click", nullptr);
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY,
                                             capture ? "Capture" : "Playback", PW_KEY_TARGET_OBJECT, sink.c_str(),
                                             nullptr);
    if (capture) pw_properties_set(props, PW_KEY_STREAM_CAPTURE_SINK, "true");
    if (latencyFrames > 0) pw_properties_setf(props, PW_KEY_NODE_LATENCY, "%d/%d", latencyFrames, captureRate);
    bench.stream = pw_stream_new_simple(pw_thread_loop_get_loop(bench.loop), capture ? "bench capture" : "bench click",
                                        props, events, data);
    uint8_t space[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    const spa_pod* params[] = {stereoFormat(builder)};
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(bench.stream, capture ? PW_DIRECTION_INPUT : PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params,
                          1) < 0) {
        return false;
    }
    return pw_thread_loop_start(bench.loop) == 0;
}

inline void stopStream(BenchStream& bench) {
    if (bench.loop == nullptr) return;
    pw_thread_loop_stop(bench.loop);
    pw_stream_destroy(bench.stream);
    pw_thread_loop_destroy(bench.loop);
    bench = BenchStream{};
}

// The capture of a sink's monitor into capture.
struct SinkRecorder {
    BenchStream bench;
    Capture* capture = nullptr;

    static void process(void* data) {
        auto* self = static_cast<SinkRecorder*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->bench.stream);
        if (buffer == nullptr) return;
        const spa_data& d = buffer->buffer->datas[0];
        if (d.data != nullptr && d.chunk->size > 0) {
            const auto* samples = reinterpret_cast<const float*>(static_cast<const uint8_t*>(d.data) + d.chunk->offset);
            const size_t count = d.chunk->size / sizeof(float);
            const double at = cycleSeconds(self->bench.stream);
            std::lock_guard guard(self->capture->lock);
            self->capture->cycles.emplace_back(self->capture->samples.size() / 2, at);
            self->capture->samples.insert(self->capture->samples.end(), samples, samples + count);
        }
        pw_stream_queue_buffer(self->bench.stream, buffer);
    }

    bool start(const std::string& sink, Capture& into) {
        static const pw_stream_events events = {.version = PW_VERSION_STREAM_EVENTS, .process = process};
        capture = &into;
        return startStream(bench, sink, true, 0, &events, this);
    }
    void stop() { stopStream(bench); }
};

// The capture's cycle holding a frame; cycles.size() before the first.
inline size_t cycleOf(const Capture& capture, size_t frame) {
    auto after = std::upper_bound(capture.cycles.begin(), capture.cycles.end(), frame,
                                  [](size_t f, const auto& cycle) { return f < cycle.first; });
    if (after == capture.cycles.begin()) return capture.cycles.size();
    return static_cast<size_t>(after - capture.cycles.begin()) - 1;
}

// The moment a captured frame reached the sink: the monitor path holds each
// cycle's samples back by whole cycles, so the frame left the sink as many
// cycle lengths before the cycle that brought it started, at the same place
// in its cycle. (Counted in lengths, not in the cycles captured: a capture
// that missed a cycle on a busy machine must not move the ones after it.)
inline double sinkSeconds(Capture& capture, size_t frame) {
    std::lock_guard guard(capture.lock);
    const size_t cycle = cycleOf(capture, frame);
    if (cycle >= capture.cycles.size()) return NAN;
    const size_t start = capture.cycles[cycle].first;
    const size_t end = cycle + 1 < capture.cycles.size() ? capture.cycles[cycle + 1].first : capture.samples.size() / 2;
    const double length = static_cast<double>(end - start) / captureRate;
    const double offset = static_cast<double>(frame - start) / captureRate;
    return capture.cycles[cycle].second - capture.monitorDelayCycles * length + offset;
}

// Clicks (one loud frame at the start of a cycle, every 40 cycles) from a
// real-time playback stream, each stamped with its cycle's start.
struct Clicker {
    BenchStream bench;
    std::atomic<int> cyclesLeft{0};
    std::mutex lock;
    std::vector<double> clickSeconds;

    static void process(void* data) {
        auto* self = static_cast<Clicker*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->bench.stream);
        if (buffer == nullptr) return;
        spa_data& d = buffer->buffer->datas[0];
        uint32_t frames = d.maxsize / (2 * sizeof(float));
        if (buffer->requested != 0) frames = std::min<uint32_t>(frames, static_cast<uint32_t>(buffer->requested));
        auto* samples = static_cast<float*>(d.data);
        std::fill(samples, samples + 2 * frames, 0.0f);
        const int left = self->cyclesLeft.fetch_sub(1);
        if (left > 0 && left % 40 == 0) {
            samples[0] = samples[1] = 0.9f;
            std::lock_guard guard(self->lock);
            self->clickSeconds.push_back(cycleSeconds(self->bench.stream));
        }
        d.chunk->offset = 0;
        d.chunk->stride = 2 * sizeof(float);
        d.chunk->size = frames * 2 * sizeof(float);
        pw_stream_queue_buffer(self->bench.stream, buffer);
    }
};

// Measures the monitor path's delay on the sink with clicks at the given
// period: the median count of cycle lengths from the cycle a click was
// written in to the one that brought it. False when no click came
// through. The capture starts afresh afterwards.
inline bool calibrate(const std::string& sink, int periodFrames, Capture& capture) {
    static const pw_stream_events events = {.version = PW_VERSION_STREAM_EVENTS, .process = Clicker::process};
    Clicker clicker;
    clicker.cyclesLeft = 40 * 12;
    if (!startStream(clicker.bench, sink, false, periodFrames, &events, &clicker)) return false;
    const useconds_t cycleUs = static_cast<useconds_t>(1e6 * periodFrames / captureRate);
    for (int i = 0; i < 40 * 14 && clicker.cyclesLeft > -40; ++i) usleep(cycleUs);
    stopStream(clicker.bench);
    std::vector<int> delays;
    std::lock_guard guard(capture.lock);
    const std::vector<float>& s = capture.samples;
    for (size_t frame = 0; frame < s.size() / 2; ++frame) {
        if (s[2 * frame] < 0.5f) continue;
        const size_t heardIn = cycleOf(capture, frame);
        if (heardIn >= capture.cycles.size()) continue;
        const double heard = capture.cycles[heardIn].second;
        // The click this one is: the latest that went out by then.
        double clicked = NAN;
        for (double at : clicker.clickSeconds) {
            if (at <= heard + 1e-4) clicked = at;
        }
        if (std::isnan(clicked)) continue;
        const size_t end = heardIn + 1 < capture.cycles.size() ? capture.cycles[heardIn + 1].first : s.size() / 2;
        const double length = static_cast<double>(end - capture.cycles[heardIn].first) / captureRate;
        delays.push_back(static_cast<int>(std::lround((heard - clicked) / length)));
    }
    if (delays.empty()) return false;
    std::sort(delays.begin(), delays.end());
    capture.monitorDelayCycles = delays[delays.size() / 2];
    capture.samples.clear();
    capture.cycles.clear();
    return true;
}

}  // namespace tarvex::bench
