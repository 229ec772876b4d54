// The game's own PipeWire output: one playback stream whose process callback
// renders the mix straight into the buffer PipeWire hands it, in the graph
// cycle that asks for it (the real-time process flag). Through SDL's PipeWire
// backend the same mix reaches the sink one whole cycle later.
//
// libpipewire is loaded with dlopen; its headers only describe the calls and
// the inline helpers (the format description, the core's and the registry's
// method tables), so a machine without the library loses only this output.
#include <dlfcn.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "audio/sound_device.h"
#include "platform/sdl/audio_output.h"

namespace tarvex::platform::sdl {
namespace {

// The calls of libpipewire-0.3 the output makes, looked up once.
struct Library {
    // Set on the first call of loadLibrary, so dlopen and the lookups run at most once; later
    // calls answer the first result from loaded.
    bool tried = false;
    bool loaded = false;
    // These pointers are set only by loadLibrary and may be called only once loaded is true.
    decltype(&pw_init) init;
    decltype(&pw_thread_loop_new) loopNew;
    decltype(&pw_thread_loop_get_loop) loopGetLoop;
    decltype(&pw_thread_loop_start) loopStart;
    decltype(&pw_thread_loop_stop) loopStop;
    decltype(&pw_thread_loop_destroy) loopDestroy;
    decltype(&pw_thread_loop_lock) loopLock;
    decltype(&pw_thread_loop_unlock) loopUnlock;
    decltype(&pw_context_new) contextNew;
    decltype(&pw_context_connect) contextConnect;
    decltype(&pw_context_destroy) contextDestroy;
    decltype(&pw_core_disconnect) coreDisconnect;
    decltype(&pw_proxy_destroy) proxyDestroy;
    decltype(&pw_properties_new) propertiesNew;
    decltype(&pw_stream_new) streamNew;
    decltype(&pw_stream_add_listener) streamAddListener;
    decltype(&pw_stream_connect) streamConnect;
    decltype(&pw_stream_destroy) streamDestroy;
    decltype(&pw_stream_dequeue_buffer) dequeue;
    decltype(&pw_stream_queue_buffer) queue;
};
Library pw;

// Casts the address dlsym finds to the exact pointer type of the call; false when the library has
// no such name.
template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool loadLibrary() {
    if (pw.tried) return pw.loaded;
    pw.tried = true;
    void* library = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    // The && chain stops at the first missing name, so loaded is true only when every call below
    // was found; one missing call leaves the whole output unavailable and openPipeWire answers -1.
    pw.loaded = lookUp(library, "pw_init", pw.init) && lookUp(library, "pw_thread_loop_new", pw.loopNew) &&
                lookUp(library, "pw_thread_loop_get_loop", pw.loopGetLoop) &&
                lookUp(library, "pw_thread_loop_start", pw.loopStart) &&
                lookUp(library, "pw_thread_loop_stop", pw.loopStop) &&
                lookUp(library, "pw_thread_loop_destroy", pw.loopDestroy) &&
                lookUp(library, "pw_thread_loop_lock", pw.loopLock) &&
                lookUp(library, "pw_thread_loop_unlock", pw.loopUnlock) &&
                lookUp(library, "pw_context_new", pw.contextNew) &&
                lookUp(library, "pw_context_connect", pw.contextConnect) &&
                lookUp(library, "pw_context_destroy", pw.contextDestroy) &&
                lookUp(library, "pw_core_disconnect", pw.coreDisconnect) &&
                lookUp(library, "pw_proxy_destroy", pw.proxyDestroy) &&
                lookUp(library, "pw_properties_new", pw.propertiesNew) &&
                lookUp(library, "pw_stream_new", pw.streamNew) &&
                lookUp(library, "pw_stream_add_listener", pw.streamAddListener) &&
                lookUp(library, "pw_stream_connect", pw.streamConnect) &&
                lookUp(library, "pw_stream_destroy", pw.streamDestroy) &&
                lookUp(library, "pw_stream_dequeue_buffer", pw.dequeue) &&
                lookUp(library, "pw_stream_queue_buffer", pw.queue);
    // pw_init runs once, and only when every call is there.
    if (pw.loaded) pw.init(nullptr, nullptr);
    return pw.loaded;
}

// The open stream and what its callbacks tell the opening thread. The
// callbacks run on PipeWire's threads; the opening thread waits on `changed`.
struct Output {
    // Built in order by openPipeWire, serverHasSink and connectStream; closePipeWire takes them
    // down in reverse and nulls them, and each step there checks for null, so a half-built output
    // closes the same way.
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    pw_stream* stream = nullptr;
    // Each hook ties a listener to its object; closePipeWire removes it before the object is
    // destroyed.
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook streamListener{};
    // The sequence number of the one sync sent after the registry was asked for; the core's done
    // with this number means the initial announcements have all arrived.
    int syncSeq = 0;

    // Guards the four fields below and pairs with changed; tell writes them, waitFor reads them.
    std::mutex lock;
    std::condition_variable changed;
    bool listed = false;    // every object of the server was announced
    bool sinkSeen = false;  // one of them is an output device
    bool failed = false;    // the connection or the stream broke
    int firstFrames = 0;    // the frames of the graph's first request

    // Atomic because onProcess reads it on the real-time thread without taking the mutex.
    std::atomic<bool> playing{false};
};
// A single instance, so at most one stream is open at a time.
Output output;
bool serverUnusable = false;

// Changes state under the mutex, then wakes the waiter after the mutex is released.
void tell(const std::function<void()>& change) {
    {
        std::lock_guard guard(output.lock);
        change();
    }
    output.changed.notify_all();
}

// Only node objects whose media class is exactly Audio/Sink count as an output device; any other
// object, or one without properties, is ignored.
void onGlobal(void*, uint32_t, uint32_t, const char* type, uint32_t, const spa_dict* props) {
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || props == nullptr) return;
    const char* mediaClass = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
    if (mediaClass != nullptr && std::strcmp(mediaClass, "Audio/Sink") == 0) tell([] { output.sinkSeen = true; });
}
const pw_registry_events registryEvents = {.version = PW_VERSION_REGISTRY_EVENTS, .global = onGlobal};

// Other done replies are ignored; only the answer to this output's own sync marks the listing
// complete.
void onCoreDone(void*, uint32_t id, int seq) {
    if (id == PW_ID_CORE && seq == output.syncSeq) tell([] { output.listed = true; });
}
// Only errors on the core object itself mark the connection broken.
void onCoreError(void*, uint32_t id, int, int, const char*) {
    if (id == PW_ID_CORE) tell([] { output.failed = true; });
}
const pw_core_events coreEvents = {.version = PW_VERSION_CORE_EVENTS, .done = onCoreDone, .error = onCoreError};

// Either state ends any wait at once through failed.
void onStreamState(void*, pw_stream_state, pw_stream_state state, const char*) {
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) tell([] { output.failed = true; });
}

// Runs each graph cycle. Before startPipeWire it writes silence and notes the first request's
// size, which ends openPipeWire's wait; afterwards it renders the mix.
void onProcess(void*) {
    pw_buffer* buffer = pw.dequeue(output.stream);
    if (buffer == nullptr) return;
    // Only the first data block is filled: the stream carries one interleaved block.
    spa_data& data = buffer->buffer->datas[0];
    constexpr uint32_t stride = sizeof(float) * mixChannels;
    if (data.data != nullptr) {
        // The frame count is the buffer's room, cut to what the graph asked for: a maxsize of 4096
        // bytes at 8 bytes a frame gives 512, and a request of 128 makes it 128.
        uint32_t frames = data.maxsize / stride;
        if (buffer->requested != 0) frames = std::min<uint32_t>(frames, static_cast<uint32_t>(buffer->requested));
        auto* samples = static_cast<float*>(data.data);
        if (output.playing) {
            feedMix(samples, static_cast<int>(frames));
        } else {
            std::memset(samples, 0, frames * stride);
            if (output.firstFrames == 0) tell([frames] { output.firstFrames = static_cast<int>(frames); });
        }
        // The chunk tells PipeWire how many bytes of the block now hold samples.
        data.chunk->offset = 0;
        data.chunk->stride = stride;
        data.chunk->size = frames * stride;
    }
    // The buffer goes back even when it had no memory, so the stream keeps it in circulation.
    pw.queue(output.stream, buffer);
}
const pw_stream_events streamEvents = {
    .version = PW_VERSION_STREAM_EVENTS, .state_changed = onStreamState, .process = onProcess};

// Waits, at most until deadline, for done() to hold or the connection to
// break; true when done() holds.
template <typename Clock>
bool waitFor(std::chrono::time_point<Clock> deadline, bool (*done)()) {
    // The predicate also wakes on failed, so a broken connection ends the wait before the
    // deadline.
    std::unique_lock guard(output.lock);
    output.changed.wait_until(guard, deadline, [done] { return done() || output.failed; });
    // Checked again after waking: a failure answers false even when done() holds as well.
    return done() && !output.failed;
}

// Connects to the server and lists its objects: false when there is no
// server, or no output device to play to (the stream would never start).
template <typename Clock>
bool serverHasSink(std::chrono::time_point<Clock> deadline) {
    // Listeners are added under the loop's lock so no callback runs on the loop thread before they
    // are all set up.
    pw.loopLock(output.loop);
    output.core = pw.contextConnect(output.context, nullptr, 0);
    if (output.core != nullptr) {
        pw_core_add_listener(output.core, &output.coreListener, &coreEvents, nullptr);
        output.registry = pw_core_get_registry(output.core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(output.registry, &output.registryListener, &registryEvents, nullptr);
        // Sent after the registry listener is added, so its done reply follows the registry's
        // announcements.
        output.syncSeq = pw_core_sync(output.core, PW_ID_CORE, 0);
    }
    pw.loopUnlock(output.loop);
    if (output.core == nullptr) return false;
    // openPipeWire clears this only on success, so any failure past this point leaves
    // pipeWireServerUnusable true and sdl_audio.cpp skips SDL's PipeWire backend.
    serverUnusable = true;  // from here on the server answers
    // False when the listing did not finish by the deadline or the connection broke.
    if (!waitFor(deadline, [] { return output.listed; })) return false;
    std::lock_guard guard(output.lock);
    if (!output.sinkSeen) std::fprintf(stderr, "tarvex: PipeWire runs but has no output device.\n");
    return output.sinkSeen;
}

void connectStream(int frames) {
    // node.latency as frames over rate: 128 frames at 48000 Hz gives "128/48000".
    const std::string latency = std::to_string(frames) + "/" + std::to_string(mixRate);
    pw_properties* props =
        pw.propertiesNew(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Game",
                         PW_KEY_APP_NAME, "Tarvex", PW_KEY_NODE_NAME, "tarvex", PW_KEY_NODE_DESCRIPTION, "Tarvex",
                         PW_KEY_NODE_LATENCY, latency.c_str(), nullptr);
    // The format description is built in this stack space and passed to streamConnect within this
    // call.
    uint8_t podSpace[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podSpace, sizeof podSpace);
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.rate = mixRate;
    format.channels = mixChannels;
    format.position[0] = SPA_AUDIO_CHANNEL_FL;
    format.position[1] = SPA_AUDIO_CHANNEL_FR;
    // The only format offered: 32-bit floats at the mixer's rate and channel count, front left and
    // front right.
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    pw.loopLock(output.loop);
    output.stream = pw.streamNew(output.core, "Tarvex", props);
    if (output.stream != nullptr) {
        pw.streamAddListener(output.stream, &output.streamListener, &streamEvents, nullptr);
        // Autoconnect to a sink, buffers mapped so data.data is directly writable, and onProcess
        // run on PipeWire's real-time thread.
        const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                        PW_STREAM_FLAG_RT_PROCESS);
        if (pw.streamConnect(output.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
            output.failed = true;
        }
    } else {
        output.failed = true;
    }
    pw.loopUnlock(output.loop);
}

}  // namespace

// Loads the library, starts the loop thread, checks for a sink, connects the stream and waits for
// the first request; every failure closes what was built and answers -1.
int openPipeWire(int frames) {
    if (!loadLibrary()) return -1;
    // One deadline covers both waits, so the whole open takes at most outputOpenLimit.
    const auto deadline = std::chrono::steady_clock::now() + outputOpenLimit;
    serverUnusable = false;
    output.loop = pw.loopNew("tarvex-sound", nullptr);
    if (output.loop == nullptr) return -1;
    output.context = pw.contextNew(pw.loopGetLoop(output.loop), nullptr, 0);
    if (output.context == nullptr || pw.loopStart(output.loop) < 0) {
        closePipeWire();
        return -1;
    }
    if (serverHasSink(deadline)) {
        connectStream(frames);
        // onProcess sets firstFrames while still writing silence, so the frames answered are the
        // graph's own size, not necessarily the one asked for.
        if (waitFor(deadline, [] { return output.firstFrames != 0; })) {
            serverUnusable = false;
            return output.firstFrames;
        }
        std::fprintf(stderr, "tarvex: PipeWire did not start the game's stream within %lld ms.\n",
                     static_cast<long long>(outputOpenLimit.count()));
    }
    closePipeWire();
    return -1;
}

bool pipeWireServerUnusable() { return serverUnusable; }

// onProcess sees this from its next cycle on and renders the mix instead of silence.
void startPipeWire() { output.playing = true; }

// Hooks are removed and objects destroyed under the loop's lock so no callback runs during
// teardown; the loop thread stops before the context and loop are destroyed.
void closePipeWire() {
    if (output.loop != nullptr) {
        pw.loopLock(output.loop);
        if (output.stream != nullptr) {
            spa_hook_remove(&output.streamListener);
            pw.streamDestroy(output.stream);
        }
        if (output.registry != nullptr) {
            spa_hook_remove(&output.registryListener);
            pw.proxyDestroy(reinterpret_cast<pw_proxy*>(output.registry));
        }
        if (output.core != nullptr) {
            spa_hook_remove(&output.coreListener);
            pw.coreDisconnect(output.core);
        }
        pw.loopUnlock(output.loop);
        pw.loopStop(output.loop);
        if (output.context != nullptr) pw.contextDestroy(output.context);
        pw.loopDestroy(output.loop);
    }
    output.loop = nullptr;
    output.context = nullptr;
    output.core = nullptr;
    output.registry = nullptr;
    output.stream = nullptr;
    output.coreListener = output.registryListener = output.streamListener = spa_hook{};
    // Cleared so a later openPipeWire again plays silence until startPipeWire.
    output.playing = false;
    // The flags waitFor reads are reset under the mutex, ready for the next open.
    std::lock_guard guard(output.lock);
    output.listed = output.sinkSeen = output.failed = false;
    output.firstFrames = 0;
}

}  // namespace tarvex::platform::sdl
