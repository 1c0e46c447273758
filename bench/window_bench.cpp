// The benchmark of the program in its window on a virtual X display (Xvfb): CPU while
// the title and the picker wait, and the time from a key to the pixels it changes. Not
// a test; ctest never runs it.
//
//   cmake --build build --target topoquiz_window_bench && build/bench/topoquiz_window_bench
#include "measure.h"
#include "window_e2e/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace topoquiz {
namespace {

struct Idle {
    double game = 0;   // cores
    double server = 0; // the X server's share
};

// Shares of one core, averaged over the span: 0.5 CPU seconds in 10 s gives 0.05. The game and the
// X server are read around the same sleep, so their figures describe the same stretch. The sum
// runs over threads, so a share can exceed 1.
Idle measureIdle(const WindowPlayer& player, double seconds) {
    double gameBefore = threadCpuSeconds(player.game.pid);
    double serverBefore = threadCpuSeconds(player.display.serverPid);
    double start = secondsNow();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    // The measured span is the divisor, since usleep may sleep longer than asked.
    double span = secondsNow() - start;
    return {(threadCpuSeconds(player.game.pid) - gameBefore) / span,
            (threadCpuSeconds(player.display.serverPid) - serverBefore) / span};
}

bool startGame(WindowPlayer& player, bool dummySound) {
    std::string why;
    if (!startWindowGame(player.display, player.game, {"--window"}, why, dummySound)) {
        std::fprintf(stderr, "window_bench: %s\n", why.c_str());
        return false;
    }
    return true;
}

// Starts a game of its own, measures it on the title and then on an open question, and ends it
// again, so calls can follow one another on the same display. A step that fails ends the whole
// benchmark with status 1.
void idleFigures(WindowPlayer& player, bool dummySound, double seconds) {
    const char* sound = dummySound ? "dummy sound driver" : "the machine's sound";
    if (!startGame(player, dummySound) || !player.waitForTitle()) {
        std::fprintf(stderr, "window_bench: no title screen\n");
        std::exit(1);
    }
    Idle title = measureIdle(player, seconds);
    std::printf("CPU while the title animates (%s): %.4f core (X server %.4f)\n", sound, title.game,
                title.server);
    std::string why;
    if (!player.startOnePlayerGame(why) || !player.waitForQuestion(10)) {
        std::fprintf(stderr, "window_bench: %s\n", why.empty() ? "no question" : why.c_str());
        std::exit(1);
    }
    // A question runs out after 22 s.
    Idle picker = measureIdle(player, std::min(seconds, 18.0));
    std::printf("CPU while the picker waits (%s): %.4f core (X server %.4f)\n", sound, picker.game,
                picker.server);
    endWindowGame(player.game);
    // A fresh WindowGame drops the ended game's process and window before the next start fills
    // them in.
    player.game = WindowGame{};
}

// The pixels of one band of the window.
std::vector<char> band(Display* connection, Window window, int x, int y, int width, int height) {
    // XGetImage waits for the server's answer, so each call costs a full round trip, and the bytes
    // show the window as it was when the server handled the request.
    XImage* image = XGetImage(connection, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    // Rows are bytes_per_line long, padding included. The copy has to be made before XDestroyImage
    // frees the data.
    std::vector<char> bytes(image->data,
                            image->data + static_cast<std::size_t>(image->bytes_per_line) * height);
    XDestroyImage(image);
    return bytes;
}

// "N" on the instructions question until the question's text changes in the window's
// pixels, key by key from the title; in seconds.
std::vector<double> keyToPixels(WindowPlayer& player, int presses) {
    if (!startGame(player, false)) std::exit(1);
    Display* connection = XOpenDisplay(player.display.name.c_str());
    if (connection == nullptr) std::exit(1);
    Window window = static_cast<Window>(std::stoul(player.game.window));
    XWindowAttributes attributes{};
    XGetWindowAttributes(connection, window, &attributes);
    // Row 16, columns 29-53 of the 4:3 picture, which fills the window's height.
    int pictureWidth = attributes.height * 4 / 3;
    int left = (attributes.width - pictureWidth) / 2;
    // The picture counts as 720 by 400 units, with character cells of 9 by 16. Columns and rows
    // count from 1, so column 29 starts at 28 * 9 and column 53 ends at 53 * 9. In a 1920x1080
    // window the picture is 1440 wide with 240 to its left, giving x from 744 to 1194 and y from
    // 648 to 691.
    int x0 = left + 28 * 9 * pictureWidth / 720;
    int x1 = left + 53 * 9 * pictureWidth / 720;
    int y0 = 15 * 16 * attributes.height / 400;
    int y1 = 16 * 16 * attributes.height / 400;

    std::vector<double> spans;
    for (int press = 0; press < presses; press++) {
        // A step that does not come about ends the series here and below; the spans gathered so
        // far are still returned.
        if (!player.waitForTitle()) break;
        sendKeys(player.display, player.game, "space"); // also gives the window the keyboard
        if (!player.waitForText(16, 29, "Wilt U instrukties? (J/N)", 5) ||
            !player.waitForSparkle(14, 18, 25, 57)) {
            break;
        }
        // Taken only once the question is on the screen, as otherwise its own drawing would count
        // as the change.
        std::vector<char> before = band(connection, window, x0, y0, x1 - x0, y1 - y0);
        // The event is built by hand and sent over the connection that is already open, so the
        // measured time holds little besides the event, the game's response and the reads of the
        // pixels.
        XKeyEvent key{};
        key.type = KeyPress;
        key.display = connection;
        key.window = window;
        key.root = DefaultRootWindow(connection);
        key.time = CurrentTime;
        key.same_screen = True;
        key.keycode = XKeysymToKeycode(connection, XK_n);
        double sent = secondsNow();
        XSendEvent(connection, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
        key.type = KeyRelease;
        XSendEvent(connection, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
        // Xlib buffers requests; the flush sends both events off now instead of with the first
        // read of the band.
        XFlush(connection);
        double changed = 0;
        // Reads without sleeping, so the resolution is one XGetImage round trip. The clock is read
        // after the differing image has arrived, which puts that last transfer inside the span.
        // Zero stands for no change within two seconds.
        while (secondsNow() - sent < 2) {
            if (band(connection, window, x0, y0, x1 - x0, y1 - y0) != before) {
                changed = secondsNow();
                break;
            }
        }
        if (changed == 0) break;
        spans.push_back(changed - sent);
        // The menu must have appeared before Escape is sent, so that the key acts on the menu and
        // leads back to the title for the next round.
        if (!player.waitForText(24, 30, "Kies het aantal spelers", 5)) break;
        sendKeys(player.display, player.game, "Escape"); // back to the title
    }
    XCloseDisplay(connection);
    endWindowGame(player.game);
    player.game = WindowGame{};
    return spans;
}

} // namespace
} // namespace topoquiz

int main(int argc, char** argv) {
    using namespace topoquiz;
    double seconds = 10;
    int presses = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--presses") == 0) {
            presses = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: topoquiz_window_bench [--seconds N] [--presses N]\n");
            return 2;
        }
    }
    if (!xToolsInstalled()) {
        std::fprintf(stderr, "window_bench: needs Xvfb, xdotool and xwd\n");
        return 1;
    }
    WindowPlayer player;
    std::string why;
    if (!startXDisplay(player.display, why)) {
        std::fprintf(stderr, "window_bench: %s\n", why.c_str());
        return 1;
    }
    // One display serves all three runs, each with its own game: idle with the machine's sound,
    // idle with the dummy driver, then the key timing.
    idleFigures(player, false, seconds);
    idleFigures(player, true, seconds);
    std::vector<double> spans = keyToPixels(player, presses);
    stopXDisplay(player.display);
    if (spans.empty()) {
        std::fprintf(stderr, "window_bench: no key reached the window\n");
        return 1;
    }
    // Sorting puts the largest span last and the median at the middle index; with ten spans that
    // is index 5, the sixth smallest.
    std::sort(spans.begin(), spans.end());
    std::printf("key to changed pixels (\"N\" on the instructions question, %zu presses): "
                "median %.2f ms, max %.2f ms (a frame at 60 Hz: 16.7 ms)\n",
                spans.size(), spans[spans.size() / 2] * 1e3, spans.back() * 1e3);
    return 0;
}
