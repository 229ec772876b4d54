#pragma once
// What reaches a PulseAudio sink, timed by the server's own account: a record
// stream on the sink's monitor, whose latency (pa_stream_get_latency: from a
// sample leaving the sink to the benchmark reading it, by the server's timing
// reports) places each chunk read at the moment it left the sink. Fills the
// same record as the PipeWire capture (bench/pipewire_capture.h), its times
// already at the sink.
//
// Used by bench_latency only; it links libpulse itself.
#include <pulse/pulseaudio.h>
#include <time.h>

#include <string>

#include "pipewire_capture.h"

namespace tarvex::bench {

struct PulseRecorder {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    Capture* capture = nullptr;
    std::string source;

    static double now() {
        timespec at{};
        clock_gettime(CLOCK_MONOTONIC, &at);
        return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
    }

    static void readable(pa_stream* stream, size_t, void* data) {
        auto* self = static_cast<PulseRecorder*>(data);
        pa_usec_t latency = 0;
        int negative = 0;
        const bool timed = pa_stream_get_latency(stream, &latency, &negative) == 0;
        double at = now() - (negative ? -1.0 : 1.0) * static_cast<double>(latency) / 1e6;
        while (pa_stream_readable_size(stream) > 0) {
            const void* bytes = nullptr;
            size_t length = 0;
            if (pa_stream_peek(stream, &bytes, &length) < 0) return;
            if (bytes != nullptr && timed) {
                const auto* samples = static_cast<const float*>(bytes);
                const size_t count = length / sizeof(float);
                std::lock_guard guard(self->capture->lock);
                self->capture->cycles.emplace_back(self->capture->samples.size() / 2, at);
                self->capture->samples.insert(self->capture->samples.end(), samples, samples + count);
            }
            at += static_cast<double>(length / (2 * sizeof(float))) / captureRate;
            pa_stream_drop(stream);
        }
    }

    static void contextState(pa_context* context, void* data) {
        auto* self = static_cast<PulseRecorder*>(data);
        if (pa_context_get_state(context) != PA_CONTEXT_READY) {
            pa_threaded_mainloop_signal(self->loop, 0);
            return;
        }
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(captureRate), 2};
        self->stream = pa_stream_new(context, "bench capture", &spec, nullptr);
        pa_stream_set_read_callback(self->stream, readable, self);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = 64 * 2 * sizeof(float);  // 1.3 ms chunks
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE);
        pa_stream_connect_record(self->stream, self->source.c_str(), &attr, flags);
        pa_threaded_mainloop_signal(self->loop, 0);
    }

    bool start(const std::string& sink, Capture& into) {
        capture = &into;
        source = sink + ".monitor";
        loop = pa_threaded_mainloop_new();
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "bench capture");
        pa_context_set_state_callback(context, contextState, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) return false;
        pa_threaded_mainloop_lock(loop);
        pa_threaded_mainloop_start(loop);
        while (stream == nullptr && PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            pa_threaded_mainloop_wait(loop);
        }
        pa_threaded_mainloop_unlock(loop);
        return stream != nullptr;
    }

    void stop() {
        if (loop == nullptr) return;
        pa_threaded_mainloop_stop(loop);
        if (stream != nullptr) pa_stream_unref(stream);
        pa_context_disconnect(context);
        pa_context_unref(context);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }
};

}  // namespace tarvex::bench
