#pragma once
#include <cstdint>

namespace tarvex {

// Flight: take-off, bounce, the vertical steps, touch-down and the landing
// sequence; the ramp series and the power trip it leads to on a bike with the
// nitro kit.

// From settleBike: a ramp under the bike launches, bounces or crashes it.
void rampContact();
// From settleBike: the bike flew past a ramp's last square.
void rampClearing();

// A take-off from the ground, or a bounce off a ramp met in the air.
enum class Launch : int32_t { FromGround = 0, OffRampInAir = 1 };
void launchBike(Launch how);
void touchDown();

// updateBike stage 6 (one square up or down, for the bike or the wreck) and
// stage 7 (the wheels coming down one by one after a crooked landing).
void verticalStep();
void landingStep();

// Key step: lean every 90 ms while in the air.
void tiltKeys(bool rightHeld, bool leftHeld);

// Race loop: the power trip's pulses, then the series time-out.
void powerTripPulse();
void seriesTimeout();
void failPowerTrip();

}  // namespace tarvex
