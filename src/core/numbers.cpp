#include "shell/shared.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/sound_pool.h"
#include "platform/clock.h"
#include "race/race_state.h"
#include "shell/random.h"
#include "shell/startup.h"

namespace tarvex {

platform::KeyboardState keyState{};

namespace {
constexpr int latchCount = 4097;
uint8_t keyLatches[latchCount] = {};
}  // namespace

int32_t roundEven(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(std::nearbyint(value));  // default rounding mode: halves to even
}

int32_t clamp(double value, double min, double max) {
    double limited = value;
    if (value < min) {
        limited = min;
    } else if (value > max) {
        limited = max;
    }
    return roundEven(limited);
}

double percentOf(double a, double b) {
    if (a <= 0 || b <= 0) return 0;
    return a / b * 100;
}

std::string timePhrase(int32_t ms) {
    const int32_t minutes = ms / 60000;
    const double seconds = std::fmod(static_cast<double>(ms), 60000.0) / 1000.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10f", seconds);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (minutes <= 0) return text + " seconds";
    if (minutes == 1) return "1 minute and " + text + " seconds";
    return std::to_string(minutes) + " minutes and " + text + " seconds";
}

bool keyDown(int code) { return code >= 0 && code < key::Count && keyState[code] != 0; }

int32_t keyHit(int code) {
    if (code < 0 || code >= latchCount) return 0;
    if (!keyDown(code)) {
        keyLatches[code] = 0;
        return 0;
    }
    if (keyLatches[code] == 0) {
        keyLatches[code] = 1;
        return 1;
    }
    return 0;
}

void clearKeyLatches() {
    for (auto& latch : keyLatches) latch = 0;
}

platform::WindowEvent pollEvents() {
    const platform::WindowEvent event = platform::waitEvent(5);
    if (platform::windowInForeground()) platform::readKeyboard(keyState);
    if (event == platform::WindowEvent::CloseRequest) quitGame();
    return event;
}

void wait(int32_t ms) {
    // Stamps are compared by unsigned subtraction, so a wait across the
    // counter's wrap still ends on time.
    const uint32_t start = static_cast<uint32_t>(platform::clockMs());
    while (static_cast<int32_t>(static_cast<uint32_t>(platform::clockMs()) - start) < ms) pollEvents();
}

int32_t readNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    auto digitValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 99;
    };
    uint32_t base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        if (digit >= static_cast<int>(base)) break;
        value = value * base + static_cast<uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

std::string fieldWithRandom(std::string_view text, int index, std::string_view separator, int allowRandom) {
    std::string_view field;
    bool found = false;
    if (index >= 1 && !separator.empty()) {
        size_t start = 0;
        for (int n = 1;; ++n) {
            const size_t end = text.find(separator, start);
            if (n == index) {
                field = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
                found = true;
                break;
            }
            if (end == std::string_view::npos) break;
            start = end + separator.size();
        }
    }
    if (!found) return "";
    if (allowRandom == 1 && field.size() >= 7 && equalsIgnoreCase(field.substr(0, 7), "random(")) {
        std::string_view inner = field.substr(7);
        while (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
        const size_t comma = inner.find(',');
        const std::string_view first = inner.substr(0, comma);
        std::string_view second;
        if (comma != std::string_view::npos) {
            second = inner.substr(comma + 1);
            const size_t nextComma = second.find(',');
            if (nextComma != std::string_view::npos) second = second.substr(0, nextComma);
        }
        const int32_t a = readNumber(first);
        const int32_t b = readNumber(second);
        // The bounds are compared as unsigned 32-bit values, so a negative
        // lower bound always gives the upper one.
        if (static_cast<uint32_t>(b) < static_cast<uint32_t>(a)) return std::to_string(b);
        return std::to_string(random(a, b));
    }
    return std::string(field);
}

void addScore(int32_t points) { score += points; }

int32_t placeBoxSound(int32_t referenceX, int32_t referenceY, int32_t fromX, int32_t toX, int32_t fromY,
                      int32_t toY, int32_t pitch, int32_t volume, const std::string& name, int32_t loop,
                      int32_t startOffset) {
    if (startOffset == -1) startOffset = random(0, 105);
    const int32_t id = playPositionedFlat(0, name, referenceX, referenceY, fromX, fromY, loop, 0, 0.0, 0.0f,
                                          static_cast<float>(volume), static_cast<float>(pitch),
                                          static_cast<double>(startOffset), 0, 0, 0, 0);
    // Extents of file-given boxes are worked out wide and wrap as 32-bit values.
    const auto extent = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(to) - from));
    };
    setSoundBox(0, id, 0, extent(fromX, toX), 0, extent(fromY, toY), 0, 0);
    return id;
}

std::string toLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace tarvex
