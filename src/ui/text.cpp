/*
 * Puts texts and scores on the screen through the console calls, and holds the title letters that
 * the icon is also drawn from.
 */
#include "ui/text.h"

#include "console/console.h"
#include "console/cp437.h"

namespace topoquiz {

void writeAt(int row, int column, const std::string& text) {
    moveCursor(row, column, false);
    writeText(text);
}

void writeLineAt(int row, int column, const std::string& text) {
    // Text that reaches column 80 has already ended its line, and endLine then moves down once
    // more.
    writeAt(row, column, text);
    endLine();
}

// The minus sign counts towards the width. In a field of five, 12345 still fits and 123456 becomes
// "*****".
void formatScore(std::string_view pattern, long value) {
    if (std::to_string(value).size() > pattern.size())
        writeText(std::string(pattern.size(), '*'));
    else
        formatNumber(pattern, value);
}

// Five spaces, then the nine glyphs two columns apart: letters six wide, the hyphen three.
const std::string titleBlockRows[6] = {
    "",
    cp437("     ██████  ▄████▄  █████▄  ▄████▄       ▄████▄  ██  ██   ████   ██████"),
    cp437("       ██    ██  ██  ██  ██  ██  ██       ██  ██  ██  ██    ██       ▄█▀"),
    cp437("       ██    ██  ██  █████▀  ██  ██  ▀▀▀  ██  ██  ██  ██    ██     ▄█▀  "),
    cp437("       ██    ██  ██  ██      ██  ██       ██ ▀█▄  ██  ██    ██    ██    "),
    cp437("       ██    ▀████▀  ██      ▀████▀       ▀███▀█  ▀████▀   ████   ██████"),
};

const std::string pressSpaceText = "Druk op de spatiebalk";

} // namespace topoquiz
