#pragma once
// What the sound outputs of the SDL platform share: SDL's own backends
// (sdl_audio.cpp) and the game's own PipeWire stream (pipewire_output.cpp).
// Each opens at a period size (audio/output_period.h), pulls the mix through
// feedMix on its audio thread once started, and closes; sdl_audio.cpp picks
// the output, moves it between sizes and owns the underrun watch.
#include <chrono>

namespace tarvex::platform::sdl {

// How long an output may take to open before the game gives it up and tries
// the next: a server that accepts a stream but never starts it (a PipeWire
// without an output device) would otherwise hold start-up for ever. A busy
// machine may take most of a second to start a stream that will play.
constexpr auto outputOpenLimit = std::chrono::milliseconds(1500);

// Renders frames of the mix (interleaved stereo floats) into out, and times
// the call for the underrun watch. Called on the output's audio thread.
void feedMix(float* out, int frames);

// The game's own PipeWire stream: the real-time process flag makes what is
// mixed in a cycle of PipeWire's graph reach the sink in that same cycle.
// libpipewire is loaded at run time, so the game starts without it.
//
// Opens the stream asking for periods of frames (node.latency at the mixer's
// rate) and waits, at most outputOpenLimit, for the graph's first request:
// answers the frames it asks for each time (the graph's choice may differ),
// or -1 when the stream cannot play (no library, no server, no output device,
// never started). Until startPipeWire it plays silence.
int openPipeWire(int frames);
// True after a failed openPipeWire that reached a PipeWire server: SDL's
// PipeWire backend would wait on that same server for ever.
bool pipeWireServerUnusable();
void startPipeWire();
void closePipeWire();

}  // namespace tarvex::platform::sdl
