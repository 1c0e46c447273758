#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "devices/ncurses_device.h"

#include "devices/clock.h"
#include "devices/sdl_audio.h"
#include "terminal/cp437.h"
#include "terminal/terminal.h"

#include <curses.h>
#include <term.h>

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

// Appends a terminfo string capability without its padding marks ("$<5>").
void appendCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
    for (const char* p = value; *p != '\0'; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        if (restoreLength + 1 < sizeof restoreSequence) restoreSequence[restoreLength++] = *p;
    }
}

void buildRestoreSequence(bool colours) {
    restoreLength = 0;
    // CAN ends any escape sequence the game was half-way through writing.
    restoreSequence[restoreLength++] = '\x18';
    appendCapability("sgr0");
    if (colours) appendCapability("op");
    appendCapability("cnorm");
    appendCapability("rmkx");
    appendCapability("rmcup");
}

// ---- Colours ----

// PC palette number (0-7) to the ANSI colour of the same name.
constexpr short ansiOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void useUtf8Locale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
        std::setlocale(LC_ALL, "C.UTF-8");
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

// Terminals differ in what the editing keys send (cursor-key mode on or off, xterm,
// rxvt, the Linux console); every common form is taught to ncurses, so that none of
// them falls apart into an Esc and some letters.
void defineKeyForms() {
    struct Form {
        const char* sequence;
        int code;
    };
    static const Form forms[] = {
        {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},   {"\x1b[C", KEY_RIGHT},
        {"\x1b[D", KEY_LEFT},    {"\x1bOA", KEY_UP},     {"\x1bOB", KEY_DOWN},
        {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},   {"\x1b[H", KEY_HOME},
        {"\x1b[F", KEY_END},     {"\x1bOH", KEY_HOME},   {"\x1bOF", KEY_END},
        {"\x1b[1~", KEY_HOME},   {"\x1b[4~", KEY_END},   {"\x1b[7~", KEY_HOME},
        {"\x1b[8~", KEY_END},    {"\x1b[2~", KEY_IC},    {"\x1b[3~", KEY_DC},
        {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE}, {"\x1bOP", KEY_F(1)},
        {"\x1bOQ", KEY_F(2)},    {"\x1bOR", KEY_F(3)},   {"\x1bOS", KEY_F(4)},
        {"\x1b[11~", KEY_F(1)},  {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)},
        {"\x1b[14~", KEY_F(4)},  {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)},
        {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)}, {"\x1b[20~", KEY_F(9)},
        {"\x1b[21~", KEY_F(10)}, {"\x1b[[A", KEY_F(1)},  {"\x1b[[B", KEY_F(2)},
        {"\x1b[[C", KEY_F(3)},   {"\x1b[[D", KEY_F(4)},  {"\x1b[[E", KEY_F(5)},
    };
    for (const Form& form : forms) {
        if (key_defined(form.sequence) <= 0) define_key(form.sequence, form.code);
    }
}

} // namespace

// ---- Keys ----

std::string keyFromCurses(int status, std::uint32_t code) {
    auto extended = [](int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; };
    if (status == KEY_CODE_YES) {
        if (code >= static_cast<std::uint32_t>(KEY_F(1)) &&
            code <= static_cast<std::uint32_t>(KEY_F(10))) {
            return keys::functionKey(static_cast<int>(code) - KEY_F0);
        }
        switch (code) {
        case KEY_LEFT:
            return keys::left;
        case KEY_RIGHT:
            return keys::right;
        case KEY_UP:
            return keys::up;
        case KEY_DOWN:
            return keys::down;
        case KEY_HOME:
        case KEY_A1:
            return keys::home;
        case KEY_END:
        case KEY_C1:
            return keys::end;
        case KEY_IC:
            return keys::insert;
        case KEY_DC:
            return keys::del;
        case KEY_PPAGE:
        case KEY_A3:
            return extended(73);
        case KEY_NPAGE:
        case KEY_C3:
            return extended(81);
        case KEY_F(11):
            return extended(133);
        case KEY_F(12):
            return extended(134);
        case KEY_BTAB:
            return extended(15);
        case KEY_ENTER:
            return keys::enter;
        case KEY_BACKSPACE:
            return keys::backspace;
        case KEY_RESIZE:
        case KEY_MOUSE:
            return "";
        default:
            return keys::unknown; // a key with no PC counterpart: refused like any other
        }
    }
    if (status != OK) return "";
    switch (code) {
    case 0:
        return keys::unknown;
    case 27:
        return keys::escape;
    case '\r':
    case '\n':
        return keys::enter;
    case 8:
    case 127:
        return keys::backspace;
    default:
        break;
    }
    if (code < 128) return std::string(1, static_cast<char>(code));
    // Only the code page's letters and signs: a typed arrow or smiley must not turn into
    // the control code its picture shares (the left arrow is Esc's picture).
    int cp437Code = cp437Of(static_cast<char32_t>(code));
    if (cp437Code >= 128 && cp437Code <= 255) return std::string(1, static_cast<char>(cp437Code));
    return keys::unknown;
}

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

} // namespace

bool NcursesDevice::open(bool sound) {
    if (opened) return true;
    hideStderr();
    useUtf8Locale();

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

    cursesScreen = newterm(nullptr, stdout, stdin);
    const char* type = std::getenv("TERM");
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
    set_escdelay(25);
    cbreak(); // Ctrl-C and Ctrl-Z keep their signals
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    defineKeyForms();
    setUpColours();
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

    checkSize();
    return true;
}

void NcursesDevice::close() {
    if (!opened) return;
    opened = false;
    closeAudio();
    endwin();
    terminalTaken = 0;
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

double NcursesDevice::secondsSinceMidnight() { return localSecondsSinceMidnight(); }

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
    const char* message[] = {"Maak het venster groter.", "Please make the window larger.", size};
    int count = 3;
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

void NcursesDevice::readInput() {
    wint_t code = 0;
    for (;;) {
        int status = wget_wch(stdscr, &code);
        if (status == ERR) break;
        if (status == KEY_CODE_YES && code == KEY_RESIZE) {
            checkSize();
            continue;
        }
        std::string key = keyFromCurses(status, static_cast<std::uint32_t>(code));
        if (!tooSmall && !key.empty()) pendingKeys.push_back(std::move(key));
    }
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

void NcursesDevice::sleepWhileTooSmall() {
    while (opened && tooSmall) {
        if (!waitForInput(-1)) hangUp();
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
        if (!waitForInput(left)) hangUp();
    }
}

void NcursesDevice::playTone(double frequencyHz, double start, double end) {
    queueAudioTone(frequencyHz, start, end);
}

void NcursesDevice::stopTones() { clearAudioTones(); }

int NcursesDevice::monochromeMemoryByte(const ScreenModel& screen) {
    return colourMode == ColourMode::none ? screen.cells[1][1].character : 0;
}

} // namespace topoquiz
