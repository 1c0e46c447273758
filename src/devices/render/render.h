// The colour text screen as pixels: cells of 9x16 with the code page 437 glyphs, the
// 16-colour palette, blinking text and a blinking underline cursor. Pure functions of a
// screen model and a blink phase, for every device that draws pixels.
#pragma once

#include "console/device.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace topoquiz {

constexpr int cellWidth = 9, cellHeight = 16;
constexpr int frameWidth = screenColumns * cellWidth; // 720
constexpr int frameHeight = screenRows * cellHeight;  // 400

struct BlinkPhase {
    bool textVisible = true;
    bool cursorVisible = true;
    bool operator==(const BlinkPhase&) const = default;
};

// The phase at a moment of a clock that runs from 0: the cursor turns on or off every
// 8 frames of a 70 Hz display, blinking text every 16 (about 2.2 Hz).
BlinkPhase blinkPhaseAt(double seconds);

// The first moment after seconds at which something on screen blinks on or off, or
// infinity when nothing there blinks.
double nextBlinkChange(const ScreenModel& screen, double seconds);

// Colour 0-15 as 0xRRGGBB.
std::uint32_t paletteColour(int index);

// Frames are RGBA bytes (R, G, B, A in memory), frameWidth * 4 bytes a row.
void renderCell(const ScreenModel& screen, int row, int column, BlinkPhase phase,
                std::uint8_t* rgba);
void renderScreen(const ScreenModel& screen, BlinkPhase phase, std::uint8_t* rgba);

// Cells (row, column from 1) whose pixels differ between two model/phase pairs, row by
// row.
std::vector<std::pair<int, int>> changedCells(const ScreenModel& before, BlinkPhase beforePhase,
                                              const ScreenModel& after, BlinkPhase afterPhase);

} // namespace topoquiz
