#include "maps/draw.h"

#include "console/console.h"

#include <string>

namespace topoquiz {

namespace {

constexpr char upperHalf = '\xDF';
constexpr char lowerHalf = '\xDC';

// The shade of a colour on a monochrome display: the sea blank, other land dotted, the
// regions in three shades, the answer's region whole and a wrong choice crossed, so that
// both stand out in a terminal's ASCII stand-ins too.
char shadeOf(int colour) {
    switch (colour) {
    case mapColours::sea:
        return ' ';
    case mapColours::land:
        return '\xFA'; // ·
    case mapColours::right:
        return '\xDB'; // █
    case mapColours::wrong:
        return 'x';
    case 5:
        return '\xB2'; // ▓
    case 3:
    case 4:
        return '\xB1'; // ▒
    default:
        return '\xB0'; // ░
    }
}

void writeCell(int row, int column, char character, int foreground, int background) {
    setColour(foreground, background);
    moveCursor(row, column, false);
    writeText(std::string(1, character));
}

} // namespace

void drawMapPicture(const MapPicture& picture, int top, int left, bool monochrome) {
    const int rows = (picture.height + 1) / 2;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= picture.width; ++column) {
            const int upper = picture.at(column, 2 * row - 1);
            const int lower = 2 * row <= picture.height ? picture.at(column, 2 * row) : upper;
            const int screenRow = top + row - 1;
            const int screenColumn = left + column - 1;
            if (monochrome) {
                // One shade a cell: land before sea, so a coast keeps its land.
                const int colour = upper == mapColours::sea ? lower : upper;
                const bool bright = colour == mapColours::right || colour == mapColours::wrong;
                writeCell(screenRow, screenColumn, shadeOf(colour), bright ? 15 : 7, 0);
            } else if (upper == lower && upper < 8) {
                writeCell(screenRow, screenColumn, ' ', 7, upper);
            } else if (upper == lower) {
                writeCell(screenRow, screenColumn, '\xDB', upper, 0);
            } else if (lower >= 8 && upper < 8) {
                writeCell(screenRow, screenColumn, lowerHalf, lower, upper);
            } else {
                // The background takes the dark eight only: a bright lower pixel under a
                // bright upper one shows in its dark form.
                writeCell(screenRow, screenColumn, upperHalf, upper, lower & 7);
            }
        }
    }
    for (const MapMark& mark : picture.marks) {
        if (mark.column < 1 || mark.row < 1 || mark.column > picture.width || mark.row > rows)
            continue;
        const int foreground = monochrome ? (mark.foreground >= 16 ? 31 : 15) : mark.foreground;
        writeCell(top + mark.row - 1, left + mark.column - 1, static_cast<char>(mark.character),
                  foreground, monochrome ? 0 : mark.background);
    }
    setColour(7, 0);
}

} // namespace topoquiz
