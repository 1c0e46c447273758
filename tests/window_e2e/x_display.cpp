/*
 * Runs an X server, a window manager where wanted, and the game as child processes, and works the
 * game's window from outside. The display must be started first, because its name is handed to
 * every later process and tool. Starting the game then yields a window id, on which the key,
 * close, icon and pixel functions act. The step methods at the end poll the window's pixels, read
 * back as text, until the expected screen shows, and only then send the next key. The process ids
 * kept along the way tell the stopping functions what to kill and reap.
 */
#include "window_e2e/x_display.h"

#include "terminal/cp437.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace topoquiz {

namespace {

// Tries each folder between colons. The loop condition includes the end of the string, and the
// step past it ends the search: "/usr/bin:/bin" gives starts 0 and 9, then 14, which is beyond its
// length of 13.
bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + tool;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs a command with the display set, returning what it printed on stdout.
std::string run(const XDisplay& display, const std::string& command) {
    // The line goes through a shell, so callers may quote their arguments. A failing command is
    // not reported as such; callers see only missing or empty output.
    std::string line = "DISPLAY=" + display.name + " " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, count);
    pclose(pipe);
    return out;
}

// Each byte passes through unsigned char first, as a plain char of 0x80 or more could be negative
// and fill the higher bits with ones. The caller must make sure that four bytes exist at the
// position.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Gives the shift that brings a colour mask down to bit 0: 16 for 0xFF0000, 8 for 0xFF00. A zero
// mask gives 0; without that test the loop would never end.
int lowestBit(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

} // namespace

// Uses the monotonic clock, so a change of the system time cannot stretch or cut a deadline. Only
// differences between two readings mean anything.
double secondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool xToolsInstalled() { return onPath("Xvfb") && onPath("xdotool") && onPath("xwd"); }

// The server chooses a free display number itself and writes it to the pipe, so several displays
// can run side by side. On failure the reason is in why.
bool startXDisplay(XDisplay& display, std::string& why, int depth) {
    int ends[2];
    if (pipe(ends) != 0) {
        why = std::strerror(errno);
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(ends[1]);
        std::string screen = "1920x1080x" + std::to_string(depth);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Leaves without running the exit handlers copied from the parent. The child's end of the
        // pipe closes with it, which the parent notices as an end of file without a number.
        _exit(127);
    }
    // The parent must give up its own writing end, or the pipe would never report its end when the
    // server dies early.
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        why = std::strerror(errno);
        return false;
    }
    // Recorded before the wait, so that the failure path below can stop the server through it.
    display.serverPid = pid;
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    double deadline = secondsNow() + 30;
    while (secondsNow() < deadline) {
        pollfd ready{ends[0], POLLIN, 0};
        // Waits at most 100 ms at a time, so the deadline is still checked when nothing arrives.
        if (poll(&ready, 1, 100) <= 0) continue;
        char byte = 0;
        // Collects digits up to the newline: "99" and a newline become the name ":99". End of file
        // stops the loop too.
        if (read(ends[0], &byte, 1) != 1 || byte == '\n') break;
        number += byte;
    }
    close(ends[0]);
    if (number.empty()) {
        why = "Xvfb gave no display number";
        stopXDisplay(display);
        return false;
    }
    display.name = ":" + number;
    return true;
}

bool windowManagerInstalled() { return onPath("openbox"); }

// Waits for two signs within one 20-second deadline: the property on the root window, then the
// file made by the startup command. On failure the process may still run; its id is kept for
// stopXDisplay.
bool startWindowManager(XDisplay& display, std::string& why) {
    // Openbox names itself on the root window before it is done starting, and a window
    // mapped in between can stay unmapped for good; what it runs after starting is the
    // sign that it is ready.
    const std::string ready =
        (std::filesystem::temp_directory_path() /
         ("topoquiz-openbox-" + std::to_string(getpid()) + "-" + display.name.substr(1)))
            .string();
    // A file left by an earlier run would pass for the sign at once.
    std::filesystem::remove(ready);
    const std::string startup = "touch " + ready;
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", display.name.c_str(), 1);
        execlp("openbox", "openbox", "--startup", startup.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        why = std::strerror(errno);
        return false;
    }
    display.windowManagerPid = pid;
    // A window manager that follows the desktop conventions says so on the root window.
    Display* connection = XOpenDisplay(display.name.c_str());
    if (connection == nullptr) {
        why = "cannot reach the display";
        return false;
    }
    Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    bool managing = false;
    double deadline = secondsNow() + 20;
    while (!managing && secondsNow() < deadline) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        // The call also succeeds when the property does not exist, with zero items, so the item
        // count decides.
        if (XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1, False,
                               AnyPropertyType, &type, &format, &items, &left, &data) == Success) {
            managing = items > 0;
            if (data != nullptr) XFree(data);
        }
        if (!managing) usleep(50000);
    }
    XCloseDisplay(connection);
    if (!managing) {
        why = "openbox did not take the screen";
        return false;
    }
    while (!std::filesystem::exists(ready) && secondsNow() < deadline) usleep(50000);
    // Removing the file cleans up and answers the question in one step: it returns false if the
    // wait ended by the deadline and no file was there.
    const bool started = std::filesystem::remove(ready);
    if (!started) why = "openbox did not finish starting";
    return started;
}

// The window manager is stopped first, while its display still exists. Resetting the ids to -1
// allows a second call, as when a test stops the display itself and its teardown does so again.
// The checks for a positive id matter, because kill with -1 would signal every process it may
// reach.
void stopXDisplay(XDisplay& display) {
    if (display.windowManagerPid > 0) {
        kill(display.windowManagerPid, SIGTERM);
        waitpid(display.windowManagerPid, nullptr, 0);
    }
    display.windowManagerPid = -1;
    if (display.serverPid > 0) {
        kill(display.serverPid, SIGTERM);
        waitpid(display.serverPid, nullptr, 0);
    }
    display.serverPid = -1;
}

// A directory set by the caller is kept, so a test can put a score file there beforehand;
// otherwise a new one is made. It becomes the game's working directory. Returns true only once a
// window with the exact title exists.
bool startWindowGame(const XDisplay& display, WindowGame& game,
                     const std::vector<std::string>& arguments, std::string& why, bool dummySound) {
    if (game.directory.empty()) {
        char directory[] = "/tmp/topoquiz-window-XXXXXX";
        if (mkdtemp(directory) == nullptr) {
            why = std::strerror(errno);
            return false;
        }
        game.directory = directory;
    }
    pid_t pid = fork();
    if (pid == 0) {
        setsid(); // no controlling terminal either
        int null = open("/dev/null", O_RDONLY);
        std::string log = game.directory + "/stderr.txt";
        int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        // Standard output joins standard error in the one log that gameErrors reads.
        dup2(errors, 1);
        dup2(errors, 2);
        if (chdir(game.directory.c_str()) != 0) _exit(126);
        setenv("DISPLAY", display.name.c_str(), 1);
        // Keeps the program from choosing a Wayland session of the desktop over this X display.
        unsetenv("WAYLAND_DISPLAY");
        if (dummySound) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        std::vector<const char*> argv{"topoquiz"};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        // execv needs a null pointer at the end of the list. The other pointers refer to the
        // caller's strings, which live on in the child until the exec.
        argv.push_back(nullptr);
        execv(TOPOQUIZ_BINARY, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    if (pid < 0) {
        why = std::strerror(errno);
        return false;
    }
    game.pid = pid;
    double deadline = secondsNow() + 20;
    while (secondsNow() < deadline) {
        std::string found = run(display, "xdotool search --name '^TOPO-QUIZ$'");
        if (!found.empty()) {
            // The search prints one id per line; the first is used.
            game.window = found.substr(0, found.find('\n'));
            return true;
        }
        int status = 0;
        // Notices a program that ends before showing a window. This call also reaps the process,
        // so the exited flag must be set to keep others from waiting for or killing that id later.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            game.exited = true;
            game.status = status;
            why = "the program ended without a window: " + gameErrors(game);
            return false;
        }
        usleep(50000);
    }
    // The process is still running at this point; endWindowGame has to end it.
    why = "no window came";
    return false;
}

// Waits for the killed process before deleting its directory, so nothing can be written there
// meanwhile. Clearing the name makes a second call do nothing and lets a later start create a new
// directory. Read gameErrors before this, as the log goes too.
void endWindowGame(WindowGame& game) {
    if (game.pid > 0 && !game.exited) {
        kill(game.pid, SIGKILL);
        waitpid(game.pid, nullptr, 0);
        game.exited = true;
    }
    if (!game.directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(game.directory, ignored);
        game.directory.clear();
    }
}

std::string gameErrors(const WindowGame& game) {
    std::ifstream file(game.directory + "/stderr.txt");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Parses the dump that xwd writes: a header of big-endian numbers, a colour table, then the rows
// of pixels. On failure ok is false, the result is empty, and the width and height are left as
// they were.
ReadScreen readGameWindow(const XDisplay& display, const WindowGame& game, bool& ok, int* width,
                          int* height, bool* blackOutside) {
    ok = false;
    std::string dump = run(display, "xwd -silent -id " + game.window);
    // The last header field read below ends at byte 80, so this length covers them all.
    if (dump.size() < 100) return {};
    std::uint32_t headerSize = bigEndian(dump, 0);
    std::uint32_t pixelWidth = bigEndian(dump, 16);
    std::uint32_t pixelHeight = bigEndian(dump, 20);
    std::uint32_t byteOrder = bigEndian(dump, 28);
    std::uint32_t bitsPerPixel = bigEndian(dump, 44);
    std::uint32_t bytesPerLine = bigEndian(dump, 48);
    std::uint32_t masks[3] = {bigEndian(dump, 56), bigEndian(dump, 60), bigEndian(dump, 64)};
    std::uint32_t colours = bigEndian(dump, 76);
    // The colour table has 12 bytes per entry. With a header of 104 bytes and 256 entries, the
    // pixels start at 104 + 3072 = 3176.
    std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
    // Keeps the loops below within the dump, also when it was cut short.
    if (bitsPerPixel != 32 ||
        dump.size() < start + static_cast<std::size_t>(bytesPerLine) * pixelHeight) {
        return {};
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pixelWidth) * pixelHeight);
    for (std::uint32_t y = 0; y < pixelHeight; y++) {
        for (std::uint32_t x = 0; x < pixelWidth; x++) {
            const auto* p = reinterpret_cast<const unsigned char*>(dump.data() + start +
                                                                   y * bytesPerLine + x * 4);
            // Byte order 0 means the lowest byte comes first: 11 22 33 00 in hex is 0x00332211.
            // Rows are found through the stated bytes per line, which may exceed four times the
            // width.
            std::uint32_t value = byteOrder == 0 ? (p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0])
                                                 : (p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            std::uint32_t rgb = 0;
            for (int channel = 0; channel < 3; channel++) {
                // Masks arrive as red, green, blue, so the result is 0xRRGGBB whatever the
                // server's layout. With mask 0xFF00, the value 0x00FF8000 gives a green of 0x80.
                std::uint32_t part = (value & masks[channel]) >> lowestBit(masks[channel]);
                rgb = rgb << 8 | (part & 0xFF);
            }
            pixels[static_cast<std::size_t>(y) * pixelWidth + x] = rgb;
        }
    }
    if (width != nullptr) *width = static_cast<int>(pixelWidth);
    if (height != nullptr) *height = static_cast<int>(pixelHeight);
    ok = true;
    return readWindow(pixels, static_cast<int>(pixelWidth), static_cast<int>(pixelHeight),
                      blackOutside);
}

// Takes xdotool key names separated by spaces, such as "R e n eacute e Return". An empty list only
// moves the focus.
void sendKeys(const XDisplay& display, const WindowGame& game, const std::string& keyNames) {
    // Without a window manager the window takes the keyboard only when told to.
    std::string keys = keyNames.empty() ? "" : " key --delay 30 " + keyNames;
    run(display, "xdotool windowfocus " + game.window + keys);
}

void runXdotool(const XDisplay& display, const std::string& arguments) {
    run(display, "xdotool " + arguments);
}

// Returns the property as stored: width, height, then the pixels row by row. The result is empty
// if the display cannot be reached or no icon is set.
std::vector<unsigned long> windowIcon(const XDisplay& display, const WindowGame& game) {
    std::vector<unsigned long> icon;
    Display* connection = XOpenDisplay(display.name.c_str());
    if (connection == nullptr) return icon;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window window = static_cast<Window>(std::stoul(game.window));
    if (XGetWindowProperty(connection, window, XInternAtom(connection, "_NET_WM_ICON", False), 0,
                           1 << 20, False, AnyPropertyType, &type, &format, &count, &left,
                           &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit items over as longs, sign and all.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        if (format == 32) {
            // Where a long has 64 bits, opaque black can arrive as 0xFFFFFFFFFF000000; the mask
            // restores 0xFF000000.
            for (unsigned long i = 0; i < count; i++) icon.push_back(items[i] & 0xFFFFFFFFul);
        }
        XFree(data);
    }
    XCloseDisplay(connection);
    return icon;
}

// Sends the message a window manager sends for its close button, so the program can end by itself.
// With an empty event mask it goes to the client that created the window.
void closeWindow(const XDisplay& display, const WindowGame& game) {
    Display* connection = XOpenDisplay(display.name.c_str());
    if (connection == nullptr) return;
    Window window = static_cast<Window>(std::stoul(game.window));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XFlush(connection);
    XCloseDisplay(connection);
}

// Looks at the process before the clock, so even a timeout of zero checks once. The stored status
// is the raw one from waitpid, to be read with WIFEXITED and WEXITSTATUS.
bool waitForGameExit(WindowGame& game, double timeoutSeconds) {
    double deadline = secondsNow() + timeoutSeconds;
    while (!game.exited) {
        int status = 0;
        if (waitpid(game.pid, &status, WNOHANG) == game.pid) {
            game.exited = true;
            game.status = status;
            return true;
        }
        if (secondsNow() > deadline) return false;
        usleep(20000);
    }
    return true;
}

// ---- Steps ----

bool WindowPlayer::waitForText(int row, int column, const std::string& text,
                               double timeoutSeconds) {
    // Counts characters rather than bytes, because each fills one column: "Renée" has six bytes
    // but spans five columns.
    const int length = utf8Length(text);
    return waitForScreen(
        display, game, timeoutSeconds,
        [&](const ReadScreen& shown) {
            return shown.text(row, column, column + length - 1) == text;
        },
        screen);
}

bool WindowPlayer::waitForSparkle(int top, int bottom, int left, int right) {
    return waitForScreen(
        display, game, 5,
        [&](const ReadScreen& shown) {
            for (int row = top; row <= bottom; row++) {
                if (shown.text(row, left, right).find("░") != std::string::npos) return true;
            }
            return false;
        },
        screen);
}

// The first wait is the long one, for the program to start drawing; the other two need only cover
// the rest of the same screen.
bool WindowPlayer::waitForTitle() {
    return waitForText(24, 30, "Druk op de spatiebalk", 15) &&
           waitForText(25, 34, "[Esc] = Einde", 2) &&
           waitForScreen(
               display, game, 3,
               [](const ReadScreen& shown) {
                   return shown.text(21).find("ZRM") != std::string::npos;
               },
               screen);
}

// Works on the last screen read and does not poll. Blanks around the name go, those inside stay;
// an all-blank line gives an empty string, which waitForQuestion takes as not ready.
std::string WindowPlayer::questionPlace() const {
    std::string inside = screen.text(9, 2, 28);
    std::size_t first = inside.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return inside.substr(first, inside.find_last_not_of(' ') - first + 1);
}

bool WindowPlayer::waitForQuestion(double timeoutSeconds) {
    return waitForScreen(
        display, game, timeoutSeconds,
        [&](const ReadScreen& shown) {
            // Must come first: questionPlace below reads the member, not the argument.
            screen = shown;
            return shown.cursorRow == 14 && shown.cursorColumn == 24 &&
                   shown.text(14, 7, 20) == "Kies het land:" && !questionPlace().empty();
        },
        screen);
}

// The sparkles show that the screen is waiting for its key; one sent earlier could be thrown away.
bool WindowPlayer::passTurnAnnouncement(double timeoutSeconds) {
    if (!waitForText(24, 30, "Druk op de spatiebalk", timeoutSeconds) ||
        !waitForText(14, 36, "SPELER ", 1) || !waitForSparkle(11, 19, 28, 52)) {
        return false;
    }
    sendKeys(display, game, "space");
    return true;
}

// Goes from the title to the first turn, sending each key only after its screen is seen. On
// failure why names the step that was missing.
bool WindowPlayer::startOnePlayerGame(std::string& why) {
    if (!waitForTitle()) {
        why = "no title screen";
        return false;
    }
    sendKeys(display, game, "space");
    if (!waitForText(16, 29, "Wilt U instrukties? (J/N)", 5) || !waitForSparkle(14, 18, 25, 57)) {
        why = "no instructions question";
        return false;
    }
    sendKeys(display, game, "n");
    // The menu blanks the question's sparkles before it draws its prompt.
    if (!waitForText(24, 30, "Kies het aantal spelers", 5) || !waitForSparkle(11, 19, 27, 54)) {
        why = "no player-count menu";
        return false;
    }
    sendKeys(display, game, "1");
    if (!passTurnAnnouncement(10)) {
        why = "no turn announcement";
        return false;
    }
    return true;
}

} // namespace topoquiz
