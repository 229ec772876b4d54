#pragma once

namespace tarvex {

struct Screen;

Screen learnSounds();

}  // namespace tarvex
