// The character set the terminal is sent and sends: UTF-8, or the 8-bit set a locale
// names. In an 8-bit set the box, block and shade characters go through the terminal's
// line-drawing set, which ncurses replaces by ASCII stand-ins where a terminal has none.
#pragma once

#include <cstdint>
#include <string>

namespace topoquiz {

struct TerminalCharset {
    bool utf8 = true;
    // Per code page 437 code: the byte that shows it, or (byte 0) the letter of its
    // line-drawing character (the VT100 alternate set: 'q' a horizontal line, ...).
    std::uint8_t byteOf[256] = {};
    char lineDrawingOf[256] = {};
    // Per byte the terminal sends: the Unicode code point it stands for.
    char32_t codePointOf[256] = {};
};

// The character set the locale's settings name (LC_ALL, LC_CTYPE, LANG, the first one
// set), "" when none is named or it is UTF-8. An unset, C or POSIX locale names none.
std::string namedCharset();

// Fills the tables for an 8-bit set (iconv's names). False when iconv does not know it;
// the tables then hold ASCII and line drawing only.
bool loadCharset(const std::string& name, TerminalCharset& charset);

} // namespace topoquiz
