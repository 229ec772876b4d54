#include "ui/menu.h"

#include <optional>
#include <string>

#include "audio/sound_pool.h"
#include "core/random.h"
#include "core/text.h"
#include "platform/clock.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/music_volume.h"
#include "ui/speech.h"

namespace tarvex {

MenuState menuState;

namespace {

// Menus and their music live on the interface pool.
constexpr int32_t fadeSteps = 45;
constexpr int32_t pageJump = 21;  // items skipped by Page Up and Page Down

// The letter search reads the US layout by physical position. The last
// entry, code 96, is an extra key some keyboards report beside the grave key.
struct TypedKey {
    int code;
    const char* plain;
    const char* shifted;
};
constexpr TypedKey typedKeys[] = {
    {key::Grave, "`", "~"},       {key::D1, "1", "!"},           {key::D2, "2", "@"},
    {key::D3, "3", "#"},          {key::D4, "4", "$"},           {key::D5, "5", "%"},
    {key::D6, "6", "^"},          {key::D7, "7", "&"},           {key::D8, "8", "*"},
    {key::D9, "9", "("},          {key::D0, "0", ")"},           {key::Minus, "-", "_"},
    {key::Equals, "=", "+"},      {key::Q, "q", "Q"},            {key::W, "w", "W"},
    {key::E, "e", "E"},           {key::R, "r", "R"},            {key::T, "t", "T"},
    {key::Y, "y", "Y"},           {key::U, "u", "U"},            {key::I, "i", "I"},
    {key::O, "o", "O"},           {key::P, "p", "P"},            {key::LeftBracket, "[", "{"},
    {key::RightBracket, "]", "}"}, {key::A, "a", "A"},           {key::S, "s", "S"},
    {key::D, "d", "D"},           {key::F, "f", "F"},            {key::G, "g", "G"},
    {key::H, "h", "H"},           {key::J, "j", "J"},            {key::K, "k", "K"},
    {key::L, "l", "L"},           {key::Semicolon, ";", ":"},    {key::Apostrophe, "'", "\""},
    {key::Backslash, "\\", "|"},  {key::Z, "z", "Z"},            {key::X, "x", "X"},
    {key::C, "c", "C"},           {key::V, "v", "V"},            {key::B, "b", "B"},
    {key::N, "n", "N"},           {key::M, "m", "M"},            {key::Comma, ",", "<"},
    {key::Period, ".", ">"},      {key::Slash, "/", "?"},        {key::Space, " ", " "},
    {96, "~", ":"},
};

int32_t nowMs() { return platform::clockMs(); }

void playInterfaceSound(const std::string& name) {
    if (!name.empty()) playSound(interfacePool, name, {.group = SoundGroup::Interface});
}

// Lengths count UTF-16 code units, so the rest time before a description
// does not depend on how the text is stored.
int32_t utf16Length(const std::string& text) {
    int32_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte forms are surrogate pairs
    }
    return units;
}

bool startsWithIgnoreCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

void playMoveSound(const std::string& moveSound) {
    if (moveSound.empty()) return;
    if (menuState.randomMoveSound == 0) {
        playInterfaceSound(moveSound);
    } else {
        playInterfaceSound(moveSound + std::to_string(random(1, menuState.randomMoveCount)) + ".flac");
    }
}

void announceCurrentItem() {
    const MenuItem& item = menuState.items[menuState.currentIndex];
    // In item-sound mode the name still comes with the sound, so the player
    // knows which one is about to be chosen.
    speak(item.label);
    if (menuState.itemSoundMode != 0) {
        stopSound(interfacePool, menuState.itemSound);
        menuState.itemSound = playSound(interfacePool, item.id, {.group = SoundGroup::Interface});
    }
    menuState.lastMoveTime = nowMs();
}

// Moving past an end repeats the end item and its sounds (every menu of the
// game is run without wrapping).
void moveTo(int32_t index, const MenuOptions& options) {
    menuState.currentIndex = index;
    if (menuState.currentIndex > menuState.lastIndex) {
        if (options.wrap) {
            menuState.currentIndex = 0;
            playInterfaceSound(options.wrapSound);
        } else {
            menuState.currentIndex = menuState.lastIndex;
        }
    } else if (menuState.currentIndex < 0) {
        if (options.wrap) {
            menuState.currentIndex = menuState.lastIndex;
            playInterfaceSound(options.wrapSound);
        } else {
            menuState.currentIndex = 0;
        }
    }
    announceCurrentItem();
    playMoveSound(options.moveSound);
}

// Lowers the music one decibel per fade step over 45 steps, then stops it.
void fadeOutMusic() {
    int32_t last = nowMs();
    for (int32_t k = 0; k < fadeSteps; ++k) {
        while (nowMs() - last < menuState.fadeStep) pollEvents();
        last = nowMs();
        setSoundParams(interfacePool, menuState.musicSound, 0, static_cast<float>(musicVolume() - k), 100);
    }
    stopSound(interfacePool, menuState.musicSound);
}

bool musicPlaying() { return isSoundPlaying(interfacePool, menuState.musicSound) == 1; }

// One arrow key's step: a fresh press, or an auto-repeat step while held.
bool arrowStep(int code, bool canRepeat) {
    const bool pressed = keyHit(code) == 1;
    if (pressed) return true;
    return canRepeat && menuState.repeating == 1 && keyDown(code) &&
           nowMs() - menuState.lastRepeat >= menuState.repeatInterval;
}

}  // namespace

void resetMenu() {
    MenuState fresh;
    // The record is the only hold on a menu's music: forgetting one that
    // still plays would leave it playing for good. A menu chosen with Enter
    // resets the record (keepMusic with it) before the next screen resets it
    // again, so keepMusic alone would hand kept music over only once.
    if (menuState.keepMusic == 1 || isSoundActive(interfacePool, menuState.musicSound) == 1) {
        fresh.musicName = menuState.musicName;
        fresh.musicSound = menuState.musicSound;
    }
    // Timing comes back to the record's defaults; the music volume stays.
    menuState = std::move(fresh);
}

void addMenuItem(const std::string& id, const std::string& label, const std::string& description, int32_t enabled) {
    if (!menuState.items.back().id.empty()) {
        menuState.items.emplace_back();
        menuState.lastIndex = static_cast<int32_t>(menuState.items.size()) - 1;
    }
    MenuItem& item = menuState.items.back();
    item.id = id;
    item.label = label.empty() ? id : label;
    item.description = description;
    item.enabled = static_cast<uint8_t>(enabled);
}

std::string typedCharacter() {
    const bool shifted = keyDown(key::LeftShift) || keyDown(key::RightShift);
    for (const TypedKey& typed : typedKeys) {
        if (keyHit(typed.code) == 1) return shifted ? typed.shifted : typed.plain;
    }
    return "";
}

namespace {

// The key groups of one menu pass, in the order a pass runs them. Escape and
// Return end the menu: they give the value runMenu returns.
std::optional<std::string> escapeKey(const MenuOptions& options) {
    MenuState& m = menuState;
    if (keyHit(key::Escape) != 1) return std::nullopt;
    if (m.keepMusic == 0 && !options.music.empty()) fadeOutMusic();
    stopSound(interfacePool, m.itemSound);
    playInterfaceSound(m.backSound);
    return "";
}

void arrowKeys(int32_t passTime, const MenuOptions& options) {
    MenuState& m = menuState;
    // Auto-repeat starts once an arrow has been held for holdDelay.
    const bool upDown = keyDown(key::Up), downDown = keyDown(key::Down);
    if (((m.repeating == 0 && upDown) || downDown) && passTime - m.holdStart >= m.holdDelay) {
        m.repeating = 1;
        m.holdStart = passTime;
    } else if (!upDown && !downDown) {
        m.holdStart = passTime;
        m.repeating = 0;
    }

    // Auto-repeat never runs past an end, so it stops on the end item
    // without repeating it; single presses there repeat it.
    if (arrowStep(key::Down, m.currentIndex < m.lastIndex)) {
        m.lastRepeat = m.holdStart = m.lastMoveTime = nowMs();
        m.descriptionSpoken = 0;
        moveTo(m.currentIndex + 1, options);
    }
    if (arrowStep(key::Up, m.currentIndex > 0)) {
        m.lastRepeat = m.holdStart = m.lastMoveTime = nowMs();
        m.descriptionSpoken = 0;
        moveTo(m.currentIndex - 1, options);
    }
}

void jumpKeys(const MenuOptions& options) {
    MenuState& m = menuState;
    if (keyHit(key::Home) == 1) {
        moveTo(0, options);
        m.lastMoveTime = nowMs();
        m.descriptionSpoken = 0;
    }
    if (keyHit(key::End) == 1) {
        moveTo(m.lastIndex, options);
        m.lastMoveTime = nowMs();
        m.descriptionSpoken = 0;
    }

    // Page keys jump while held, one jump per pass, but only where no
    // music plays: there they set the music volume instead.
    if (options.music.empty() && !musicPlaying()) {
        if (keyDown(key::PageDown) && m.currentIndex < m.lastIndex - pageJump)
            moveTo(m.currentIndex + pageJump, options);
        if (keyDown(key::PageUp) && m.currentIndex > pageJump) moveTo(m.currentIndex - pageJump, options);
    }
}

void menuMusicKeys() {
    MenuState& m = menuState;
    if (nowMs() - m.lastFadeStep >= m.fadeStep && musicPlaying()) {
        m.lastFadeStep = nowMs();
        if (musicVolumeKeyStep(key::PageDown, key::PageUp)) {
            setSoundParams(interfacePool, m.musicSound, 0, static_cast<float>(musicVolume()), 100);
        }
    }
}

void sayIfAny(const std::string& text) {
    if (!text.empty()) speak(text);
}

void detailsKey(const MenuOptions& options) {
    if (options.itemDetails && keyHit(key::Tab) == 1) {
        sayIfAny(options.itemDetails(menuState.items[menuState.currentIndex].id));
    }
}

// Left and Right in a menu of settings; Return too, when the item changes.
bool changeStep(const MenuOptions& options, int32_t step) {
    MenuItem& item = menuState.items[menuState.currentIndex];
    if (options.change == nullptr || item.enabled != 1 || !options.change(item, step)) return false;
    speak(item.label);
    return true;
}

void changeKeys(const MenuOptions& options) {
    if (options.change == nullptr) return;
    if (keyHit(key::Right) == 1) changeStep(options, 1);
    if (keyHit(key::Left) == 1) changeStep(options, -1);
}

std::optional<std::string> returnKey(const MenuOptions& options) {
    MenuState& m = menuState;
    if (keyHit(key::Return) != 1) return std::nullopt;
    if (m.items[m.currentIndex].enabled != 1) {
        if (options.disabledChoice) sayIfAny(options.disabledChoice(m.items[m.currentIndex].id));
        return std::nullopt;
    }
    if (changeStep(options, 1)) return std::nullopt;
    const std::string chosen = m.items[m.currentIndex].id;
    // Choosing the last item of a menu with a back sound is leaving it.
    if (!options.enterSound.empty() && (m.backSound.empty() || m.currentIndex < m.lastIndex)) {
        playInterfaceSound(options.enterSound);
    } else if (m.currentIndex == m.lastIndex && !m.backSound.empty()) {
        playInterfaceSound(m.backSound);
    }
    stopSound(interfacePool, m.itemSound);
    if (m.keepMusic == 0 && !options.music.empty()) fadeOutMusic();
    resetMenu();
    return chosen;
}

// The description follows after a rest that grows with the intro and the
// item's id, and never before what is being said (the intro, the item) has
// been heard to its end: speech interrupts, so it would cut that off.
void describeAfterRest(int32_t introLength) {
    MenuState& m = menuState;
    const MenuItem& item = m.items[m.currentIndex];
    if (m.descriptionSpoken == 0 && !item.description.empty() &&
        nowMs() - m.lastMoveTime >= 10 * introLength + 15 * utf16Length(item.id) + 1000 && !speaking()) {
        m.lastMoveTime = nowMs();
        speak(item.description);
        m.descriptionSpoken = 1;
    }
}

void letterSearch(const MenuOptions& options) {
    MenuState& m = menuState;
    const std::string typed = typedCharacter();
    if (typed.empty()) return;
    for (int32_t i = 0; i <= m.lastIndex; ++i) {
        if (i != m.currentIndex && startsWithIgnoreCase(m.items[i].label, typed)) {
            moveTo(i, options);
            break;
        }
    }
}

}  // namespace

std::string menuHelp(const MenuOptions& options, bool withMusic) {
    std::string keys = options.help.empty() ? "" : options.help + " ";
    if (options.change != nullptr) keys += "Left, Right: change the setting. ";
    if (options.itemDetails) keys += "Tab: more about the item. ";
    keys += "Up, Down: move. Home, End: first, last item. A letter: the next item starting with it. Return: choose. "
            "Escape: leave the menu. ";
    if (withMusic) keys += "Page Down, Page Up: music quieter, louder. ";
    return keys + repeatKeyHelp;
}

std::string runMenu(const std::string& intro, const MenuOptions& options) {
    MenuState& m = menuState;

    playInterfaceSound(options.openSound);
    if (options.startDelay > 0) {
        const int32_t start = nowMs();
        while (nowMs() - start < options.startDelay) pollEvents();
    }
    if (options.startIndex > 0 && options.startIndex <= m.lastIndex) m.currentIndex = options.startIndex;
    speak(intro.empty() ? m.items[m.currentIndex].label : intro + " " + m.items[m.currentIndex].label);
    const std::string& music = options.music;
    if (!music.empty() && music != m.musicName && !musicPlaying()) {
        m.musicSound = playSound(interfacePool, music,
                                 {.group = SoundGroup::Music, .loop = 1, .volume = static_cast<float>(musicVolume())});
        m.musicName = music;
    }
    const ScreenHelp help(menuHelp(options, musicPlaying()));
    m.repeating = 0;
    m.holdStart = nowMs();
    if (options.repeatInterval > 0) m.repeatInterval = options.repeatInterval;
    m.lastMoveTime = nowMs();
    m.descriptionSpoken = 0;
    const int32_t introLength = utf16Length(intro);

    for (;;) {
        pollEvents();
        const int32_t passTime = nowMs();
        if (auto left = escapeKey(options)) return *left;
        arrowKeys(passTime, options);
        jumpKeys(options);
        menuMusicKeys();
        changeKeys(options);
        if (auto chosen = returnKey(options)) return *chosen;
        detailsKey(options);
        describeAfterRest(introLength);
        letterSearch(options);
    }
}

}  // namespace tarvex
