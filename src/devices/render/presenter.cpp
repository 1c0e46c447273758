/*
 * Keeps a pixel buffer in step with the latest screen. present only stores that screen, and update
 * does the painting: whole after redrawAll, otherwise just the changed cells. The returned Redraw
 * tells what was painted and in which blink phase.
 */
#include "devices/render/presenter.h"

#include <cstring>

namespace topoquiz {

void Presenter::present(const ScreenModel& screen) { wantedScreen = screen; }

void Presenter::redrawAll() { wholeDue = true; }

Redraw Presenter::update(double blinkSeconds) {
    Redraw redraw;
    redraw.phase = blinkPhaseAt(blinkSeconds);
    if (wholeDue) {
        wholeDue = false;
        renderScreen(wantedScreen, redraw.phase, pixels.data());
        redraw.whole = true;
    } else {
        // Most updates find nothing new: the cells are compared byte for byte first.
        bool same =
            std::memcmp(wantedScreen.cells, shownScreen.cells, sizeof wantedScreen.cells) == 0 &&
            wantedScreen.cursorVisible == shownScreen.cursorVisible &&
            wantedScreen.cursorRow == shownScreen.cursorRow &&
            wantedScreen.cursorColumn == shownScreen.cursorColumn && redraw.phase == shownPhase;
        if (same) return redraw;
        // Both phases go in, because a blink change alone can alter cells of an unchanged screen.
        redraw.cells = changedCells(shownScreen, shownPhase, wantedScreen, redraw.phase);
        for (auto [row, column] : redraw.cells) {
            renderCell(wantedScreen, row, column, redraw.phase, pixels.data());
        }
    }
    // Stored only now, since changedCells needs the previously painted screen and phase to compare
    // against.
    shownScreen = wantedScreen;
    shownPhase = redraw.phase;
    return redraw;
}

double Presenter::nextChange(double blinkSeconds) const {
    return nextBlinkChange(wantedScreen, blinkSeconds);
}

} // namespace topoquiz
