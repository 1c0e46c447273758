// The real program in a window on a virtual X display (Xvfb): keys sent with xdotool,
// the window's pixels taken with xwd and read back cell by cell.
#pragma once

#include "support/frame_reader.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace topoquiz {

// Whether Xvfb, xdotool and xwd are on the PATH.
bool xToolsInstalled();

struct XDisplay {
    pid_t serverPid = -1;
    pid_t windowManagerPid = -1;
    std::string name; // ":N"
};

// Starts a virtual display of 1920x1080 (a free display number of its own), of 24 bits
// a pixel or the depth given.
bool startXDisplay(XDisplay& display, std::string& why, int depth = 24);
void stopXDisplay(XDisplay& display);

// Whether openbox, a window manager that knows full screen, is on the PATH.
bool windowManagerInstalled();
// Starts it on the display and waits until it manages the screen.
bool startWindowManager(XDisplay& display, std::string& why);

struct WindowGame {
    pid_t pid = -1;
    std::string directory; // a fresh temporary working directory
    std::string window;    // the X window id, once found
    bool exited = false;
    int status = 0;
};

// Starts TOPOQUIZ_BINARY with no terminal at all (standard input /dev/null, output to a
// file) and the display in its environment, then waits for its window. With dummySound
// SDL's dummy sound driver runs (a sound thread, silent); else the machine's sound.
bool startWindowGame(const XDisplay& display, WindowGame& game,
                     const std::vector<std::string>& arguments, std::string& why,
                     bool dummySound = true);
// Ends the program if it still runs and removes its directory.
void endWindowGame(WindowGame& game);

// What the program wrote on stderr so far.
std::string gameErrors(const WindowGame& game);

// The window's pixels read back; ok false when they could not be taken.
ReadScreen readGameWindow(const XDisplay& display, const WindowGame& game, bool& ok,
                          int* width = nullptr, int* height = nullptr,
                          bool* blackOutside = nullptr);

// Reads the window until the test holds (or the time runs out), the last reading in last.
template <typename Test>
bool waitForScreen(const XDisplay& display, const WindowGame& game, double timeoutSeconds,
                   Test test, ReadScreen& last);

// Keys by their X names ("space", "n", "Return", "eacute"), sent to the window.
void sendKeys(const XDisplay& display, const WindowGame& game, const std::string& keyNames);

// Runs xdotool with these arguments on the display.
void runXdotool(const XDisplay& display, const std::string& arguments);

// The window's icon as it tells the window manager (_NET_WM_ICON): width, height, then
// the pixels as 0xAARRGGBB; empty when it has none.
std::vector<unsigned long> windowIcon(const XDisplay& display, const WindowGame& game);

// Asks the window to close, as a window manager's close button does.
void closeWindow(const XDisplay& display, const WindowGame& game);

// Waits until the program ended (status in game.status).
bool waitForGameExit(WindowGame& game, double timeoutSeconds);

double secondsNow();

// A player at the window: the steps through the game's screens, read from its pixels.
struct WindowPlayer {
    XDisplay display;
    WindowGame game;
    ReadScreen screen; // the last reading

    bool waitForText(int row, int column, const std::string& text, double timeoutSeconds);
    // A "░" of the screen's sparkles in the rows and columns given: its waiting loop
    // runs, so keys are no longer thrown away as typed too early.
    bool waitForSparkle(int top, int bottom, int left, int right);
    // The title's waiting loop runs: its credit scrolls on row 21.
    bool waitForTitle();
    // The name in the question box of the last reading.
    std::string questionPlace() const;
    // The answer prompt with its cursor (which blinks) and a place in the question box.
    bool waitForQuestion(double timeoutSeconds);
    // Space on the turn announcement once its sparkles run.
    bool passTurnAnnouncement(double timeoutSeconds);
    // From the title, no instructions, one player, through the turn announcement; the
    // screen that did not come in why.
    bool startOnePlayerGame(std::string& why);
};

// ---- template ----

template <typename Test>
bool waitForScreen(const XDisplay& display, const WindowGame& game, double timeoutSeconds,
                   Test test, ReadScreen& last) {
    double deadline = secondsNow() + timeoutSeconds;
    for (;;) {
        bool ok = false;
        last = readGameWindow(display, game, ok);
        if (ok && test(last)) return true;
        if (secondsNow() > deadline) return false;
    }
}

} // namespace topoquiz
