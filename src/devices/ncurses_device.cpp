#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "devices/ncurses_device.h"

#include "devices/clock.h"
#include "devices/sdl_audio.h"
#include "devices/terminal/charset.h"
#include "devices/terminal/key_decoder.h"
#include "terminal/cp437.h"
#include "terminal/terminal.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

// term.h defines macros named after every capability; these two clash with our names.
#undef lines
#undef columns

namespace topoquiz {

namespace {

// ---- State shared with the signal handlers (async-signal-safe access only) ----

int wakeRead = -1; // self-pipe: a signal handler wakes the poll in waitUntil
int wakeWrite = -1;
int savedStderr = -1; // the real stderr while fd 2 points at /dev/null
struct termios shellModes;
volatile sig_atomic_t terminalTaken = 0;
volatile sig_atomic_t resizeSeen = 0;
volatile sig_atomic_t suspendAsked = 0;
volatile sig_atomic_t continued = 0;
// What endwin would send: written by the handlers of fatal signals.
char restoreSequence[512];
std::size_t restoreLength = 0;

SCREEN* cursesScreen = nullptr;

// Signals that end the program; the handler gives the terminal back first.
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void wake() {
    int savedErrno = errno;
    char byte = 1;
    if (wakeWrite >= 0) {
        [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
    }
    errno = savedErrno;
}

void onWindowChange(int) {
    resizeSeen = 1;
    wake();
}

// Suspending is left to the game's thread, which gives the terminal back properly
// (it is nearly always asleep in poll, so this costs no noticeable delay).
void onSuspend(int) {
    suspendAsked = 1;
    wake();
}

void onContinue(int) {
    continued = 1;
    wake();
}

void giveBackFromSignal() {
    if (terminalTaken) {
        std::size_t done = 0;
        while (done < restoreLength) {
            ssize_t n = write(STDOUT_FILENO, restoreSequence + done, restoreLength - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        tcsetattr(STDOUT_FILENO, TCSANOW, &shellModes);
        terminalTaken = 0;
    }
    if (savedStderr >= 0) dup2(savedStderr, STDERR_FILENO);
}

// Installed with SA_RESETHAND: raising the signal again ends the process with the
// default action, so the shell sees the usual status (128 + signal).
void onEndingSignal(int signalNumber) {
    giveBackFromSignal();
    raise(signalNumber);
}

void setHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

bool ignored(int signalNumber) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

// Signals left ignored by whoever started us (nohup, a background job) stay ignored.
bool keptIgnored[NSIG];

void installHandlers() {
    for (int signalNumber : endingSignals) {
        keptIgnored[signalNumber] = ignored(signalNumber);
        if (!keptIgnored[signalNumber]) {
            setHandler(signalNumber, onEndingSignal, SA_RESETHAND | SA_NODEFER);
        }
    }
    for (int signalNumber : crashSignals) {
        setHandler(signalNumber, onEndingSignal, SA_RESETHAND | SA_NODEFER);
    }
    setHandler(SIGWINCH, onWindowChange, SA_RESTART);
    setHandler(SIGCONT, onContinue, SA_RESTART);
    keptIgnored[SIGTSTP] = ignored(SIGTSTP);
    if (!keptIgnored[SIGTSTP]) setHandler(SIGTSTP, onSuspend, SA_RESTART);
}

void removeHandlers() {
    for (int signalNumber : endingSignals) {
        if (!keptIgnored[signalNumber]) setHandler(signalNumber, SIG_DFL, 0);
    }
    for (int signalNumber : crashSignals) setHandler(signalNumber, SIG_DFL, 0);
    setHandler(SIGWINCH, SIG_DFL, 0);
    setHandler(SIGCONT, SIG_DFL, 0);
    if (!keptIgnored[SIGTSTP]) setHandler(SIGTSTP, SIG_DFL, 0);
}

// The signals the sound thread must never take: their handlers belong to the game's
// thread, whose poll they wake.
void blockAsyncSignals(sigset_t& previous) {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signalNumber : endingSignals) sigaddset(&blocked, signalNumber);
    sigaddset(&blocked, SIGWINCH);
    sigaddset(&blocked, SIGCONT);
    sigaddset(&blocked, SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
}

// A terminfo string capability without its padding marks ("$<5>"), or "".
std::string capabilityText(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
    std::string text;
    for (const char* p = value; *p != '\0'; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        text += *p;
    }
    return text;
}

void writeOut(std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The size the window had before the game asked it to grow, restored at exit ("" when
// it was not asked).
char sizeRestore[32];

void appendText(std::string_view text) {
    for (char c : text) {
        if (restoreLength + 1 < sizeof restoreSequence) restoreSequence[restoreLength++] = c;
    }
}

void appendCapability(const char* name) { appendText(capabilityText(name)); }

void buildRestoreSequence(bool colours) {
    restoreLength = 0;
    // CAN ends any escape sequence the game was half-way through writing.
    restoreSequence[restoreLength++] = '\x18';
    appendCapability("sgr0");
    if (colours) appendCapability("op");
    appendCapability("cnorm");
    appendCapability("rmkx");
    appendCapability("rmcup");
    appendText(sizeRestore);
    // Some terminals bring back the cursor saved with the screen, hidden or not.
    appendCapability("cnorm");
}

// ---- Colours ----

// PC palette number (0-7) to the ANSI colour of the same name.
constexpr short ansiOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

TerminalCharset charset;

// UTF-8 unless the locale names another set: then that one, which ncurses sends byte
// for byte (whether or not the locale is installed here).
void useLocale() {
    std::string named = namedCharset();
    std::setlocale(LC_ALL, "");
    if (named.empty()) {
        charset = TerminalCharset{};
        const char* codeset = nl_langinfo(CODESET);
        if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
            std::setlocale(LC_ALL, "C.UTF-8");
        }
    } else {
        loadCharset(named, charset);
        std::setlocale(LC_CTYPE, "C");
    }
    // Only the character set matters here; numbers keep the C forms the game relies on.
    std::setlocale(LC_NUMERIC, "C");
}

void hideStderr() {
    savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStderr >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
}

void restoreStderr() {
    if (savedStderr < 0) return;
    dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    savedStderr = -1;
}

} // namespace

// ---- The device ----

namespace {

// Undoes what open did before the terminal turned out unusable, and says why.
bool refuseTerminal(const char* format, const char* type) {
    removeHandlers();
    restoreStderr();
    std::fprintf(stderr, "topoquiz: ");
    std::fprintf(stderr, format, type);
    std::fprintf(stderr, "\n");
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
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

bool NcursesDevice::open(bool sound) {
    if (opened) return true;
    hideStderr();
    useLocale();

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        restoreStderr();
        std::fprintf(stderr, "topoquiz: %s\n", std::strerror(errno));
        return false;
    }
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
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
    sizeRestore[0] = '\0';
    buildRestoreSequence(colourMode != ColourMode::none);
    terminalTaken = 1;
    opened = true;

    startClock();
    if (sound) {
        sigset_t previous;
        blockAsyncSignals(previous);
        openAudio(gameClock, clockFrozen);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    askForRoom();
    checkSize();
    return true;
}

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
    std::snprintf(sizeRestore, sizeof sizeRestore, "\x1b[8;%d;%dt", size.ws_row, size.ws_col);
    buildRestoreSequence(colourMode != ColourMode::none);
    writeOut(request);
}

void NcursesDevice::close(const ScreenModel* lastScreen) {
    if (!opened) return;
    // Without an alternate screen what the game shows last stays for the shell.
    if (lastScreen != nullptr && !alternateScreen) present(*lastScreen);
    opened = false;
    closeAudio();
    endwin();
    terminalTaken = 0;
    writeOut(sizeRestore);
    sizeRestore[0] = '\0';
    // Some terminals bring back the cursor saved with the screen, hidden or not.
    writeOut(capabilityText("cnorm"));
    delscreen(cursesScreen);
    cursesScreen = nullptr;
    removeHandlers();
    restoreStderr();
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
    if (tooSmall) thawClock();
    tooSmall = false;
}

void NcursesDevice::setUpColours() {
    colourMode = ColourMode::none;
    const char* noColour = std::getenv("NO_COLOR");
    if ((noColour != nullptr && noColour[0] != '\0') || !has_colors()) return;
    if (start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
        colourMode = ColourMode::sixteen;
        for (int foreground = 0; foreground < 16; foreground++) {
            for (int background = 0; background < 8; background++) {
                short ansi = static_cast<short>(ansiOfPc[foreground % 8] + (foreground / 8) * 8);
                init_pair(static_cast<short>(1 + foreground * 8 + background), ansi,
                          ansiOfPc[background]);
            }
        }
    } else if (COLOR_PAIRS >= 8 * 8) {
        colourMode = ColourMode::eight;
        // With exactly 64 pairs, pair 0 (fixed to the terminal's default colours) has to
        // carry one combination: light grey on black, the game's usual colours.
        pairZeroSwapped = COLOR_PAIRS == 8 * 8;
        if (pairZeroSwapped) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int foreground = 0; foreground < 8; foreground++) {
            for (int background = 0; background < 8; background++) {
                int index = foreground * 8 + background;
                if (pairZeroSwapped && index == 7 * 8) continue;
                short pair =
                    static_cast<short>(pairZeroSwapped ? (index == 0 ? 7 * 8 : index) : 1 + index);
                init_pair(pair, ansiOfPc[foreground], ansiOfPc[background]);
            }
        }
    }
}

double NcursesDevice::now() { return gameClock(); }

double NcursesDevice::secondsSinceMidnight() {
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    std::tm local{};
    localtime_r(&time.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + time.tv_nsec / 1e9;
}

void NcursesDevice::drawCell(int row, int column, const Cell& cell) {
    int foreground = cell.attribute & 15;
    int background = (cell.attribute >> 4) & 7;
    attr_t attributes = (cell.attribute & 128) != 0 ? A_BLINK : A_NORMAL;
    short pair = 0;
    wchar_t glyph[2] = {static_cast<wchar_t>(unicodeOf(cell.character)), L'\0'};
    switch (colourMode) {
    case ColourMode::sixteen:
        pair = static_cast<short>(1 + foreground * 8 + background);
        break;
    case ColourMode::eight: {
        int index = (foreground % 8) * 8 + background;
        pair = static_cast<short>(pairZeroSwapped ? (index == 7 * 8 ? 0
                                                     : index == 0   ? 7 * 8
                                                                    : index)
                                                  : 1 + index);
        if (foreground >= 8) attributes |= A_BOLD;
        break;
    }
    case ColourMode::none:
        // As on a monochrome adapter, black on black shows nothing.
        if ((foreground & 7) == 0 && background == 0) {
            glyph[0] = L' ';
            attributes = A_NORMAL;
        } else {
            if (foreground >= 8) attributes |= A_BOLD;
            if (background != 0) attributes |= A_REVERSE;
        }
        break;
    }
    if (!charset.utf8 && glyph[0] != L' ') {
        char letter = charset.lineDrawingOf[cell.character];
        if (letter != 0) {
            chtype drawing = NCURSES_ACS(letter); // an ASCII stand-in where the terminal has none
            glyph[0] = static_cast<wchar_t>(drawing & A_CHARTEXT);
            attributes |= drawing & A_ALTCHARSET;
        } else {
            glyph[0] = static_cast<wchar_t>(charset.byteOf[cell.character]);
        }
    }
    cchar_t drawn;
    setcchar(&drawn, glyph, attributes, pair, nullptr);
    mvwadd_wch(stdscr, rowOffset + row - 1, columnOffset + column - 1, &drawn);
}

void NcursesDevice::placeCursor() {
    if (wanted.cursorVisible) {
        leaveok(stdscr, FALSE);
        wmove(stdscr, rowOffset + wanted.cursorRow - 1, columnOffset + wanted.cursorColumn - 1);
        curs_set(1);
    } else {
        leaveok(stdscr, TRUE);
        curs_set(0);
    }
    shown.cursorRow = wanted.cursorRow;
    shown.cursorColumn = wanted.cursorColumn;
    shown.cursorVisible = wanted.cursorVisible;
}

void NcursesDevice::redrawAll() {
    attr_t margin = A_NORMAL;
    short marginPair = 0;
    if (colourMode == ColourMode::sixteen) marginPair = 1 + 7 * 8;
    if (colourMode == ColourMode::eight) marginPair = pairZeroSwapped ? 0 : 1 + 7 * 8;
    cchar_t blank;
    wchar_t space[2] = {L' ', L'\0'};
    setcchar(&blank, space, margin, marginPair, nullptr);
    wbkgrndset(stdscr, &blank);
    werase(stdscr);
    for (int row = 1; row <= screenRows; row++) {
        for (int column = 1; column <= screenColumns; column++) {
            drawCell(row, column, wanted.cells[row][column]);
        }
    }
    shown = wanted;
    placeCursor();
    clearok(curscr, TRUE);
    wrefresh(stdscr);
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
    if (small && !tooSmall) freezeClock();
    if (!small && tooSmall) thawClock();
    tooSmall = small;
    if (tooSmall) {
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

void NcursesDevice::hangUp() {
    // Nobody is left to see the screen; end as a hang-up ends a program.
    close();
    setHandler(SIGHUP, SIG_DFL, 0);
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}

double NcursesDevice::realSeconds() { return static_cast<double>(monotonicNanoseconds()) / 1e9; }

// Typed bytes to code points: UTF-8, or one byte a character in an 8-bit set.
void NcursesDevice::decodeByte(unsigned char byte, double moment, std::vector<std::string>& keys) {
    if (!charset.utf8) {
        decodeCharacter(decoder, charset.codePointOf[byte], moment, keys);
        return;
    }
    if (utf8Left > 0 && (byte & 0xC0) == 0x80) {
        utf8Code = (utf8Code << 6) | (byte & 0x3F);
        if (--utf8Left == 0) decodeCharacter(decoder, utf8Code, moment, keys);
        return;
    }
    if (utf8Left > 0) decodeCharacter(decoder, U'\uFFFD', moment, keys); // cut short
    utf8Left = 0;
    if (byte < 0x80) {
        decodeCharacter(decoder, byte, moment, keys);
    } else if ((byte & 0xE0) == 0xC0) {
        utf8Code = byte & 0x1F;
        utf8Left = 1;
    } else if ((byte & 0xF0) == 0xE0) {
        utf8Code = byte & 0x0F;
        utf8Left = 2;
    } else if ((byte & 0xF8) == 0xF0) {
        utf8Code = byte & 0x07;
        utf8Left = 3;
    } else {
        decodeCharacter(decoder, U'\uFFFD', moment, keys);
    }
}

void NcursesDevice::readInput() {
    std::vector<std::string> keys;
    for (;;) {
        pollfd watched{STDIN_FILENO, POLLIN, 0};
        if (poll(&watched, 1, 0) <= 0 || (watched.revents & POLLIN) == 0) break;
        unsigned char bytes[4096];
        ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break; // the end of input: the next wait finds it
        double moment = realSeconds();
        for (ssize_t i = 0; i < count; i++) decodeByte(bytes[i], moment, keys);
    }
    decodeTime(decoder, realSeconds(), keys);
    for (std::string& key : keys) {
        if (!tooSmall) {
            pendingKeys.push_back(std::move(key));
        } else if (key == keys::escape) {
            quitWhileTooSmall();
        }
    }
}

// Esc while the game cannot be shown: the player's way out of a window that stays small.
void NcursesDevice::quitWhileTooSmall() {
    close();
    std::exit(0);
}

void NcursesDevice::serviceEvents() {
    if (!opened) return;
    if (resizeSeen || suspendAsked || continued) {
        char drained[64];
        while (read(wakeRead, drained, sizeof drained) > 0) {
        }
    }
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

namespace {

// Sleeps until input, a signal, or the timeout (negative: none). False when the
// terminal is gone.
bool waitForInput(double timeoutSeconds) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (timeoutSeconds >= 0) {
        double whole = std::floor(timeoutSeconds);
        timeout.tv_sec = static_cast<time_t>(whole);
        timeout.tv_nsec = static_cast<long>((timeoutSeconds - whole) * 1e9);
        timeoutPointer = &timeout;
    }
    int ready = ppoll(watched, 2, timeoutPointer, nullptr);
    if (ready <= 0) return true; // timeout, or a signal: the caller looks again
    if ((watched[1].revents & POLLIN) != 0) {
        // The flags the handlers set say what happened; the bytes only woke us.
        char drained[64];
        while (read(wakeRead, drained, sizeof drained) > 0) {
        }
    }
    short input = watched[0].revents;
    if ((input & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
    if ((input & POLLIN) != 0) {
        // Readable with nothing to read: end of input.
        int waiting = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) return false;
    }
    return true;
}

} // namespace

// Seconds until a waiting Esc counts as Esc alone, or the seconds given.
double NcursesDevice::untilEscapeCounts(double seconds) {
    double deadline = decoderDeadline(decoder);
    if (deadline < 0) return seconds;
    double left = std::max(0.0, deadline - realSeconds());
    return seconds < 0 ? left : std::min(seconds, left);
}

void NcursesDevice::sleepWhileTooSmall() {
    while (opened && tooSmall) {
        if (!waitForInput(untilEscapeCounts(-1))) hangUp();
        serviceEvents(); // keys typed meanwhile are dropped there
    }
}

void NcursesDevice::present(const ScreenModel& screen) {
    wanted = screen;
    if (!opened || tooSmall) return;
    bool changed = false;
    for (int row = 1; row <= screenRows; row++) {
        for (int column = 1; column <= screenColumns; column++) {
            const Cell& cell = wanted.cells[row][column];
            if (cell != shown.cells[row][column]) {
                drawCell(row, column, cell);
                shown.cells[row][column] = cell;
                changed = true;
            }
        }
    }
    bool cursorMoved = wanted.cursorVisible != shown.cursorVisible ||
                       (wanted.cursorVisible && (wanted.cursorRow != shown.cursorRow ||
                                                 wanted.cursorColumn != shown.cursorColumn));
    if (!changed && !cursorMoved) return;
    placeCursor();
    wrefresh(stdscr);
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
