#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "devices/terminal/ncurses_device.h"

#include "devices/clock.h"
#include "devices/terminal/exit_path.h"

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
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return;
    if (size.ws_row >= screenRows && size.ws_col >= screenColumns) return;
    char request[32];
    std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max<int>(size.ws_row, screenRows),
                  std::max<int>(size.ws_col, screenColumns));
    char restore[32];
    std::snprintf(restore, sizeof restore, "\x1b[8;%d;%dt", size.ws_row, size.ws_col);
    sizeRestore = restore;
    buildRestoreSequence(colourMode != ColourMode::none, sizeRestore);
    writeOut(request);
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
    char size[64];
    std::snprintf(size, sizeof size, "(%dx%d, minstens/at least 80x25)", COLS, LINES);
    const char* message[] = {"Maak het venster groter.", "Please make the window larger.", size, "",
                             "Esc = stoppen / Esc to quit"};
    int count = 5;
    int top = LINES > count ? (LINES - count) / 2 : 0;
    for (int i = 0; i < count && top + i < LINES; i++) {
        int length = static_cast<int>(std::strlen(message[i]));
        int left = COLS > length ? (COLS - length) / 2 : 0;
        mvwaddnstr(stdscr, top + i, left, message[i], COLS - left);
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
    bool small = LINES < screenRows || COLS < screenColumns;
    tooSmall.follow(small);
    if (tooSmall.hidden()) {
        drawTooSmallMessage();
        return;
    }
    rowOffset = (LINES - screenRows) / 2;
    columnOffset = (COLS - screenColumns) / 2;
    redrawAll();
}

void NcursesDevice::suspend() {
    freezeClock();
    endwin();
    terminalTaken = 0;
    setHandler(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP); // stops here until the shell's fg
    setHandler(SIGTSTP, onSuspend, SA_RESTART);
    terminalTaken = 1;
    continued = 0;
    thawClock();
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
