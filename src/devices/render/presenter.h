// What a pixel device draws next. The presenter keeps the frame in step with the game's
// last screen model and the blink phase, and says which cells of it changed since the
// device last copied it out. Pure: it is handed the blink clock's time, so the window
// and the web page share one bookkeeping and tests run it on a virtual clock.
#pragma once

#include "devices/render/render.h"
#include "terminal/device.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace topoquiz {

// What the device copies from the frame to its display after an update.
struct Redraw {
    bool whole = false;                     // every pixel: the first drawing, or lost
    std::vector<std::pair<int, int>> cells; // else these cells (row, column), row by row
    BlinkPhase phase;                       // the phase the frame now shows
    bool nothing() const { return !whole && cells.empty(); }
};

class Presenter {
  public:
    // The game's latest screen; drawn at the next update.
    void present(const ScreenModel& screen);
    // The display lost its pixels (resized, exposed, shown again): the next update is
    // whole.
    void redrawAll();
    // Brings the frame up to date for the blink clock at seconds and tells what changed.
    Redraw update(double blinkSeconds);
    // When update must run again for a blink, infinity when nothing on screen blinks.
    double nextChange(double blinkSeconds) const;

    // frameWidth x frameHeight RGBA, as the renderer makes it.
    const std::uint8_t* frame() const { return pixels.data(); }
    const ScreenModel& wanted() const { return wantedScreen; }

  private:
    ScreenModel wantedScreen; // what the game last presented
    ScreenModel shownScreen;  // what the frame shows of it
    BlinkPhase shownPhase;
    bool wholeDue = true;
    std::vector<std::uint8_t> pixels =
        std::vector<std::uint8_t>(static_cast<std::size_t>(frameWidth) * frameHeight * 4);
};

} // namespace topoquiz
