/*
 * Runs the program on a pseudo-terminal and feeds everything it prints to a libvterm emulator, so
 * that a test can read the screen cell by cell as a user would see it. Nothing happens in the
 * background: the emulated screen follows the program only while pumpOutput runs, and the waiting
 * functions are loops around it that test a condition between reads. Keys and the emulator's own
 * replies go the other way through sendBytes. Rows and columns are counted from 1 here and from 0
 * in libvterm. The handle owns the child process, the emulator and any temporary directory until
 * closeTerminal.
 */
#include "e2e/pty_terminal.h"

#include "console/cp437.h"

#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef TOPOQUIZ_BINARY
#error "TOPOQUIZ_BINARY must name the built program"
#endif

namespace topoquiz {

namespace {

// Called from inside vterm_input_write, so these flags are as fresh as the last pump. Returning 1
// tells libvterm that the property was handled.
int onTerminalProperty(VTermProp property, VTermValue* value, void* user) {
    auto* terminal = static_cast<PtyTerminal*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible = value->boolean != 0;
    if (property == VTERM_PROP_ALTSCREEN) terminal->alternateScreen = value->boolean != 0;
    return 1;
}

// Window operations, which libvterm leaves to its user: "8 ; rows ; columns" resizes.
int onUnrecognisedCsi(const char* leader, const long arguments[], int count,
                      const char* intermediates, char command, void* user) {
    auto* terminal = static_cast<PtyTerminal*>(user);
    // "ESC [ 8 ; 30 ; 100 t" arrives as three arguments and asks for {30, 100}. CSI_ARG strips the
    // flag bit libvterm keeps in an argument; 0 leaves any other sequence unhandled.
    if (command != 't' || leader != nullptr || intermediates != nullptr || count != 3 ||
        CSI_ARG(arguments[0]) != 8 || !terminal->honourSizeRequests) {
        return 0;
    }
    // Acted on once the emulator has taken in what was read.
    terminal->requestedSize = {static_cast<int>(CSI_ARG(arguments[1])),
                               static_cast<int>(CSI_ARG(arguments[2]))};
    return 1;
}

// What the emulator answers or types goes to the program, as from a real terminal.
void onEmulatorOutput(const char* bytes, size_t length, void* user) {
    sendBytes(*static_cast<PtyTerminal*>(user), std::string_view(bytes, length));
}

// The default test comes first, because a default colour also carries an ordinary colour value and
// would otherwise pass for one. -1 means the terminal's default.
int colourIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2; // a direct colour: never sent by the game
}

// Reaps the child without blocking. Its status can be collected only once, and afterwards its pid
// may be reused, so `exited` also keeps closeTerminal from killing a stranger.
void checkExit(PtyTerminal& terminal) {
    if (terminal.exited || terminal.pid <= 0) return;
    int status = 0;
    if (waitpid(terminal.pid, &status, WNOHANG) == terminal.pid) {
        terminal.exited = true;
        terminal.status = status;
    }
}

} // namespace

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// If the directory or the fork fails, the handle comes back early, before any emulator has been
// made.
PtyHandle startProgram(const PtyOptions& options) {
    PtyHandle terminal(new PtyTerminal);
    terminal->rows = options.rows;
    terminal->columns = options.columns;
    terminal->workingDirectory = options.workingDirectory;
    if (terminal->workingDirectory.empty()) {
        char pattern[] = "/tmp/topoquiz-e2e-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return terminal;
        // Set only for a directory made here: closeTerminal deletes this one and leaves a
        // directory passed in by the caller alone.
        terminal->temporaryDirectory = pattern;
        terminal->workingDirectory = pattern;
    }

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    // The child leaves through _exit, so the test process's exit handlers and unwritten buffers do
    // not run a second time: 126 if the directory cannot be entered, 127 if exec fails.
    if (pid == 0) {
        if (chdir(terminal->workingDirectory.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("NO_COLOR");
        unsetenv("LINES");
        unsetenv("COLUMNS");
        // Applied after the defaults above, so a test can replace TERM or bring back a removed
        // variable; an empty value removes one.
        for (const auto& [name, value] : options.environment) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        // Ignored signals and the signal mask survive exec. Without these resets the program would
        // inherit whatever the test runner had set.
        signal(SIGHUP, options.ignoreHangUp ? SIG_IGN : SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGTSTP, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // The shell is then the direct child and the program becomes its job, to be found with
        // shellJob. options.arguments count only in the direct start below.
        if (options.underShell) {
            setenv("PS1", "$ ", 1);
            setenv("HISTFILE", "/dev/null", 1);
            execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
        } else {
            std::vector<char*> argv{const_cast<char*>("topoquiz")};
            for (const std::string& argument : options.arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(TOPOQUIZ_BINARY, argv.data());
        }
        _exit(127);
    }
    if (pid < 0) return terminal;
    terminal->pid = pid;
    terminal->master = master;
    // pumpOutput reads until EAGAIN; on a blocking descriptor its last read would hang once the
    // output ran out.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    terminal->honourSizeRequests = options.honourSizeRequests;
    terminal->emulator = vterm_new(options.rows, options.columns);
    vterm_set_utf8(terminal->emulator, options.utf8 ? 1 : 0);
    vterm_output_set_callback(terminal->emulator, onEmulatorOutput, terminal.get());
    terminal->screen = vterm_obtain_screen(terminal->emulator);
    vterm_screen_enable_altscreen(terminal->screen, 1);
    // libvterm keeps the pointer, not a copy, so the table must outlive the emulator. All
    // terminals can share it, as the user pointer tells them apart.
    static VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks set{};
        set.settermprop = onTerminalProperty;
        return set;
    }();
    vterm_screen_set_callbacks(terminal->screen, &callbacks, terminal.get());
    static VTermParserCallbacks fallbacks = [] {
        VTermParserCallbacks set{};
        set.csi = onUnrecognisedCsi;
        return set;
    }();
    vterm_screen_set_unrecognised_fallbacks(terminal->screen, &fallbacks, terminal.get());
    // Reset after the callbacks are in place, so that the property values it sets reach
    // onTerminalProperty as well.
    vterm_screen_reset(terminal->screen, 1);
    return terminal;
}

// SIGKILL ends even a program that ignores the hang-up from closing the master, and the blocking
// waitpid leaves no zombie. The directory goes last, when the child can no longer write in it.
void closeTerminal(PtyTerminal* terminal) {
    if (terminal == nullptr) return;
    if (terminal->master >= 0) close(terminal->master);
    if (terminal->pid > 0 && !terminal->exited) {
        kill(terminal->pid, SIGKILL);
        waitpid(terminal->pid, nullptr, 0);
    }
    if (terminal->emulator != nullptr) vterm_free(terminal->emulator);
    if (!terminal->temporaryDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(terminal->temporaryDirectory, ignored);
    }
    delete terminal;
}

// Returns whether the terminal is still open, not whether anything arrived: a timeout gives true
// as well.
bool pumpOutput(PtyTerminal& terminal, double timeoutSeconds) {
    if (terminal.master < 0) return false;
    pollfd watched{terminal.master, POLLIN, 0};
    // Rounds a fraction up, so that a short remaining wait does not become a busy loop: 0.0004 s
    // gives 1.399 and so 1 ms, not 0.
    int milliseconds = timeoutSeconds <= 0 ? 0 : static_cast<int>(timeoutSeconds * 1000 + 0.999);
    if (poll(&watched, 1, milliseconds) <= 0) return true;
    char buffer[8192];
    for (;;) {
        ssize_t count = read(terminal.master, buffer, sizeof buffer);
        if (count > 0) {
            terminal.bytesRead += count;
            vterm_input_write(terminal.emulator, buffer, static_cast<size_t>(count));
            // Resized here and not in the callback, which runs in the middle of parsing. Of
            // several requests in one buffer the last one counts.
            if (terminal.requestedSize.first > 0) {
                auto [rows, columns] = terminal.requestedSize;
                terminal.requestedSize = {0, 0};
                resizeTerminal(terminal, rows, columns);
            }
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno == EAGAIN) return true;
        return false; // EIO: every program on the terminal's side has closed it
    }
}

// The condition is tested before the first read and once more after the deadline or a closed
// terminal, so output from the last read still counts. It may run many times; the slices of 0.05 s
// let it notice changes that bring no output.
bool pumpUntil(PtyTerminal& terminal, const std::function<bool()>& done, double timeoutSeconds) {
    double deadline = monotonicSeconds() + timeoutSeconds;
    for (;;) {
        if (done()) return true;
        double left = deadline - monotonicSeconds();
        if (left <= 0 || !pumpOutput(terminal, std::min(left, 0.05))) return done();
    }
}

void pumpFor(PtyTerminal& terminal, double seconds) {
    pumpUntil(
        terminal, [] { return false; }, seconds);
}

// Shows bytes as if the program had printed them. Any reply they provoke still goes to the
// program, and a size request waits until pumpOutput next reads something.
void feedEmulator(PtyTerminal& terminal, std::string_view bytes) {
    vterm_input_write(terminal.emulator, bytes.data(), bytes.size());
}

// A write may take only part of the bytes, so the rest is offered again; a full input queue is
// retried, any other error drops what is left.
void sendBytes(PtyTerminal& terminal, std::string_view bytes) {
    while (!bytes.empty() && terminal.master >= 0) {
        ssize_t written = write(terminal.master, bytes.data(), bytes.size());
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// Sent through the emulator because the bytes depend on the cursor-key mode the program has
// chosen: ESC [ A or ESC O A.
void pressArrowUp(PtyTerminal& terminal) {
    vterm_keyboard_key(terminal.emulator, VTERM_KEY_UP, VTERM_MOD_NONE);
}

// libvterm encodes the character as UTF-8, so é reaches the program as the two bytes C3 A9.
void typeCharacter(PtyTerminal& terminal, char32_t character) {
    vterm_keyboard_unichar(terminal.emulator, static_cast<uint32_t>(character), VTERM_MOD_NONE);
}

TerminalCell cellAt(PtyTerminal& terminal, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(terminal.screen, VTermPos{row - 1, column - 1}, &cell);
    TerminalCell result;
    // A cell can hold a base character with combining marks. One never written holds none and is
    // reported as a space, so that row texts keep their columns.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; i++) {
        appendUtf8(result.text, cell.chars[i]);
    }
    if (result.text.empty()) result.text = " ";
    result.foreground = colourIndex(cell.fg, true);
    result.background = colourIndex(cell.bg, false);
    result.bold = cell.attrs.bold != 0;
    result.reverse = cell.attrs.reverse != 0;
    result.blink = cell.attrs.blink != 0;
    return result;
}

std::pair<int, int> cursorPosition(PtyTerminal& terminal) {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal.emulator), &position);
    return {position.row + 1, position.col + 1};
}

bool waitForCursor(PtyTerminal& terminal, int row, int column, double timeoutSeconds) {
    return pumpUntil(
        terminal, [&] { return cursorPosition(terminal) == std::make_pair(row, column); },
        timeoutSeconds);
}

std::string rowText(PtyTerminal& terminal, int row) {
    return textAt(terminal, row, 1, terminal.columns);
}

// `length` counts cells, not bytes: "════>" is 5 cells but 13 bytes. At the right edge the text is
// cut short instead of wrapping.
std::string textAt(PtyTerminal& terminal, int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length && column + i <= terminal.columns; i++) {
        text += cellAt(terminal, row, column + i).text;
    }
    return text;
}

std::string screenText(PtyTerminal& terminal) {
    std::string text;
    for (int row = 1; row <= terminal.rows; row++) {
        text += rowText(terminal, row);
        text += '\n';
    }
    return text;
}

bool waitForText(PtyTerminal& terminal, int row, int column, std::string_view text,
                 double timeoutSeconds) {
    // Counted in characters to match the cells textAt reads. With row 0 the whole screen is
    // searched, where a newline after each row keeps a text from matching across two rows.
    int length = utf8Length(text);
    return pumpUntil(
        terminal,
        [&] {
            return row == 0 ? screenText(terminal).find(text) != std::string::npos
                            : textAt(terminal, row, column, length) == text;
        },
        timeoutSeconds);
}

bool waitForTextAnywhere(PtyTerminal& terminal, std::string_view text, double timeoutSeconds) {
    return waitForText(terminal, 0, 0, text, timeoutSeconds);
}

bool waitForExit(PtyTerminal& terminal, double timeoutSeconds) {
    double deadline = monotonicSeconds() + timeoutSeconds;
    for (;;) {
        // Reading goes on during the wait, since a program blocked on a full terminal could never
        // reach its exit.
        bool open = pumpOutput(terminal, 0.02);
        if (!open) usleep(5000); // the terminal is closed: nothing to wait on but the clock
        checkExit(terminal);
        if (terminal.exited) {
            // What it wrote last may still be on its way.
            while (open && pumpOutput(terminal, 0.05)) {
                pollfd watched{terminal.master, POLLIN, 0};
                if (poll(&watched, 1, 0) <= 0) break;
            }
            return true;
        }
        if (monotonicSeconds() > deadline) return false;
    }
}

// The emulator changes before the kernel is told, so what the program redraws on SIGWINCH lands on
// a screen that already has the new size.
void resizeTerminal(PtyTerminal& terminal, int rows, int columns) {
    terminal.rows = rows;
    terminal.columns = columns;
    vterm_set_size(terminal.emulator, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(terminal.master, TIOCSWINSZ, &size); // the kernel sends the program SIGWINCH
}

// With master at -1, pumpOutput reports a closed terminal, sendBytes does nothing and
// closeTerminal does not close it twice. The pid stays, so waitForExit still works.
void hangUpTerminal(PtyTerminal& terminal) {
    if (terminal.master >= 0) close(terminal.master);
    terminal.master = -1;
}

// Each of the three stages has its own limit, so a failure can take up to 20 seconds longer than
// timeoutSeconds.
bool waitForTitle(PtyTerminal& terminal, int rowOffset, int columnOffset, double timeoutSeconds) {
    if (!waitForText(terminal, 24 + rowOffset, 30 + columnOffset, "Druk op de spatiebalk",
                     timeoutSeconds) ||
        !waitForText(terminal, 25 + rowOffset, 34 + columnOffset, "[Esc] = Einde", 10)) {
        return false;
    }
    return pumpUntil(
        terminal, [&] { return creditColumn(terminal, rowOffset, columnOffset) != 0; }, 10);
}

int creditColumn(PtyTerminal& terminal, int rowOffset, int columnOffset) {
    std::string row = textAt(terminal, 21 + rowOffset, 1 + columnOffset, 80);
    std::size_t at = row.find("ZRM");
    // The copy begins with a space one column before its first letter.
    return at == std::string::npos ? 0 : static_cast<int>((at + 80 - 1) % 80) + 1;
}

// Counts changes of column seen between reads, not the distance moved. Moments without a readable
// credit are skipped, but if there was none at the start its first appearance counts as a step.
bool waitForCreditSteps(PtyTerminal& terminal, int steps, double timeoutSeconds) {
    int seen = creditColumn(terminal);
    int moved = 0;
    return pumpUntil(
        terminal,
        [&] {
            int now = creditColumn(terminal);
            if (now != seen && now != 0) {
                seen = now;
                moved++;
            }
            return moved >= steps;
        },
        timeoutSeconds);
}

// Gives the first child listed by the kernel, or -1 if there is none. It needs a terminal started
// with underShell, where terminal.pid is the shell.
pid_t shellJob(const PtyTerminal& terminal) {
    std::string pid = std::to_string(terminal.pid);
    std::ifstream file("/proc/" + pid + "/task/" + pid + "/children");
    pid_t child = -1;
    return file >> child ? child : -1;
}

double cpuSecondsUsed(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // Fields after the command name in parentheses; utime and stime are the 14th and 15th.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int number = 3; number <= 15 && fields >> field; number++) {
        if (number == 14) user = std::atoll(field.c_str());
        if (number == 15) system = std::atoll(field.c_str());
    }
    // The fields are in clock ticks: at 100 ticks a second, 150 user and 50 system ticks give 2.0
    // seconds.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// ANSI and PC numbering swap red with blue and so also yellow with cyan; the bright half keeps its
// offset of 8. ANSI 9 becomes 4 + 8 = 12 and 11 becomes 14. Values outside 0-15, including
// colourIndex's -1 and -2, pass unchanged.
int pcColour(int ansiColour) {
    constexpr int pcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (ansiColour < 0 || ansiColour > 15) return ansiColour;
    return pcOfAnsi[ansiColour % 8] + (ansiColour / 8) * 8;
}

} // namespace topoquiz
