// The terminal device's way out, which every exit takes, a signal's too: the bytes that
// give the terminal back (kept ready for the handlers of fatal signals), and the handlers
// that turn the other signals into flags for the game's thread, woken through a pipe.
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <termios.h>

namespace topoquiz {

// Set by the handlers, acted on by the game's thread.
extern volatile sig_atomic_t resizeSeen;
extern volatile sig_atomic_t suspendAsked;
extern volatile sig_atomic_t continued;
// While set, a fatal signal first gives the terminal back.
extern volatile sig_atomic_t terminalTaken;
// The terminal's modes before the game took it.
extern termios shellModes;
// The end of the pipe a handler writes a byte to, to wake a sleep in poll.
extern int wakeRead;

bool openWakePipe();
void closeWakePipe();
void drainWakePipe();

// Before ncurses is set up, so that it leaves these signals to us. Signals left ignored
// by whoever started us (nohup, a background job) stay ignored.
void installHandlers();
void removeHandlers();
void setHandler(int signalNumber, void (*handler)(int), int flags);
void onSuspend(int signalNumber);
// The signals a thread of the sound device must never take.
void blockAsyncSignals(sigset_t& previous);

// stderr to /dev/null while the game runs: libraries must not write on its screen.
void hideStderr();
void restoreStderr();

// A terminfo string capability without its padding marks ("$<5>"), or "".
std::string capabilityText(const char* name);
void writeOut(std::string_view text);

// What endwin sends, then the window's own size (sizeRestore, may be empty) and the
// cursor shown once more: terminals that bring back the cursor saved with the alternate
// screen would otherwise end with it hidden.
void buildRestoreSequence(bool colours, std::string_view sizeRestore);

} // namespace topoquiz
