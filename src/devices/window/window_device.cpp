#include "devices/window/window_device.h"

#include "devices/clock.h"
#include "devices/render/render.h"
#include "devices/sdl_audio.h"
#include "terminal/cp437.h"
#include "terminal/terminal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace topoquiz {

namespace {

constexpr int minimumWidth = 320;
constexpr int minimumHeight = 240;

std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The keypad as its key caps show with Num Lock off; with it on, its digits arrive as
// text.
std::string keypadKey(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_KP_7:
        return keys::home;
    case SDL_SCANCODE_KP_8:
        return keys::up;
    case SDL_SCANCODE_KP_9:
        return extended(73);
    case SDL_SCANCODE_KP_4:
        return keys::left;
    case SDL_SCANCODE_KP_6:
        return keys::right;
    case SDL_SCANCODE_KP_1:
        return keys::end;
    case SDL_SCANCODE_KP_2:
        return keys::down;
    case SDL_SCANCODE_KP_3:
        return extended(81);
    case SDL_SCANCODE_KP_0:
        return keys::insert;
    case SDL_SCANCODE_KP_PERIOD:
        return keys::del;
    default:
        return keys::unknown; // the middle key has no PC key form
    }
}

bool isKeypadDigitOrPoint(SDL_Scancode code) {
    return (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0) ||
           code == SDL_SCANCODE_KP_PERIOD;
}

bool isModifier(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

// The key form of a key without a character, "" for a key whose character comes as text
// or that no PC key matches.
std::string keyOfScanCode(const SDL_Keysym& key) {
    SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
        return keys::functionKey(code - SDL_SCANCODE_F1 + 1);
    }
    switch (code) {
    case SDL_SCANCODE_F12:
        return extended(134);
    case SDL_SCANCODE_ESCAPE:
        return keys::escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return keys::enter;
    case SDL_SCANCODE_BACKSPACE:
        return keys::backspace;
    case SDL_SCANCODE_TAB:
        return (key.mod & KMOD_SHIFT) != 0 ? extended(15) : std::string("\t");
    case SDL_SCANCODE_LEFT:
        return keys::left;
    case SDL_SCANCODE_RIGHT:
        return keys::right;
    case SDL_SCANCODE_UP:
        return keys::up;
    case SDL_SCANCODE_DOWN:
        return keys::down;
    case SDL_SCANCODE_HOME:
        return keys::home;
    case SDL_SCANCODE_END:
        return keys::end;
    case SDL_SCANCODE_INSERT:
        return keys::insert;
    case SDL_SCANCODE_DELETE:
        return keys::del;
    case SDL_SCANCODE_PAGEUP:
        return extended(73);
    case SDL_SCANCODE_PAGEDOWN:
        return extended(81);
    default:
        break;
    }
    if (isKeypadDigitOrPoint(code)) {
        // Shift undoes Num Lock for the keypad, as on a PC: the key cap's other key.
        bool digits = (key.mod & KMOD_NUM) != 0 && (key.mod & KMOD_SHIFT) == 0;
        return digits ? "" : keypadKey(code);
    }
    // Ctrl with a letter gives its control code, as on a PC keyboard (no text comes).
    if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return std::string(1, static_cast<char>(key.sym - SDLK_a + 1));
    }
    return "";
}

void appendText(const char* text, std::deque<std::string>& keys) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (bytes[i] != 0) {
        char32_t point = bytes[i];
        int length = point >= 0xF0 ? 4 : point >= 0xE0 ? 3 : point >= 0xC0 ? 2 : 1;
        if (length > 1) point &= 0x7Fu >> length;
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(length) && bytes[i + k] != 0; k++) {
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        i += k;
        if (point < 32 || point == 127) continue;
        if (point < 127) {
            keys.push_back(std::string(1, static_cast<char>(point)));
            continue;
        }
        // Only the code page's letters and signs, as on the terminal: a typed arrow or
        // smiley must not turn into the control code its picture shares.
        int code = cp437Of(point);
        keys.push_back(code >= 128 ? std::string(1, static_cast<char>(code)) : keys::unknown);
    }
}

void quietLog(void*, int, SDL_LogPriority, const char*) {}

} // namespace

bool isFullScreenKey(const SDL_KeyboardEvent& key) {
    SDL_Scancode code = key.keysym.scancode;
    if (code == SDL_SCANCODE_F11) return true;
    bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

void keysFromSdl(const SDL_Event& event, bool& textRefused, std::deque<std::string>& keys) {
    if (event.type == SDL_TEXTINPUT) {
        if (!textRefused) appendText(event.text.text, keys);
        textRefused = false;
        return;
    }
    if (event.type != SDL_KEYDOWN) return;
    const SDL_Keysym& key = event.key.keysym;
    if (isModifier(key.scancode)) return;
    textRefused = false;
    // Alt+key has no meaning in the game: one key that no screen accepts. The right Alt
    // is left alone, being AltGr on most European keyboards.
    if ((key.mod & KMOD_LALT) != 0) {
        keys.push_back(keys::unknown);
        textRefused = true;
        return;
    }
    std::string form = keyOfScanCode(key);
    if (form.empty()) return;
    keys.push_back(std::move(form));
    // A keypad key that gave its key cap's other key brings no digit as well, whatever
    // text the keyboard layout sends with it.
    textRefused = isKeypadDigitOrPoint(key.scancode);
}

// ---- The device ----

namespace {

// Runs step with stderr on /dev/null: the sound and display libraries' own complaints
// (a missing card, XDG_RUNTIME_DIR) are no business of the player.
template <typename Step> auto withoutStderr(Step step) {
    int savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStderr >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    auto result = step();
    if (savedStderr >= 0) {
        dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
    }
    if (null >= 0) ::close(null);
    return result;
}

// SDL falls back on drivers that draw nowhere when no display answers; a window there
// would play unseen forever. They are for tests, which name them.
bool drawsNowhere(const char* driver) {
    if (driver == nullptr) return true;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || std::strstr(asked, driver) == nullptr;
}

// Xlib's own answer to a display that went away is a message of its own and exit(),
// which runs the program's destructors under the sound thread. The game's way out is
// that of a closed window: tones dropped, what is stored stays, one line of its own.
// Xlib is reached through the copy SDL loaded, so the build needs no X headers.
struct XDisplayHandle;
using XIOErrorHandler = int (*)(XDisplayHandle*);

int displayLost(XDisplayHandle*) {
    clearAudioTones();
    static const char message[] = "topoquiz: the window's display went away\n";
    ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    _exit(1);
}

void catchLostDisplay() {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return; // not on X
    auto setHandler =
        reinterpret_cast<XIOErrorHandler (*)(XIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler != nullptr) setHandler(displayLost);
    dlclose(xlib);
}

// The window manager's and task bar's picture of the window.
void setIcon(SDL_Window* window, const std::vector<std::uint32_t>& icon) {
    int size = static_cast<int>(std::lround(std::sqrt(static_cast<double>(icon.size()))));
    if (size == 0 || static_cast<std::size_t>(size) * size != icon.size()) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.data()), size, size, 32,
                                           size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace

bool WindowDevice::open(const DeviceStart& start) {
    if (opened) return true;
    auto refuse = [&](const char* why) {
        if (start.sayWhy) std::fprintf(stderr, "topoquiz: no window: %s\n", why);
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (audioOpened) closeAudio();
        SDL_Quit();
        audioOpened = false;
        return false;
    };
    startClock();
    if (start.sound) {
        // Sound first: a failing sound device shuts SDL down again, hints and all.
        audioOpened = withoutStderr([] { return openAudio(gameClock, clockFrozen); });
    }
    SDL_LogSetOutputFunction(quietLog, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "TOPO-QUIZ");
    // A desktop compositor stays on, and full screen stays up while another window has
    // the keyboard: the game goes on there as in a terminal in the background.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Cells are drawn into the window's own pixels and only they are sent on; a 3D
    // renderer behind the window surface would repaint the whole window every time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (withoutStderr([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); }) != 0) {
        return refuse(SDL_GetError());
    }
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        return refuse("no display to show it on (DISPLAY, WAYLAND_DISPLAY)");
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) catchLostDisplay();
    // The picture's 16 colours are drawn as true colours, which a display of 256 colours
    // (a colour map) has no window pixels for.
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) < 15) {
        return refuse("the display has 256 colours or fewer, the window needs more (play in a "
                      "terminal)");
    }
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        usable = {0, 0, 1024, 768};
    }
    PictureRect size = openingSize(usable.w, usable.h);
    window = SDL_CreateWindow("TOPO-QUIZ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return refuse(SDL_GetError());
    if (SDL_GetWindowSurface(window) == nullptr) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return refuse(why.c_str());
    }
    SDL_SetWindowMinimumSize(window, minimumWidth, minimumHeight);
    setIcon(window, start.icon);
    SDL_StartTextInput();
    blinkOrigin = monotonicNanoseconds();
    presenter = Presenter{};
    hidden = minimised = unmapped = false;
    textRefused = false;
    pendingKeys.clear();
    opened = true;
    refresh();
    return true;
}

void WindowDevice::close(const ScreenModel*) {
    if (!opened) return;
    opened = false;
    SDL_StopTextInput();
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (audioOpened) closeAudio(); // shuts SDL down
    audioOpened = false;
    SDL_Quit();
    if (hidden) thawClock();
    hidden = false;
}

double WindowDevice::now() { return gameClock(); }

double WindowDevice::secondsSinceMidnight() { return localSecondsSinceMidnight(); }

double WindowDevice::blinkSeconds() const {
    return static_cast<double>(monotonicNanoseconds() - blinkOrigin) / 1e9;
}

namespace {

// The surface's pixel value of a colour: what SDL_MapRGB gives, without a call a pixel.
struct PixelFormat {
    const SDL_PixelFormat* format;
    Uint32 value(std::uint32_t rgb) const {
        auto channel = [&](std::uint32_t part, Uint8 loss, Uint8 shift) {
            return static_cast<Uint32>((part & 0xFF) >> loss) << shift;
        };
        return channel(rgb >> 16, format->Rloss, format->Rshift) |
               channel(rgb >> 8, format->Gloss, format->Gshift) |
               channel(rgb, format->Bloss, format->Bshift) | format->Amask;
    }
};

void writePixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    Uint8* line =
        static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    switch (surface->format->BytesPerPixel) {
    case 4:
        reinterpret_cast<Uint32*>(line)[x] = value;
        break;
    case 2:
        reinterpret_cast<Uint16*>(line)[x] = static_cast<Uint16>(value);
        break;
    default: {
        SDL_Rect one{x, y, 1, 1};
        SDL_FillRect(surface, &one, value);
        break;
    }
    }
}

// Draws the picture's pixels [left, right) x [top, bottom) from the frame; returns the
// rectangle of the window they cover.
SDL_Rect copyPixels(const std::uint8_t* frame, const Scaling& scaling, SDL_Surface* surface,
                    int left, int right, int top, int bottom) {
    PixelFormat format{surface->format};
    const PictureRect& picture = scaling.picture;
    for (int y = top; y < bottom; y++) {
        std::uint32_t lastColour = 0xFFFFFFFF;
        Uint32 lastValue = 0;
        for (int x = left; x < right; x++) {
            std::uint32_t colour = scaledColour(frame, scaling, x, y);
            if (colour != lastColour) {
                lastColour = colour;
                lastValue = format.value(colour);
            }
            writePixel(surface, picture.x + x, picture.y + y, lastValue);
        }
    }
    return {picture.x + left, picture.y + top, right - left, bottom - top};
}

} // namespace

void WindowDevice::drawAll() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    scaling = scalingFor(surface->w, surface->h);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    copyPixels(presenter.frame(), scaling, surface, 0, scaling.picture.width, 0,
               scaling.picture.height);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

void WindowDevice::drawCells(const std::vector<std::pair<int, int>>& cells) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    std::vector<SDL_Rect> rectangles;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (auto [row, column] : cells) {
        SDL_Rect covered =
            copyPixels(presenter.frame(), scaling, surface, scaling.cellLeft[column],
                       scaling.cellRight[column], scaling.cellTop[row], scaling.cellBottom[row]);
        if (covered.w <= 0 || covered.h <= 0) continue;
        // Neighbours in a row go to the display as one rectangle.
        if (!rectangles.empty() && rectangles.back().y == covered.y &&
            rectangles.back().h == covered.h &&
            rectangles.back().x + rectangles.back().w >= covered.x) {
            SDL_Rect& last = rectangles.back();
            last.w = std::max(last.x + last.w, covered.x + covered.w) - last.x;
        } else {
            rectangles.push_back(covered);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(window, rectangles.data(), static_cast<int>(rectangles.size()));
}

void WindowDevice::refresh() {
    if (!opened || hidden) return;
    Redraw redraw = presenter.update(blinkSeconds());
    if (redraw.whole) {
        drawAll();
    } else if (!redraw.cells.empty()) {
        drawCells(redraw.cells);
    }
}

void WindowDevice::setHidden(bool nowHidden) {
    if (nowHidden == hidden) return;
    hidden = nowHidden;
    if (hidden) {
        freezeClock();
    } else {
        thawClock();
        presenter.redrawAll();
    }
}

void WindowDevice::toggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    presenter.redrawAll();
}

void WindowDevice::closedByPlayer() {
    // As a hang-up in a terminal: the program ends where it stands, storing nothing it
    // was in the middle of (a name half typed); what it has stored stays. There is no
    // terminal to give back, and the display drops the window with the connection.
    clearAudioTones();
    _exit(0);
}

void WindowDevice::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closedByPlayer();
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closedByPlayer();
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            unmapped = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            unmapped = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            presenter.redrawAll();
            break;
        default:
            break;
        }
        setHidden(minimised || unmapped);
        break;
    case SDL_KEYDOWN:
        if (isFullScreenKey(event.key)) {
            if (event.key.repeat == 0) toggleFullScreen();
            break;
        }
        [[fallthrough]];
    case SDL_TEXTINPUT:
        // Keys typed while the window cannot be seen are dropped, as on a terminal too
        // small for the screen.
        if (!hidden) keysFromSdl(event, textRefused, pendingKeys);
        break;
    default:
        break;
    }
}

void WindowDevice::serviceEvents() {
    if (!opened) return;
    // Asking the display for news costs a handful of system calls, and the game looks
    // for keys several times each time it wakes: once a millisecond is enough, as the
    // wait that follows asks again before it sleeps.
    std::int64_t now = monotonicNanoseconds();
    if (now - lastPump >= 1000000) {
        SDL_PumpEvents();
        lastPump = now;
    }
    SDL_Event event;
    while (opened && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handleEvent(event);
    }
}

void WindowDevice::sleepWhileHidden() {
    while (opened && hidden) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 0) handleEvent(event);
    }
}

void WindowDevice::present(const ScreenModel& screen) {
    presenter.present(screen);
    refresh();
}

void WindowDevice::takeKeys(std::deque<std::string>& keys) {
    serviceEvents();
    sleepWhileHidden();
    refresh();
    while (!pendingKeys.empty()) {
        keys.push_back(std::move(pendingKeys.front()));
        pendingKeys.pop_front();
    }
}

void WindowDevice::waitUntil(double deadline) {
    for (;;) {
        serviceEvents();
        sleepWhileHidden();
        refresh();
        if (!pendingKeys.empty() || !opened) return;
        double left = deadline - now();
        if (left <= 0) return;
        double blinking = blinkSeconds();
        double wait = std::min(left, presenter.nextChange(blinking) - blinking);
        int milliseconds = static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000));
        SDL_Event event;
        int woken = SDL_WaitEventTimeout(&event, std::max(milliseconds, 1));
        lastPump = monotonicNanoseconds(); // the wait asked the display last
        if (woken != 0) handleEvent(event);
    }
}

void WindowDevice::playTone(double frequencyHz, double start, double end) {
    queueAudioTone(frequencyHz, start, end);
}

void WindowDevice::stopTones() { clearAudioTones(); }

// A window is a colour display.
bool WindowDevice::monochrome() { return false; }

} // namespace topoquiz
