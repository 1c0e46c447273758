#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "devices/terminal/ncurses_device.h"

#include "devices/clock.h"
#include "devices/sdl_audio.h"
#include "devices/terminal/exit_path.h"

#include <curses.h>
#include <term.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace topoquiz {

namespace {

SCREEN* cursesScreen = nullptr;

// Undoes what open did before the terminal turned out unusable, and says why.
bool refuseTerminal(const char* format, const char* type) {
    removeHandlers();
    restoreStderr();
    std::fprintf(stderr, "topoquiz: ");
    std::fprintf(stderr, format, type);
    std::fprintf(stderr, "\n");
    closeWakePipe();
    return false;
}

// Terminal types a stock terminfo may not know, by the family their names show: the
// nearest entry it has. Anything else is taken for a plain VT100, without colours.
std::vector<const char*> fallbackTypes(const char* type) {
    std::string name = type;
    for (const char* family : {"xterm", "kitty", "alacritty", "foot", "wezterm", "ghostty",
                               "konsole", "gnome", "vte", "iterm", "contour", "rio"}) {
        if (name.find(family) != std::string::npos) return {"xterm-256color", "xterm", "vt100"};
    }
    return {"vt100"};
}

// Clears software flow control: Ctrl-S and Ctrl-Q then come as keys rather than
// stopping the output. The shell's modes, kept by ncurses and by us, still have it.
void allowFlowControlKeys() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

} // namespace

bool NcursesDevice::open(const DeviceStart& start) {
    if (opened) return true;
    hideStderr();
    chooseCharset();

    if (!openWakePipe()) {
        restoreStderr();
        std::fprintf(stderr, "topoquiz: %s\n", std::strerror(errno));
        return false;
    }
    tcgetattr(STDOUT_FILENO, &shellModes);
    // Before newterm, so that ncurses leaves these signals to us.
    installHandlers();

    const char* type = std::getenv("TERM");
    cursesScreen = newterm(nullptr, stdout, stdin);
    if (cursesScreen == nullptr && type != nullptr && type[0] != '\0') {
        for (const char* fallback : fallbackTypes(type)) {
            cursesScreen = newterm(fallback, stdout, stdin);
            if (cursesScreen != nullptr) break;
        }
    }
    if (cursesScreen == nullptr) {
        return refuseTerminal("unknown terminal type \"%s\"", type ? type : "");
    }
    set_term(cursesScreen);
    const char* placeCursor = tigetstr("cup");
    if (placeCursor == nullptr || placeCursor == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(cursesScreen);
        cursesScreen = nullptr;
        return refuseTerminal("terminal type \"%s\" cannot place the cursor", type ? type : "");
    }
    const char* alternate = tigetstr("smcup");
    alternateScreen = alternate != nullptr && alternate != reinterpret_cast<char*>(-1);
    cbreak(); // Ctrl-C and Ctrl-Z keep their signals
    noecho();
    nonl();
    allowFlowControlKeys();
    def_prog_mode();
    intrflush(stdscr, FALSE);
    // Keys are read and decoded here, not by ncurses; keypad mode only tells the
    // terminal how to send them.
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    if (!charset.utf8) use_legacy_coding(2);
    setUpColours();
    sizeRestore.clear();
    buildRestoreSequence(colourMode != ColourMode::none, sizeRestore);
    terminalTaken = 1;
    opened = true;

    startClock();
    if (start.sound) {
        sigset_t previous;
        blockAsyncSignals(previous);
        openAudio(gameClock, clockFrozen);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    askForRoom();
    checkSize();
    return true;
}

void NcursesDevice::close(const ScreenModel* lastScreen) {
    if (!opened) return;
    // Without an alternate screen what the game shows last stays for the shell. It is
    // drawn afresh on a cleared screen: a terminal that wraps at the last column other
    // than its entry says (ansi's, on most emulators) holds cells ncurses does not know.
    if (lastScreen != nullptr && !alternateScreen) {
        present(*lastScreen);
        if (!tooSmall) {
            clearok(curscr, TRUE);
            wrefresh(stdscr);
        }
    }
    opened = false;
    closeAudio();
    endwin();
    terminalTaken = 0;
    writeOut(sizeRestore);
    sizeRestore.clear();
    // Some terminals bring back the cursor saved with the screen, hidden or not.
    writeOut(capabilityText("cnorm"));
    delscreen(cursesScreen);
    cursesScreen = nullptr;
    removeHandlers();
    restoreStderr();
    closeWakePipe();
    if (tooSmall) thawClock();
    tooSmall = false;
}

double NcursesDevice::now() { return gameClock(); }

double NcursesDevice::secondsSinceMidnight() { return localSecondsSinceMidnight(); }

void NcursesDevice::hangUp() {
    // Nobody is left to see the screen; end as a hang-up ends a program.
    close();
    setHandler(SIGHUP, SIG_DFL, 0);
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}

void NcursesDevice::serviceEvents() {
    if (!opened) return;
    if (resizeSeen || suspendAsked || continued) drainWakePipe();
    if (suspendAsked) {
        suspendAsked = 0;
        resizeSeen = 0;
        suspend();
    }
    if (continued) {
        // Stopped by some other means: the shell may have changed the modes meanwhile.
        continued = 0;
        resizeSeen = 1;
        reset_prog_mode();
    }
    if (resizeSeen) {
        resizeSeen = 0;
        checkSize();
    }
    readInput();
}

void NcursesDevice::takeKeys(std::deque<std::string>& keys) {
    serviceEvents();
    sleepWhileTooSmall();
    while (!pendingKeys.empty()) {
        keys.push_back(std::move(pendingKeys.front()));
        pendingKeys.pop_front();
    }
}

void NcursesDevice::waitUntil(double deadline) {
    for (;;) {
        serviceEvents();
        sleepWhileTooSmall();
        if (!pendingKeys.empty() || !opened) return;
        double left = deadline - now();
        if (left <= 0) return;
        if (!waitForInput(untilEscapeCounts(left))) hangUp();
    }
}

void NcursesDevice::playTone(double frequencyHz, double start, double end) {
    queueAudioTone(frequencyHz, start, end);
}

void NcursesDevice::stopTones() { clearAudioTones(); }

bool NcursesDevice::monochrome() { return colourMode == ColourMode::none; }

} // namespace topoquiz
