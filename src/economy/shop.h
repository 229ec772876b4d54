#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

struct Screen;

// The shop: first is 1 when entered from the main menu; category "" opens the
// category menu, "upgrade", "bike" or "wep" a list of items.
Screen shop(int32_t first, const std::string& category);
Screen hangar();

}  // namespace tarvex
