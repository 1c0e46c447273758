// The pixel devices' bookkeeping on a virtual blink clock: what is redrawn and when.
#include "devices/render/presenter.h"
#include "devices/render/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace topoquiz {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// The presenter's frame is what the renderer makes of the whole screen at that phase.
void expectFrameIs(const Presenter& presenter, BlinkPhase phase) {
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(frameWidth) * frameHeight * 4);
    renderScreen(presenter.wanted(), phase, expected.data());
    EXPECT_EQ(std::memcmp(presenter.frame(), expected.data(), expected.size()), 0);
}

TEST(Presenter, DrawsWholeFirstThenOnlyTheCellsThatChangedAndNothingWhenNothingDid) {
    Presenter presenter;
    ScreenModel screen;
    screen.cells[1][1] = {'A', 0x1E};
    presenter.present(screen);
    Redraw first = presenter.update(0);
    EXPECT_TRUE(first.whole);
    expectFrameIs(presenter, first.phase);
    EXPECT_TRUE(presenter.update(0.01).nothing());

    // A cell given the same look again (a space in another foreground) is no change.
    screen.cells[3][5] = {'x', 0x07};
    screen.cells[20][80] = {' ', 0x0E};
    screen.cells[25][1] = {0xDB, 0x0C};
    presenter.present(screen);
    Redraw next = presenter.update(0.02);
    EXPECT_FALSE(next.whole);
    EXPECT_EQ(next.cells, (Cells{{3, 5}, {25, 1}}));
    expectFrameIs(presenter, next.phase);

    // The display lost its pixels: all of them again, though nothing changed.
    presenter.redrawAll();
    EXPECT_TRUE(presenter.update(0.03).whole);
    EXPECT_TRUE(presenter.update(0.04).nothing());
}

TEST(Presenter, BlinkingTextAndTheCursorAreRedrawnAtEachTurnOfTheirPhaseOnly) {
    Presenter presenter;
    ScreenModel screen;
    screen.cells[2][2] = {'K', 0x8E}; // blinking
    screen.cells[2][3] = {'V', 0x0E};
    presenter.present(screen);
    presenter.update(0);
    // Text blinks every 16 frames of 70 Hz.
    double turn = presenter.nextChange(0);
    EXPECT_NEAR(turn, 16 / 70.0, 1e-9);
    EXPECT_TRUE(presenter.update(turn - 0.001).nothing());
    Redraw off = presenter.update(turn);
    EXPECT_EQ(off.cells, (Cells{{2, 2}}));
    EXPECT_FALSE(off.phase.textVisible);
    expectFrameIs(presenter, off.phase);
    Redraw on = presenter.update(presenter.nextChange(turn));
    EXPECT_EQ(on.cells, (Cells{{2, 2}}));
    EXPECT_TRUE(on.phase.textVisible);

    // The cursor turns twice as often, and only its cell is redrawn at a turn of its own.
    screen.cursorVisible = true;
    screen.cursorRow = 10;
    screen.cursorColumn = 40;
    presenter.present(screen);
    double now = presenter.nextChange(turn) + 0.001;
    presenter.update(now);
    double cursorTurn = presenter.nextChange(now);
    EXPECT_NEAR(cursorTurn - std::floor(cursorTurn * 70 / 8) * 8 / 70.0, 0, 1e-9);
    Redraw turned = presenter.update(cursorTurn);
    EXPECT_FALSE(turned.nothing());
    for (auto cell : turned.cells) {
        EXPECT_TRUE(cell == std::pair(10, 40) || cell == std::pair(2, 2)) << cell.first;
    }
    expectFrameIs(presenter, turned.phase);

    // Nothing blinking: no turn to wake for.
    presenter.present(ScreenModel{});
    presenter.update(cursorTurn);
    EXPECT_TRUE(std::isinf(presenter.nextChange(cursorTurn)));
}

} // namespace
} // namespace topoquiz
