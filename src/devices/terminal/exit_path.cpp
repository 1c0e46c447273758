#include "devices/terminal/exit_path.h"

#include <curses.h>
#include <term.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace topoquiz {

// File-level because the signal handlers must reach it: the flags they raise, the wake
// pipe they write to, and what gives the terminal back on a fatal signal.
volatile sig_atomic_t resizeSeen = 0;
volatile sig_atomic_t suspendAsked = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t terminalTaken = 0;
termios shellModes;
int wakeRead = -1;

namespace {

int wakeWrite = -1;
int savedStderr = -1; // the real stderr while fd 2 points at /dev/null
// What endwin would send: written by the handlers of fatal signals.
char restoreSequence[512];
std::size_t restoreLength = 0;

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

bool ignored(int signalNumber) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

// Signals left ignored by whoever started us (nohup, a background job) stay ignored.
bool keptIgnored[NSIG];

void appendText(std::string_view text) {
    for (char c : text) {
        if (restoreLength + 1 < sizeof restoreSequence) restoreSequence[restoreLength++] = c;
    }
}

void appendCapability(const char* name) { appendText(capabilityText(name)); }

} // namespace

// Suspending is left to the game's thread, which gives the terminal back properly
// (it is nearly always asleep in poll, so this costs no noticeable delay).
void onSuspend(int) {
    suspendAsked = 1;
    wake();
}

void setHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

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

void buildRestoreSequence(bool colours, std::string_view sizeRestore) {
    restoreLength = 0;
    // CAN ends any escape sequence the game was half-way through writing.
    restoreSequence[restoreLength++] = '\x18';
    appendCapability("sgr0");
    if (colours) appendCapability("op");
    appendCapability("cnorm");
    appendCapability("rmkx");
    appendCapability("rmcup");
    appendText(sizeRestore);
    appendCapability("cnorm");
}

bool openWakePipe() {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    wakeRead = ends[0];
    wakeWrite = ends[1];
    return true;
}

void closeWakePipe() {
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
}

// The flags the handlers set say what happened; the bytes only woke us.
void drainWakePipe() {
    char drained[64];
    while (read(wakeRead, drained, sizeof drained) > 0) {
    }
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

} // namespace topoquiz
