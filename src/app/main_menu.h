#pragma once

namespace tarvex {

struct Screen;

Screen mainMenu();

}  // namespace tarvex
