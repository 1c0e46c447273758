/*
 * Keeps the text screen as a grid of character and attribute cells that the other services read
 * through screenModel. Writing changes only this model; nothing here draws on the device. Cells
 * take the colour set by setColour at the moment they are written, and the cursor moves along with
 * the text.
 */
#include "console/console.h"
#include "console/internal.h"

#include <algorithm>
#include <cstdint>

namespace topoquiz {

namespace {

ScreenModel screen;
int currentForeground = 7;
int currentBackground = 0;

// Bits 0-3 hold the foreground, bits 4-6 the background and bit 7 is set for foregrounds 16-31.
// Foreground 20 on background 1 gives 0x94.
std::uint8_t currentAttribute() {
    int foreground = currentForeground & 31;
    int attribute = (foreground & 15) | ((currentBackground & 7) << 4);
    if (foreground >= 16) attribute |= 0x80;
    return static_cast<std::uint8_t>(attribute);
}

// Moves rows 1-24 only; row 25 stays as it is. The freed row takes the current colours.
void scrollUp() {
    for (int row = 1; row < 24; ++row)
        std::copy(std::begin(screen.cells[row + 1]), std::end(screen.cells[row + 1]),
                  std::begin(screen.cells[row]));
    for (int column = 1; column <= screenColumns; ++column)
        screen.cells[24][column] = Cell{32, currentAttribute()};
}

} // namespace

void clearScreen() {
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            screen.cells[row][column] = Cell{32, currentAttribute()};
    screen.cursorRow = 1;
    screen.cursorColumn = 1;
}

void setColour(int foreground, int background) {
    currentForeground = foreground;
    currentBackground = background;
}

void moveCursor(int row, int column, bool cursorVisible) {
    screen.cursorRow = std::clamp(row, 1, screenRows);
    screen.cursorColumn = std::clamp(column, 1, screenColumns);
    screen.cursorVisible = cursorVisible;
}

int cursorRow() { return screen.cursorRow; }
int cursorColumn() { return screen.cursorColumn; }

void writeText(std::string_view text) {
    for (char character : text) {
        screen.cells[screen.cursorRow][screen.cursorColumn] =
            Cell{static_cast<std::uint8_t>(character), currentAttribute()};
        // The wrap happens right after column 80 is filled, not before the next character, so
        // filling row 24 to its end scrolls at once.
        if (screen.cursorColumn == screenColumns)
            endLine();
        else
            ++screen.cursorColumn;
    }
}

void endLine() {
    // Row 25 can be reached only by moveCursor; a line ended there also scrolls and leaves the
    // cursor in row 24.
    if (screen.cursorRow >= 24) {
        scrollUp();
        screen.cursorRow = 24;
    } else {
        ++screen.cursorRow;
    }
    screen.cursorColumn = 1;
}

int charAt(int row, int column) {
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) return 0;
    return screen.cells[row][column].character;
}

int attributeAt(int row, int column) {
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) return 0;
    return screen.cells[row][column].attribute;
}

const ScreenModel& screenModel() { return screen; }

int monochromeMemoryByte() {
    return currentDevice().monochrome() ? screen.cells[1][1].character : 0;
}

void internal::resetScreen() {
    screen = ScreenModel{};
    currentForeground = 7;
    currentBackground = 0;
}

} // namespace topoquiz
