/*
 * Number helpers: a saturating round-half-even, clamping, a percentage, the track files' integer
 * reader and a field splitter. fieldWithRandom cuts out one field and, for a random field, reads
 * both bounds with readNumber before drawing from the game's random source.
 */
#include "core/numbers.h"

#include <cmath>

#include "core/random.h"
#include "core/text.h"

namespace tarvex {

int32_t roundEven(double value) {
    // NaN gives 0 and values past the int32_t range saturate, because casting them would be
    // undefined; nearbyint then turns 2.5 into 2 and 3.5 into 4.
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

int32_t readNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    // Every non-digit maps to 99, above any base, so it ends the loop; a digit too high for the
    // base ends it too, so %102 gives 2.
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
    // The negation is done in unsigned arithmetic so that it wraps: -$10 gives -16, and 4294967296
    // wraps to 0.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

std::string fieldWithRandom(std::string_view text, int index, std::string_view separator, int allowRandom) {
    std::string_view field;
    bool found = false;
    // For a,b,c split at commas, index 2 gives b and index 4 gives an empty string; the last field
    // runs to the end of the text.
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
    // Only allowRandom equal to 1 enables this. Closing brackets are stripped and the bounds are
    // split at commas: random(3,7) draws from 3 to 7, and a missing second bound reads as 0.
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

}  // namespace tarvex
