// The built program in a pseudo-terminal, its output read back through libvterm: a
// terminal emulator the tests can look at cell by cell.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace topoquiz {

struct PtyOptions {
    int rows = 25;
    int columns = 80;
    // Empty: a fresh temporary directory, removed again with the terminal.
    std::string workingDirectory;
    std::vector<std::string> arguments; // after the program's name
    // Set in the program's environment (TERM is xterm-256color unless set here); an
    // empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment;
    bool utf8 = true; // the emulator's character set: UTF-8, or Latin-1 and line drawing
    // The emulator changes its size when the program asks for it (CSI 8 ; rows ; cols t).
    bool honourSizeRequests = false;
    // The program as a shell's job: an interactive bash runs in the terminal and the
    // program is started from its command line (job control, Ctrl-Z and fg).
    bool underShell = false;
    bool ignoreHangUp = false; // started with SIGHUP ignored, as by nohup
};

struct TerminalCell {
    std::string text; // UTF-8; a blank cell is " "
    int foreground;   // ANSI colour index 0-255, -1 for the terminal's default
    int background;
    bool bold;
    bool reverse;
    bool blink;
};

struct PtyTerminal {
    pid_t pid = -1;
    int master = -1;
    VTerm* emulator = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 25;
    int columns = 80;
    bool cursorVisible = true;
    bool alternateScreen = false;
    bool honourSizeRequests = false;
    std::pair<int, int> requestedSize{0, 0}; // asked for in output not yet acted on
    long long bytesRead = 0;
    bool exited = false;
    int status = 0; // as waitpid reports it, once exited
    std::string temporaryDirectory;
    std::string workingDirectory;
    std::string failure; // what a step of a game waited for in vain, with the screen
};

void closeTerminal(PtyTerminal* terminal);
struct PtyCloser {
    void operator()(PtyTerminal* terminal) const { closeTerminal(terminal); }
};
using PtyHandle = std::unique_ptr<PtyTerminal, PtyCloser>;

// Starts TOPOQUIZ_BINARY in a new pseudo-terminal.
PtyHandle startProgram(const PtyOptions& options = {});

// Feeds everything the program writes within the timeout into the emulator; returns
// early once something arrived. False when the program's side of the terminal closed.
bool pumpOutput(PtyTerminal& terminal, double timeoutSeconds);

// Feeds the emulator for the whole time given (or until the terminal closed).
void pumpFor(PtyTerminal& terminal, double seconds);

// Feeds the emulator until done() holds (true) or the timeout has passed or the terminal
// closed (false, unless done() holds by then).
bool pumpUntil(PtyTerminal& terminal, const std::function<bool()>& done, double timeoutSeconds);

// Bytes into the emulator as if the program had written them.
void feedEmulator(PtyTerminal& terminal, std::string_view bytes);

void sendBytes(PtyTerminal& terminal, std::string_view bytes);
// Keys as the emulator's keyboard sends them (arrows depend on the program's modes).
void pressArrowUp(PtyTerminal& terminal);
void typeCharacter(PtyTerminal& terminal, char32_t character);

TerminalCell cellAt(PtyTerminal& terminal, int row, int column); // counted from 1
// Where the terminal's cursor stands, counted from 1.
std::pair<int, int> cursorPosition(PtyTerminal& terminal);
// Pumps output until the cursor stands there (the rest of an update may still be on
// its way when a text has appeared).
bool waitForCursor(PtyTerminal& terminal, int row, int column, double timeoutSeconds);
std::string rowText(PtyTerminal& terminal, int row); // the whole row, UTF-8
std::string textAt(PtyTerminal& terminal, int row, int column, int length);
std::string screenText(PtyTerminal& terminal); // all rows, joined by newlines

// Pumps output until the text stands at row, column (or, with row 0, anywhere).
bool waitForText(PtyTerminal& terminal, int row, int column, std::string_view text,
                 double timeoutSeconds);
bool waitForTextAnywhere(PtyTerminal& terminal, std::string_view text, double timeoutSeconds);

// Pumps output until the program ended (status then in terminal.status).
bool waitForExit(PtyTerminal& terminal, double timeoutSeconds);

void resizeTerminal(PtyTerminal& terminal, int rows, int columns);

// Closes our side of the terminal (a hang-up) without waiting.
void hangUpTerminal(PtyTerminal& terminal);

// The title screen is up (at the given offset in a larger terminal) and its waiting
// loop runs: the credit has been drawn. A key typed before the loop's first step is
// read and dropped: every waiting screen first empties the keyboard.
bool waitForTitle(PtyTerminal& terminal, int rowOffset = 0, int columnOffset = 0,
                  double timeoutSeconds = 10);

// The column (1-80) where a copy of the scrolling credit on row 21 begins, or 0.
int creditColumn(PtyTerminal& terminal, int rowOffset = 0, int columnOffset = 0);

// Pumps output until the title's credit has moved the given number of times: the
// title's loop has run that many steps, so a key typed before has been read.
bool waitForCreditSteps(PtyTerminal& terminal, int steps, double timeoutSeconds = 10);

// CPU seconds (user + system) a process has used so far, from /proc.
double cpuSecondsUsed(pid_t pid);

// Under a shell: the program the shell started (its first child), or -1.
pid_t shellJob(const PtyTerminal& terminal);

double monotonicSeconds();

// Whether the terminfo database the program reads has an entry of that name.
bool terminfoHasEntry(const std::string& type);

// PC palette number of an ANSI colour index 0-15 (-1 stays -1).
int pcColour(int ansiColour);

} // namespace topoquiz
