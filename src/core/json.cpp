/*
 * Parses one JSON text into a JsonValue tree by recursive descent. A Reader keeps the text and a
 * cursor. Its value method picks object, array, string, literal or number from the next character
 * and calls itself for each member, while take skips white space before each punctuation mark.
 * Objects keep names and items in two parallel vectors, in written order and with duplicates kept.
 * parseJson resets the result, reads one value and then allows only white space after it.
 */
#include "core/json.h"

#include <charconv>
#include <cstdint>

#include "core/text.h"

namespace tarvex {
namespace {

// Each enclosing object or array adds one to depth, and past 64 the parse fails, which keeps the
// recursion bounded however deeply the text nests.
constexpr int maxDepth = 64;

struct Reader {
    const std::string& text;
    size_t at = 0;

    void skipSpace() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    }
    bool take(char c) {
        skipSpace();
        if (at >= text.size() || text[at] != c) return false;
        ++at;
        return true;
    }
    // Does not skip white space, since value already has; on a mismatch the cursor stays put, so
    // true, false and null can be tried in turn.
    bool word(const char* w) {
        const std::string_view expected(w);
        if (text.compare(at, expected.size(), expected) != 0) return false;
        at += expected.size();
        return true;
    }
    bool hex4(uint32_t& code) {
        if (at + 4 > text.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            code = code * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    }
    // A string from its opening quote (already taken).
    bool string(std::string& out) {
        while (at < text.size()) {
            const char c = text[at++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= text.size()) return false;
            const char e = text[at++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t code = 0;
                    if (!hex4(code)) return false;
                    // A high surrogate followed by another u-escape must pair with a low one: D83D
                    // then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate
                    // standing alone, or a lone low one, becomes U+FFFD.
                    if (code >= 0xD800 && code < 0xDC00 && text.compare(at, 2, "\\u") == 0) {
                        at += 2;
                        uint32_t low = 0;
                        if (!hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xD800 && code < 0xE000) {
                        code = 0xFFFD;  // half a pair
                    }
                    appendUtf8(out, code);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    // The grammar is checked by hand before from_chars converts the span. In 01 the 1 is left for
    // the caller to reject, while .5, 1. and 1e fail here; a value too large for a double still
    // counts as read.
    bool number(double& out) {
        const size_t start = at;
        const auto digits = [this] {
            const size_t from = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
            return at > from;
        };
        if (at < text.size() && text[at] == '-') ++at;
        if (at < text.size() && text[at] == '0') {
            ++at;
        } else if (!digits()) {
            return false;
        }
        if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
            if (!digits()) return false;
        }
        const auto result = std::from_chars(text.data() + start, text.data() + at, out);
        return result.ec == std::errc{} || result.ec == std::errc::result_out_of_range;
    }
    bool value(JsonValue& out, int depth) {
        if (depth > maxDepth) return false;
        skipSpace();
        if (at >= text.size()) return false;
        const char c = text[at];
        if (c == '{') {
            ++at;
            out.kind = JsonValue::Kind::Object;
            // An empty object ends here; otherwise each member is a quoted name, a colon and a
            // value, so a trailing comma fails where the next name is expected.
            if (take('}')) return true;
            do {
                std::string name;
                if (!take('"') || !string(name) || !take(':')) return false;
                out.names.push_back(std::move(name));
                out.items.emplace_back();
                if (!value(out.items.back(), depth + 1)) return false;
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            ++at;
            out.kind = JsonValue::Kind::Array;
            if (take(']')) return true;
            do {
                out.items.emplace_back();
                if (!value(out.items.back(), depth + 1)) return false;
            } while (take(','));
            return take(']');
        }
        if (c == '"') {
            ++at;
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (word("true") || word("false")) {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = c == 't';
            return true;
        }
        // null keeps the Null kind every fresh value starts with; any other character goes to
        // number, which fails on it.
        if (word("null")) return true;
        out.kind = JsonValue::Kind::Number;
        return number(out.number);
    }
};

}  // namespace

// Searches in written order, so the first of repeated names wins; a missing member gives one
// shared static null value.
const JsonValue& JsonValue::operator[](const std::string& name) const {
    static const JsonValue none;
    if (kind != Kind::Object) return none;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return items[i];
    }
    return none;
}

bool parseJson(const std::string& text, JsonValue& value) {
    value = JsonValue{};
    Reader reader{text};
    if (!reader.value(value, 0)) return false;
    reader.skipSpace();
    return reader.at == text.size();
}

}  // namespace tarvex
