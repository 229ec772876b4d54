#pragma once

namespace tarvex {

struct Screen;

// The learn-the-sounds screen. With the extra announcements setting on it
// comes back to the item just explained, and its "more sounds" item opens a
// second list (the screen's text "more") of every other sound a race plays.
Screen learnSounds(const Screen& at);

}  // namespace tarvex
