#include "devices/render/render.h"

#include "devices/render/font.h"

#include <cmath>
#include <limits>

namespace topoquiz {

namespace {

// A 70 Hz display turns the cursor every 8 frames and blinking text every 16.
constexpr double framesPerSecond = 70;
constexpr int cursorFrames = 8;
constexpr int textFrames = 16;

// The underline cursor's pixel rows.
constexpr int cursorTop = 14;
constexpr int cursorBottom = 15;

constexpr std::uint16_t allNine = 0x1FF;

constexpr std::uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// What a cell shows: which of its 9x16 pixels are in the foreground colour (bit 8 the
// leftmost), reduced so that two looks are equal exactly when their pixels are.
struct CellLook {
    std::uint16_t ink[cellHeight] = {};
    int foreground = 0;
    int background = 0;
    bool operator==(const CellLook&) const = default;
};

CellLook lookOf(const ScreenModel& screen, int row, int column, BlinkPhase phase) {
    const Cell& cell = screen.cells[row][column];
    CellLook look;
    look.foreground = cell.attribute & 15;
    look.background = (cell.attribute >> 4) & 7;
    bool hidden = (cell.attribute & 128) != 0 && !phase.textVisible;
    if (!hidden) {
        // The line-drawing codes carry their 8th pixel column on into the 9th, so that
        // their lines join up with the next cell.
        bool ninthRepeats = cell.character >= 0xC0 && cell.character <= 0xDF;
        for (int y = 0; y < cellHeight; y++) {
            std::uint8_t bits = glyphRows[cell.character][y];
            look.ink[y] = static_cast<std::uint16_t>(bits << 1);
            if (ninthRepeats && (bits & 1) != 0) look.ink[y] |= 1;
        }
    }
    if (screen.cursorVisible && phase.cursorVisible && screen.cursorRow == row &&
        screen.cursorColumn == column) {
        for (int y = cursorTop; y <= cursorBottom; y++) look.ink[y] = allNine;
    }
    bool anyInk = false;
    bool allInk = true;
    for (std::uint16_t bits : look.ink) {
        anyInk = anyInk || bits != 0;
        allInk = allInk && bits == allNine;
    }
    if (look.foreground == look.background || !anyInk) {
        for (std::uint16_t& bits : look.ink) bits = 0;
        look.foreground = look.background;
    } else if (allInk) {
        look.background = look.foreground;
    }
    return look;
}

bool anyBlinkingText(const ScreenModel& screen) {
    for (int row = 1; row <= screenRows; row++) {
        for (int column = 1; column <= screenColumns; column++) {
            if ((screen.cells[row][column].attribute & 128) != 0) return true;
        }
    }
    return false;
}

// The index of the whole stretch of frames that seconds falls in, steady against the
// rounding of a moment that nextBlinkChange returned.
long stretchAt(double seconds, int frames) {
    return static_cast<long>(std::floor(seconds * framesPerSecond / frames + 1e-9));
}

} // namespace

BlinkPhase blinkPhaseAt(double seconds) {
    BlinkPhase phase;
    phase.cursorVisible = stretchAt(seconds, cursorFrames) % 2 == 0;
    phase.textVisible = stretchAt(seconds, textFrames) % 2 == 0;
    return phase;
}

double nextBlinkChange(const ScreenModel& screen, double seconds) {
    int frames = screen.cursorVisible ? cursorFrames : anyBlinkingText(screen) ? textFrames : 0;
    if (frames == 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(stretchAt(seconds, frames) + 1) * frames / framesPerSecond;
}

std::uint32_t paletteColour(int index) { return palette[index & 15]; }

void renderCell(const ScreenModel& screen, int row, int column, BlinkPhase phase,
                std::uint8_t* rgba) {
    CellLook look = lookOf(screen, row, column, phase);
    std::uint32_t colours[2] = {palette[look.background], palette[look.foreground]};
    for (int y = 0; y < cellHeight; y++) {
        std::uint8_t* pixel =
            rgba + (static_cast<std::size_t>((row - 1) * cellHeight + y) * frameWidth +
                    static_cast<std::size_t>((column - 1) * cellWidth)) *
                       4;
        for (int x = 0; x < cellWidth; x++) {
            std::uint32_t colour = colours[(look.ink[y] >> (cellWidth - 1 - x)) & 1];
            pixel[0] = static_cast<std::uint8_t>(colour >> 16);
            pixel[1] = static_cast<std::uint8_t>(colour >> 8);
            pixel[2] = static_cast<std::uint8_t>(colour);
            pixel[3] = 255;
            pixel += 4;
        }
    }
}

void renderScreen(const ScreenModel& screen, BlinkPhase phase, std::uint8_t* rgba) {
    for (int row = 1; row <= screenRows; row++) {
        for (int column = 1; column <= screenColumns; column++) {
            renderCell(screen, row, column, phase, rgba);
        }
    }
}

std::vector<std::pair<int, int>> changedCells(const ScreenModel& before, BlinkPhase beforePhase,
                                              const ScreenModel& after, BlinkPhase afterPhase) {
    auto cursorAt = [](const ScreenModel& screen, int row, int column) {
        return screen.cursorVisible && screen.cursorRow == row && screen.cursorColumn == column;
    };
    bool textTurned = beforePhase.textVisible != afterPhase.textVisible;
    std::vector<std::pair<int, int>> changed;
    for (int row = 1; row <= screenRows; row++) {
        for (int column = 1; column <= screenColumns; column++) {
            // Only a new cell, blinking text at a turn of its phase or the cursor can
            // change a cell's pixels; only those are looked at closely.
            const Cell& was = before.cells[row][column];
            const Cell& is = after.cells[row][column];
            bool mayDiffer = was != is || (textTurned && ((was.attribute | is.attribute) & 128)) ||
                             cursorAt(before, row, column) || cursorAt(after, row, column);
            if (mayDiffer && lookOf(before, row, column, beforePhase) !=
                                 lookOf(after, row, column, afterPhase)) {
                changed.emplace_back(row, column);
            }
        }
    }
    return changed;
}

} // namespace topoquiz
