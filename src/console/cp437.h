// Code page 437: the character set of every text the game holds and shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace topoquiz {

// The Unicode code point shown for a code page 437 code. Control codes 1-31 and 127
// map to their code page 437 pictures (smileys, arrows), 0 to a space, so nothing in
// the screen model can ever reach a terminal as a control character.
char32_t unicodeOf(unsigned char code);

// The code page 437 code of a code point, or -1 when the code page lacks it.
int cp437Of(char32_t codePoint);

// Conversions between UTF-8 (source texts, tests) and code page 437 (the game's texts).
// Characters code page 437 lacks become "?".
std::string cp437(std::string_view utf8);
std::string utf8(std::string_view cp437Text);

// UTF-8 read a byte at a time, as typed bytes come: the one decoder of the program.
struct Utf8Decoder {
    char32_t code = 0;
    int left = 0; // continuation bytes still to come
};
// Feeds one byte; puts the code points it completes into points and returns how many
// (0-2). A sequence cut short, or a byte that starts none, gives U+FFFD.
int decodeUtf8(Utf8Decoder& decoder, unsigned char byte, char32_t (&points)[2]);

// The code points of a whole text, or nothing when it is not well-formed UTF-8 (a byte
// out of place, an overlong form, a surrogate).
std::optional<std::u32string> codePointsOf(std::string_view text);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// The characters, not bytes, of a UTF-8 text: the columns it takes on screen.
int utf8Length(std::string_view text);

// Text from outside (a file's lines and name, an option's value) made fit to print on
// a terminal: control characters, the invisible ones that reorder or hide text, and
// bytes that are not UTF-8 written as escapes (\x1b, \r, \t, \u202e), so that no such
// text can move the cursor, retitle a window or write the clipboard.
std::string escapeControls(std::string_view text);

} // namespace topoquiz
