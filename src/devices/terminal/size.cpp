#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "devices/terminal/ncurses_device.h"

#include "devices/clock.h"
#include "devices/terminal/exit_path.h"
#include "devices/terminal/terminal_core.h"

#include <curses.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace topoquiz {

// Most terminal emulators change their window size when asked: one too small for the
// screen is asked for room, and given its size back at exit.
void NcursesDevice::askForRoom() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return;
    RoomRequest request = roomRequest(size.ws_row, size.ws_col);
    if (request.ask.empty()) return;
    sizeRestore = request.giveBack;
    buildRestoreSequence(colourMode != ColourMode::none, sizeRestore);
    writeOut(request.ask);
}

void NcursesDevice::drawTooSmallMessage() {
    cchar_t blank;
    wchar_t space[2] = {L' ', L'\0'};
    short pair = colourMode == ColourMode::sixteen ? 1 + 7 * 8
                 : colourMode == ColourMode::eight ? (pairZeroSwapped ? 0 : 1 + 7 * 8)
                                                   : 0;
    setcchar(&blank, space, A_NORMAL, pair, nullptr);
    wbkgrndset(stdscr, &blank);
    werase(stdscr);
    for (const MessageLine& line : tooSmallMessage(LINES, COLS)) {
        mvwaddnstr(stdscr, line.row, line.column, line.text.c_str(),
                   static_cast<int>(line.text.size()));
    }
    leaveok(stdscr, TRUE);
    curs_set(0);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
}

void NcursesDevice::checkSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS)) {
        resize_term(size.ws_row, size.ws_col);
    }
    TerminalFit fit = fitScreen(LINES, COLS);
    tooSmall.follow(fit.tooSmall);
    if (fit.tooSmall) {
        drawTooSmallMessage();
        return;
    }
    rowOffset = fit.rowOffset;
    columnOffset = fit.columnOffset;
    redrawAll();
}

void NcursesDevice::suspend() {
    stopped.follow(true);
    endwin();
    terminalTaken = 0;
    setHandler(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP); // stops here until the shell's fg
    setHandler(SIGTSTP, onSuspend, SA_RESTART);
    terminalTaken = 1;
    continued = 0;
    stopped.follow(false);
    checkSize(); // the refresh in it takes the terminal again and draws everything
}

// Esc while the game cannot be shown: the player's way out of a window that stays small.
void NcursesDevice::quitWhileTooSmall() {
    close();
    std::exit(0);
}

void NcursesDevice::sleepWhileTooSmall() {
    while (opened && tooSmall.hidden()) {
        if (!waitForInput(untilEscapeCounts(-1))) hangUp();
        serviceEvents(); // keys typed meanwhile are dropped there
    }
}

} // namespace topoquiz
