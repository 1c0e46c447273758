/*
 * Converts text between UTF-8 and code page 437, and makes foreign text printable. One table
 * serves both directions: unicodeOf indexes it and cp437Of searches it. UTF-8 is read in two ways.
 * decodeAt needs the whole text and reports a bad sequence to codePointsOf, which gives up, or to
 * escapeControls, which writes the byte as an escape. decodeUtf8 takes single bytes, keeps its
 * progress in the caller's Utf8Decoder and puts U+FFFD for what it cannot read; cp437 runs on it.
 */
#include "console/cp437.h"

#include <array>
#include <optional>

namespace topoquiz {

namespace {

// The position is the code page 437 code, so the order must not change. Codes 0 and 32 both hold
// the space; every other code point occurs once, which makes the search in cp437Of unambiguous.
constexpr std::array<char32_t, 256> glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

} // namespace

// Counts the bytes that are not continuation bytes (binary 10xxxxxx), so "é", the bytes C3 A9,
// counts as 1. The text is not checked for being well-formed.
int utf8Length(std::string_view text) {
    int count = 0;
    for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// The lead byte carries the length in its top bits and each later byte holds six bits of the code
// point. U+2591 becomes E2 96 91.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The code point of the well-formed UTF-8 sequence at text[i], with its length, or a
// length of 0 when the bytes there are not one.
char32_t decodeAt(std::string_view text, std::size_t i, int& length) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t c = 0;
    // The smallest code point that needs a sequence of this size; anything lower is an overlong
    // form.
    char32_t least = 0;
    length = 0;
    if (byte < 0x80) {
        length = 1;
        return byte;
    }
    int size = 0;
    if ((byte & 0xE0) == 0xC0) {
        size = 2;
        c = byte & 0x1F;
        least = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        size = 3;
        c = byte & 0x0F;
        least = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
        size = 4;
        c = byte & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to size - 1 bytes past i. A sequence cut off by
    // the end of the text counts as malformed.
    if (i + size > text.size()) return 0;
    for (int k = 1; k < size; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // length is still 0 here, so returning early reports failure. C0 AF, for instance, decodes to
    // 0x2F, which is below 0x80 and therefore refused.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    length = size;
    return c;
}

// Characters a terminal acts on or that change how the text around them reads: C0 and
// C1 controls, zero-width and direction marks, line and paragraph separators, the
// byte-order mark.
bool isHidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

// Writes exactly the given number of digits, highest first, with leading zeros: 0x1b with 2 digits
// is shifted by 4 and then by 0, giving "1b".
void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static const char hex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

} // namespace

// A single malformed sequence discards the whole result. An empty text is well-formed and gives an
// empty string, not nullopt.
std::optional<std::u32string> codePointsOf(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        int length = 0;
        const char32_t c = decodeAt(text, i, length);
        if (length == 0) return std::nullopt;
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        int length = 0;
        const char32_t c = decodeAt(text, i, length);
        if (length == 0) {
            // Only one byte is given up and reading resumes at the next, so good characters after
            // a stray byte survive: FF 41 becomes \xffA.
            appendHex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
            ++i;
            continue;
        }
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x80 && isHidden(c)) {
            appendHex(out, "\\x", static_cast<unsigned>(c), 2);
        } else if (isHidden(c)) {
            appendHex(out, "\\u", static_cast<unsigned>(c), 4);
        } else {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

char32_t unicodeOf(unsigned char code) { return glyphs[code]; }

// Printable ASCII has the same code in both sets and skips the search. 127 is left out of that
// shortcut because its place in the table holds the picture U+2302; code point 127 itself gives
// -1, as do the control characters below 32.
int cp437Of(char32_t codePoint) {
    if (codePoint >= 32 && codePoint < 127) return static_cast<int>(codePoint);
    for (int code = 0; code < 256; ++code)
        if (glyphs[code] == codePoint && code != 0) return code;
    return -1;
}

// C3 returns 0 and leaves one byte to come; A9 then completes U+00E9 and returns 1. Two points
// come out when a sequence is broken off by a byte that stands for itself: E2 followed by 41 gives
// U+FFFD and "A".
int decodeUtf8(Utf8Decoder& decoder, unsigned char byte, char32_t (&points)[2]) {
    int count = 0;
    if (decoder.left > 0 && (byte & 0xC0) == 0x80) {
        decoder.code = (decoder.code << 6) | (byte & 0x3F);
        if (--decoder.left > 0) return 0;
        points[0] = decoder.code;
        return 1;
    }
    if (decoder.left > 0) points[count++] = U'\uFFFD'; // cut short
    // Forgets the broken sequence, so that the current byte is read as a fresh start and not lost.
    decoder.left = 0;
    if (byte < 0x80) {
        points[count++] = byte;
    } else if ((byte & 0xE0) == 0xC0) {
        decoder.code = byte & 0x1F;
        decoder.left = 1;
    } else if ((byte & 0xF0) == 0xE0) {
        decoder.code = byte & 0x0F;
        decoder.left = 2;
    } else if ((byte & 0xF8) == 0xF0) {
        decoder.code = byte & 0x07;
        decoder.left = 3;
    } else {
        points[count++] = U'\uFFFD';
    }
    return count;
}

// Each decoded character becomes exactly one byte, so the result's size is its width in screen
// columns: "░" is three bytes of UTF-8 and the single byte 176 here.
std::string cp437(std::string_view text) {
    std::string out;
    Utf8Decoder decoder;
    auto add = [&](char32_t c) {
        // Control characters pass as they are: the game's own texts hold none, and a
        // key such as Esc or Enter must keep its code.
        int code = c < 32 ? static_cast<int>(c) : cp437Of(c);
        out += static_cast<char>(code < 0 ? '?' : code);
    };
    for (char byte : text) {
        char32_t points[2];
        int count = decodeUtf8(decoder, static_cast<unsigned char>(byte), points);
        for (int i = 0; i < count; i++) add(points[i]);
    }
    // The text ended inside a sequence. The replacement character is not in the table, so this
    // adds one "?".
    if (decoder.left > 0) add(U'\uFFFD');
    return out;
}

// Every code except 0 comes back unchanged through cp437; 0 turns into a space and returns as 32.
std::string utf8(std::string_view text) {
    std::string out;
    for (char ch : text) appendUtf8(out, unicodeOf(static_cast<unsigned char>(ch)));
    return out;
}

} // namespace topoquiz
