// The window device on SDL's offscreen video driver: what it draws, read back from the
// window's pixels, and the keys it hands over for SDL's key events.
#include "devices/clock.h"
#include "devices/window/window_device.h"
#include "support/frame_reader.h"
#include "terminal/cp437.h"
#include "terminal/terminal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace topoquiz {
namespace {

// Both the fixture and the death test open the device with these settings. Every field except the
// sound switch keeps the default that DeviceStart gives it.
DeviceStart muted() {
    DeviceStart start;
    start.sound = false;
    return start;
}

// Each test gets its own open device. A test puts events in SDL's queue or presents a screen, then
// lets the device work through takeKeys or waitUntil, and judges the result by the keys returned
// or by the pixels that readBack fetches.
class WindowDeviceTest : public ::testing::Test {
  protected:
    WindowDevice device;

    void SetUp() override {
        // SDL reads this variable when its video part starts, so it has to be set before the
        // device opens. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A fatal failure here makes gtest skip the test's body, but TearDown still runs, so close
        // is then called on a device that did not open.
        ASSERT_TRUE(device.open(muted()));
        // The size a 1080p desktop gives.
        SDL_SetWindowSize(device.sdlWindow(), 1067, 800);
        // The resize reaches the device as an event. Taking the events here lets it adopt the new
        // size and leaves the queue drained before the test pushes its own.
        takeKeys();
    }
    void TearDown() override { device.close(); }

    // Turns the window's surface into rows of 0xRRGGBB values and has readWindow recognise the
    // cells in them. Without a surface the failure is recorded and an empty screen returned;
    // ASSERT cannot be used because it returns no value.
    ReadScreen readBack(bool* blackOutside = nullptr) {
        // The surface belongs to the window, so it is not freed here. A resize makes an earlier
        // pointer invalid, which is why each call asks for it again.
        SDL_Surface* surface = SDL_GetWindowSurface(device.sdlWindow());
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr) return {};
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(surface->w) * surface->h);
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; y++) {
            // The pitch is the length of a row in bytes and may include padding, so rows are
            // stepped by it and not by width times pixel size.
            const Uint8* line = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; x++) {
                Uint32 value = 0;
                // Copying bytes avoids any demand on alignment and serves formats of fewer than
                // four bytes: the rest of the value stays zero.
                std::memcpy(&value, line + x * surface->format->BytesPerPixel,
                            surface->format->BytesPerPixel);
                Uint8 r, g, b;
                // The surface's own format decides where each channel sits, so the tests do not
                // depend on the channel order the video driver chose.
                SDL_GetRGB(value, surface->format, &r, &g, &b);
                pixels[static_cast<std::size_t>(y) * surface->w + x] =
                    static_cast<std::uint32_t>(r) << 16 | g << 8 | b;
            }
        }
        SDL_UnlockSurface(surface);
        return readWindow(pixels, surface->w, surface->h, blackOutside);
    }

    // Lets the device take its events: a resize, a pushed key.
    std::deque<std::string> takeKeys() {
        std::deque<std::string> keys;
        device.takeKeys(keys);
        return keys;
    }
};

// Rows and columns count from 1. The text is converted first, so each sign takes one cell however
// many bytes its UTF-8 has: the 18 signs written from column 30 end at column 47. Nothing is
// clipped, so the caller must keep the text within the row.
void write(ScreenModel& screen, int row, int column, const std::string& utf8Text,
           std::uint8_t attribute) {
    for (char code : cp437(utf8Text)) {
        // A char may be signed, so codes above 127 pass through an unsigned byte. The attribute
        // holds the background in its high half and the foreground in its low half: 0x1E is colour
        // e on colour 1.
        screen.cells[row][column++] = {static_cast<std::uint8_t>(code), attribute};
    }
}

TEST_F(WindowDeviceTest, PresentedCellsAppearInTheirColoursAtEverySize) {
    ScreenModel screen;
    write(screen, 1, 1, "TOPO-QUIZ", 0x1E);
    write(screen, 12, 30, "╔══╗ Renée ░▒▓█ ☺♥", 0x4F);
    write(screen, 25, 79, "Z", 0x07);
    // Every code once, in colours running through the palette.
    for (int code = 0; code < 256; code++) {
        // The codes fill rows 14 to 17. Code 200 lands in row 16, column 41, with attribute 72
        // (0x48): foreground 8 on background 4. The remainder by 128 keeps the top bit clear, so
        // none of these cells blinks.
        screen.cells[14 + code / 80][1 + code % 80] = {static_cast<std::uint8_t>(code),
                                                       static_cast<std::uint8_t>(code % 128)};
    }
    // Presented once for all the sizes below: after each resize the device has to redraw from what
    // it already holds.
    device.present(screen);

    // A failed ASSERT leaves only this lambda, so the loop still goes on to the next size.
    auto check = [&](const char* size) {
        SCOPED_TRACE(size);
        bool blackOutside = false;
        ReadScreen shown = readBack(&blackOutside);
        ASSERT_TRUE(shown.allKnown()) << shown.dump();
        EXPECT_TRUE(blackOutside);
        EXPECT_EQ(shown.text(1, 1, 9), "TOPO-QUIZ");
        EXPECT_EQ(shown.foregrounds(1).substr(0, 9), "eeeeeeeee");
        // The tenth column was never written, so its 0 shows that the blue ends with the text.
        EXPECT_EQ(shown.backgrounds(1).substr(0, 10), "1111111110");
        EXPECT_EQ(shown.text(12, 30, 47), "╔══╗ Renée ░▒▓█ ☺♥");
        // The full block fills its cell with the bright foreground.
        EXPECT_EQ(shown.backgrounds(12).substr(29, 18), "44444444444444.444");
        EXPECT_EQ(shown.foregrounds(12)[43], 'f');
        EXPECT_EQ(shown.text(25, 79, 80), "Z ");
        for (int code = 1; code < 256; code++) {
            const ReadCell& cell = shown.cells[14 + code / 80][1 + code % 80];
            int foreground = code % 16;
            int background = (code % 128) / 16;
            // These cells cannot be told apart by their pixels. Equal colours hide the sign, as
            // with code 17 (1 on 1); space and 255 are blank, and the full block 0xDB shows no
            // background.
            if (foreground == background || code == 255 || code == ' ' || code == 0xDB) continue;
            EXPECT_EQ(cell.code, code);
            EXPECT_EQ(cell.foreground, foreground) << code;
            EXPECT_EQ(cell.background, background) << code;
        }
    };
    // The shapes differ on purpose: 1600x900 leaves bars at the sides, 800x1000 above and below,
    // and 720x540 is exactly 4:3.
    for (auto [width, height] :
         {std::pair{1067, 800}, std::pair{1600, 900}, std::pair{800, 1000}, std::pair{720, 540}}) {
        SDL_SetWindowSize(device.sdlWindow(), width, height);
        takeKeys();
        check((std::to_string(width) + "x" + std::to_string(height)).c_str());
    }

    // A change after all that shows as well.
    write(screen, 1, 1, "X", 0x1E);
    // Only one cell differs from the screen presented before, so the other eight letters must
    // still stand.
    device.present(screen);
    EXPECT_EQ(readBack().text(1, 1, 9), "XOPO-QUIZ");
}

// The screen is presented once, so every change seen afterwards comes from the device redrawing
// while it waits. The steady word must show in each reading.
TEST_F(WindowDeviceTest, BlinkingTextAndTheCursorComeAndGoWhileTheDeviceWaits) {
    ScreenModel screen;
    write(screen, 3, 3, "Knipper", 0x80 | 0x0E);
    write(screen, 5, 3, "Vast", 0x0E);
    screen.cursorVisible = true;
    screen.cursorRow = 7;
    screen.cursorColumn = 10;
    device.present(screen);
    bool textSeen = false, textGone = false, cursorSeen = false, cursorGone = false;
    // 30 s of waiting at most; the phases turn every 0.11 and 0.23 s.
    for (int i = 0; i < 600 && !(textSeen && textGone && cursorSeen && cursorGone); i++) {
        // Steps of 0.05 s are shorter than the shortest phase, so a wait that ends on time does
        // not jump over one.
        device.waitUntil(device.now() + 0.05);
        ReadScreen shown = readBack();
        ASSERT_TRUE(shown.allKnown()) << shown.dump();
        ASSERT_EQ(shown.text(5, 3, 6), "Vast");
        std::string blinking = shown.text(3, 3, 9);
        textSeen = textSeen || blinking == "Knipper";
        textGone = textGone || blinking == "       ";
        // The word goes as a whole: a reading with only some of its letters fails at once.
        ASSERT_TRUE(blinking == "Knipper" || blinking == "       ") << blinking;
        bool cursor = shown.cursorRow == 7 && shown.cursorColumn == 10;
        // A row of 0 is what the reader gives when it finds no cursor; a cursor at any other place
        // fails.
        ASSERT_TRUE(cursor || shown.cursorRow == 0) << shown.cursorRow << "," << shown.cursorColumn;
        cursorSeen = cursorSeen || cursor;
        cursorGone = cursorGone || !cursor;
    }
    EXPECT_TRUE(textSeen && textGone);
    EXPECT_TRUE(cursorSeen && cursorGone);
}

// Without a given sym the key comes from the scancode under the current layout. The event starts
// zeroed, so its repeat count is 0 and it counts as a fresh press.
SDL_Event keyDown(SDL_Scancode code, Uint16 mod = KMOD_NONE, SDL_Keycode sym = SDLK_UNKNOWN) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = sym == SDLK_UNKNOWN ? SDL_GetKeyFromScancode(code) : sym;
    event.key.keysym.mod = mod;
    return event;
}

// At most the buffer's size less one byte is copied into a zeroed event, so the text always ends
// in a NUL.
SDL_Event textInput(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

// A key without a character is two bytes, NUL and a code, so PageUp is NUL and 73. The braces keep
// the NUL, which would end the string at once if it came from a literal.
std::string extended(int code) { return std::string{'\0', static_cast<char>(code)}; }

// A letter arrives as two events, the key press and its text, yet must give one key. All events of
// a case are queued before the device takes any, so their order and pairing are tested too.
TEST_F(WindowDeviceTest, KeyEventsBecomeTheTerminalsKeyForms) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::deque<std::string> keys;
    };
    const Case cases[] = {
        {"letter", {keyDown(SDL_SCANCODE_A), textInput("a")}, {"a"}},
        {"capital", {keyDown(SDL_SCANCODE_A, KMOD_LSHIFT), textInput("A")}, {"A"}},
        {"space", {keyDown(SDL_SCANCODE_SPACE), textInput(" ")}, {" "}},
        {"é", {textInput("é")}, {"\x82"}},
        {"ë and ß in one text", {textInput("ëß")}, {"\x89", "\xe1"}},
        {"a sign the code page lacks", {textInput("€")}, {keys::unknown}},
        {"an arrow typed as text", {textInput("←")}, {keys::unknown}},
        {"Esc", {keyDown(SDL_SCANCODE_ESCAPE)}, {keys::escape}},
        {"Enter", {keyDown(SDL_SCANCODE_RETURN)}, {keys::enter}},
        {"keypad Enter", {keyDown(SDL_SCANCODE_KP_ENTER)}, {keys::enter}},
        {"Backspace", {keyDown(SDL_SCANCODE_BACKSPACE)}, {keys::backspace}},
        {"Tab", {keyDown(SDL_SCANCODE_TAB)}, {"\t"}},
        {"Shift+Tab", {keyDown(SDL_SCANCODE_TAB, KMOD_LSHIFT)}, {extended(15)}},
        {"arrows",
         {keyDown(SDL_SCANCODE_LEFT), keyDown(SDL_SCANCODE_RIGHT), keyDown(SDL_SCANCODE_UP),
          keyDown(SDL_SCANCODE_DOWN)},
         {keys::left, keys::right, keys::up, keys::down}},
        {"editing keys",
         {keyDown(SDL_SCANCODE_HOME), keyDown(SDL_SCANCODE_END), keyDown(SDL_SCANCODE_INSERT),
          keyDown(SDL_SCANCODE_DELETE), keyDown(SDL_SCANCODE_PAGEUP),
          keyDown(SDL_SCANCODE_PAGEDOWN)},
         {keys::home, keys::end, keys::insert, keys::del, extended(73), extended(81)}},
        {"function keys",
         {keyDown(SDL_SCANCODE_F1), keyDown(SDL_SCANCODE_F10), keyDown(SDL_SCANCODE_F12)},
         {keys::functionKey(1), keys::functionKey(10), extended(134)}},
        {"keypad without Num Lock",
         {keyDown(SDL_SCANCODE_KP_7), keyDown(SDL_SCANCODE_KP_2), keyDown(SDL_SCANCODE_KP_9),
          keyDown(SDL_SCANCODE_KP_0), keyDown(SDL_SCANCODE_KP_PERIOD), keyDown(SDL_SCANCODE_KP_5)},
         {keys::home, keys::down, extended(73), keys::insert, keys::del, keys::unknown}},
        {"keypad with Num Lock",
         {keyDown(SDL_SCANCODE_KP_7, KMOD_NUM), textInput("7"),
          keyDown(SDL_SCANCODE_KP_PERIOD, KMOD_NUM), textInput(".")},
         {"7", "."}},
        // Shift undoes Num Lock there, as on a PC; a digit sent along is not typed.
        {"Shift+keypad with Num Lock",
         {keyDown(SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT), textInput("8"),
          keyDown(SDL_SCANCODE_KP_1, KMOD_NUM | KMOD_RSHIFT),
          keyDown(SDL_SCANCODE_KP_PERIOD, KMOD_NUM | KMOD_LSHIFT),
          keyDown(SDL_SCANCODE_KP_5, KMOD_NUM | KMOD_LSHIFT), textInput("5")},
         {keys::up, keys::end, keys::del, keys::unknown}},
        {"Alt+letter is refused, its text dropped",
         {keyDown(SDL_SCANCODE_J, KMOD_LALT), textInput("j"), keyDown(SDL_SCANCODE_N),
          textInput("n")},
         {keys::unknown, "n"}},
        {"Alt+arrow", {keyDown(SDL_SCANCODE_LEFT, KMOD_LALT)}, {keys::unknown}},
        {"AltGr gives its text", {keyDown(SDL_SCANCODE_E, KMOD_RALT), textInput("é")}, {"\x82"}},
        {"Ctrl+letter", {keyDown(SDL_SCANCODE_C, KMOD_LCTRL)}, {"\x03"}},
        {"modifiers alone",
         {keyDown(SDL_SCANCODE_LSHIFT), keyDown(SDL_SCANCODE_LALT), keyDown(SDL_SCANCODE_LCTRL)},
         {}},
        {"the window's own keys",
         {keyDown(SDL_SCANCODE_F11), keyDown(SDL_SCANCODE_RETURN, KMOD_LALT),
          keyDown(SDL_SCANCODE_F11)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop copies each event because SDL_PushEvent wants a pointer it may write through
        // and the cases are const. A result of 1 means queued; 0 means filtered out.
        for (SDL_Event event : c.events) ASSERT_EQ(SDL_PushEvent(&event), 1);
        EXPECT_EQ(takeKeys(), c.keys);
    }
}

TEST_F(WindowDeviceTest, F11AndAltEnterToggleFullScreen) {
    // The desktop flag includes the bit of ordinary full screen, so comparing with zero accepts
    // either kind.
    auto fullScreen = [&] {
        return (SDL_GetWindowFlags(device.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    };
    ASSERT_FALSE(fullScreen());
    SDL_Event f11 = keyDown(SDL_SCANCODE_F11);
    ASSERT_EQ(SDL_PushEvent(&f11), 1);
    EXPECT_EQ(takeKeys(), std::deque<std::string>{});
    EXPECT_TRUE(fullScreen());
    SDL_Event altEnter = keyDown(SDL_SCANCODE_RETURN, KMOD_LALT);
    ASSERT_EQ(SDL_PushEvent(&altEnter), 1);
    EXPECT_EQ(takeKeys(), std::deque<std::string>{});
    EXPECT_FALSE(fullScreen());
    // A held key repeats: the window does not flicker between the two.
    SDL_Event repeated = f11;
    repeated.key.repeat = 1;
    ASSERT_EQ(SDL_PushEvent(&repeated), 1);
    takeKeys();
    EXPECT_FALSE(fullScreen());
}

// The key is queued before the wait begins. waitUntil has to notice it and return, yet keep it for
// the takeKeys that follows.
TEST_F(WindowDeviceTest, AKeyEndsTheWaitAtOnce) {
    SDL_Event escape = keyDown(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(SDL_PushEvent(&escape), 1);
    double before = device.now();
    device.waitUntil(before + 3600);
    EXPECT_LT(device.now() - before, 60) << "waited for the deadline, not for the key";
    EXPECT_EQ(takeKeys(), std::deque<std::string>{keys::escape});
}

TEST_F(WindowDeviceTest, TheClockStandsStillAndKeysAreDroppedWhileMinimised) {
    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.windowID = SDL_GetWindowID(device.sdlWindow());
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(SDL_PushEvent(&minimised), 1);

    const auto realStart = std::chrono::steady_clock::now();
    const double gameStart = device.now();
    // The main thread sleeps inside takeKeys while the window is minimised, so the event that
    // wakes it must come from another thread.
    std::thread restorer([&] {
        // Only once the clock stands still: that span is the least it stood still. (A
        // clock that never stops is caught below, not by a wait without end.)
        for (int i = 0; i < 2000 && !clockFrozen(); i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Queued ahead of the restoring event, so the device meets this text while still minimised
        // and has to drop it.
        SDL_Event typed = textInput("x");
        SDL_PushEvent(&typed);
        SDL_Event restored = minimised;
        restored.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&restored);
    });
    std::deque<std::string> keys = takeKeys(); // sleeps until restored
    // The thread uses this function's locals by reference, so it must end before they do.
    restorer.join();
    // The game's span is read inside the real one, so a preemption between the two
    // readings cannot make the clock seem to have stood still for less.
    const double gameSpan = device.now() - gameStart;
    const double realSpan =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    EXPECT_FALSE(clockFrozen());
    // The restorer sleeps 0.3 s after it sees the clock frozen. If 0.35 s really passed, the
    // game's clock may have moved by 0.05 s at most.
    EXPECT_LE(gameSpan, realSpan - 0.3);
    EXPECT_TRUE(keys.empty());
}

TEST(WindowDeviceDeathTest, ClosingTheWindowEndsTheProgramAtOnce) {
    // In this style gtest starts the test program anew for the child, rather than going on in a
    // bare fork of a process that may hold SDL's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the endings apart: 3 if the device did not open, 4 if the wait returned,
    // and the expected 0 only if the program ended during the wait.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            WindowDevice device;
            if (!device.open(muted())) std::exit(3);
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.windowID = SDL_GetWindowID(device.sdlWindow());
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&close);
            device.waitUntil(device.now() + 3600);
            std::exit(4); // the wait came back: the window's closing was missed
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace topoquiz
