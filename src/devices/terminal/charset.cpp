/*
 * Turns the locale's environment settings into lookup tables for an 8-bit terminal, with iconv
 * doing the conversions. The name that namedCharset picks is in the form loadCharset takes.
 * loadCharset then fills the output tables, trying for each screen code an exact byte, then a
 * line-drawing letter, then an approximation in ASCII, and after them the input table. The iconv
 * handles live only inside that call, so nothing stays open afterwards.
 */
#include "devices/terminal/charset.h"

#include "console/cp437.h"

#include <cctype>
#include <cstdlib>
#include <iconv.h>

namespace topoquiz {

namespace {

struct LineDrawing {
    char32_t codePoint;
    char letter;
};

// Every box piece by the arms it has: single and double lines alike, as the alternate
// set has single ones only. Blocks are the solid block, shades the checker board.
constexpr LineDrawing lineDrawings[] = {
    {U'─', 'q'}, {U'═', 'q'}, {U'│', 'x'}, {U'║', 'x'}, {U'┌', 'l'}, {U'╔', 'l'}, {U'╒', 'l'},
    {U'╓', 'l'}, {U'┐', 'k'}, {U'╗', 'k'}, {U'╕', 'k'}, {U'╖', 'k'}, {U'└', 'm'}, {U'╚', 'm'},
    {U'╘', 'm'}, {U'╙', 'm'}, {U'┘', 'j'}, {U'╝', 'j'}, {U'╛', 'j'}, {U'╜', 'j'}, {U'├', 't'},
    {U'╠', 't'}, {U'╞', 't'}, {U'╟', 't'}, {U'┤', 'u'}, {U'╣', 'u'}, {U'╡', 'u'}, {U'╢', 'u'},
    {U'┬', 'w'}, {U'╦', 'w'}, {U'╤', 'w'}, {U'╥', 'w'}, {U'┴', 'v'}, {U'╩', 'v'}, {U'╧', 'v'},
    {U'╨', 'v'}, {U'┼', 'n'}, {U'╬', 'n'}, {U'╪', 'n'}, {U'╫', 'n'}, {U'█', '0'}, {U'▀', '0'},
    {U'▄', '0'}, {U'▌', '0'}, {U'▐', '0'}, {U'■', '0'}, {U'░', 'a'}, {U'▒', 'a'}, {U'▓', 'h'},
    {U'→', '+'}, {U'←', ','}, {U'↑', '-'}, {U'↓', '.'}, {U'►', '+'}, {U'◄', ','}, {U'▲', '-'},
    {U'▼', '.'}, {U'♦', '`'}, {U'•', '~'}, {U'∙', '~'}, {U'°', 'f'}, {U'±', 'g'}, {U'≤', 'y'},
    {U'≥', 'z'}, {U'π', '{'}, {U'£', '}'}, {U'·', '~'},
};

// Several code points share a letter, so the mapping cannot be reversed; 0 means the table has no
// entry.
char lineDrawingOf(char32_t codePoint) {
    for (const LineDrawing& drawing : lineDrawings) {
        if (drawing.codePoint == codePoint) return drawing.letter;
    }
    return 0;
}

// One code point through a conversion from UTF-32: the byte, or -1 when the set lacks it.
int convertedByte(iconv_t conversion, char32_t codePoint) {
    if (conversion == reinterpret_cast<iconv_t>(-1)) return -1;
    // Returns the conversion to its initial state, so that a failed or stateful earlier character
    // cannot affect this one.
    iconv(conversion, nullptr, nullptr, nullptr, nullptr);
    char32_t in = codePoint;
    char out[8];
    char* inPointer = reinterpret_cast<char*>(&in);
    char* outPointer = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    if (iconv(conversion, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1))
        return -1;
    // A '?' for any other character is taken as iconv's substitute, and a result of several bytes
    // cannot fit a one-byte table.
    if (outPointer - out != 1 || (out[0] == '?' && codePoint != '?')) return -1;
    return static_cast<unsigned char>(out[0]);
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// The first non-empty variable decides alone: LC_ALL=C gives "" even when LANG names a set.
std::string namedCharset() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr) return "";
    std::string text = locale;
    std::size_t dot = text.find('.');
    if (dot == std::string::npos) return "";
    // In "de_DE.ISO-8859-15@euro" the dot is at 5 and the @ at 17, which leaves the 11 characters
    // "ISO-8859-15". Without an @ the count is huge and substr stops at the end.
    std::string set = text.substr(dot + 1, text.find('@', dot) - dot - 1);
    std::string plain;
    for (char c : upper(set)) {
        if (c != '-' && c != '_') plain += c;
    }
    // The stripped upper-case copy serves only this comparison, so "utf-8" and "UTF_8" both match;
    // iconv gets the name as spelled.
    if (plain.empty() || plain == "UTF8") return "";
    return set;
}

// Clears utf8 and fills every entry even when it returns false.
bool loadCharset(const std::string& name, TerminalCharset& charset) {
    charset.utf8 = false;
    iconv_t toSet = iconv_open(name.c_str(), "UTF-32LE");
    iconv_t toSetApproximately = iconv_open((name + "//TRANSLIT").c_str(), "UTF-32LE");
    iconv_t fromSet = iconv_open("UTF-32LE", name.c_str());
    const iconv_t none = reinterpret_cast<iconv_t>(-1);
    // The approximating conversion does not count: without it, characters merely fall back to '?'.
    bool known = toSet != none && fromSet != none;
    for (int code = 0; code < 256; code++) {
        char32_t codePoint = code == 0 ? U' ' : unicodeOf(static_cast<unsigned char>(code));
        charset.byteOf[code] = 0;
        charset.lineDrawingOf[code] = 0;
        int byte = codePoint < 128 ? static_cast<int>(codePoint) : convertedByte(toSet, codePoint);
        char letter = lineDrawingOf(codePoint);
        // Control bytes, 128 to 159 included, are refused. In ISO-8859-1 é is 233 and passes,
        // while ─ has no byte and becomes 'q'.
        if (byte >= 32 && byte != 127 && (byte < 128 || byte >= 160)) {
            charset.byteOf[code] = static_cast<std::uint8_t>(byte);
        } else if (letter != 0) {
            charset.lineDrawingOf[code] = letter;
        } else {
            byte = convertedByte(toSetApproximately, codePoint);
            charset.byteOf[code] = static_cast<std::uint8_t>(byte >= 32 && byte < 127 ? byte : '?');
        }
    }
    for (int byte = 0; byte < 256; byte++) {
        charset.codePointOf[byte] = static_cast<char32_t>(byte);
        if (byte < 128 || fromSet == none) continue;
        iconv(fromSet, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(byte);
        char32_t out = 0;
        char* inPointer = &in;
        char* outPointer = reinterpret_cast<char*>(&out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // Requires one whole code point; a byte that is undefined or only begins a longer
        // character becomes U+FFFD.
        bool converted =
            iconv(fromSet, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1) &&
            outLeft == 0;
        charset.codePointOf[byte] = converted ? out : U'\uFFFD';
    }
    for (iconv_t conversion : {toSet, toSetApproximately, fromSet}) {
        if (conversion != none) iconv_close(conversion);
    }
    return known;
}

} // namespace topoquiz
