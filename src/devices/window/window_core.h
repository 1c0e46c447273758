// The window's decisions, in plain C++ (no SDL): its size, how the 720x400 picture is
// scaled into it, what its keys and window events mean, how long it may sleep. The SDL
// shell (window_device.cpp) only moves pixels and events.
#pragma once

#include "console/device.h"
#include "devices/render/render.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace topoquiz {

// Where the picture goes in a window's drawing area of width x height pixels: the
// largest 4:3 rectangle, centred, black bars around it.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};
PictureRect pictureRect(int width, int height);

// The window's first size for a desktop whose usable area is width x height: the
// picture's 400 pixel rows at the largest whole scale above 1 that fits, 4:3 wide;
// where none does, the largest 4:3 size that fits, at the least 720x540, where every
// pixel of the picture shows.
PictureRect openingSize(int desktopWidth, int desktopHeight);

// Which picture texels one window pixel shows along one axis: first, blended with
// second by weight/256.
struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0; // 0: first alone
};

// How the picture is scaled into a window: each window pixel shows the texels it covers
// (at most two along each axis) in proportion, so at 1.48 times every stroke keeps its
// width, where whole pixels would make one line 1 pixel wide and the next 2. Within a
// texel all is solid, and only the pixel where two texels meet blends them: the "sharp
// bilinear" of emulators. At a whole factor it is nearest neighbour exactly.
struct Scaling {
    PictureRect picture;
    std::vector<Tap> columns; // per pixel column of the picture rectangle
    std::vector<Tap> rows;
    // The picture pixels that show something of each cell: [first, last) from index
    // 1, relative to the picture rectangle. Neighbouring cells share a blended pixel.
    int cellLeft[screenColumns + 1] = {};
    int cellRight[screenColumns + 1] = {};
    int cellTop[screenRows + 1] = {};
    int cellBottom[screenRows + 1] = {};
};
Scaling scalingFor(int width, int height);

// 0xRRGGBB of the picture's pixel (x, y), counted from the picture rectangle's corner,
// from an RGBA frame.
std::uint32_t scaledColour(const std::uint8_t* frame, const Scaling& scaling, int x, int y);

// ---- Keys ----

// A key cap, as the shell names SDL's keys for the core.
enum class KeyCap {
    other, // a key whose character comes as text, or that no PC key matches
    modifier,
    escape,
    enter,
    keypadEnter,
    backspace,
    tab,
    left,
    right,
    up,
    down,
    home,
    end,
    insert,
    del,
    pageUp,
    pageDown,
    function, // number 1-12
    keypad,   // number 0-9, or 10 for the point
    letter,   // number 'a'-'z'
};

struct KeyPress {
    KeyCap cap = KeyCap::other;
    int number = 0;
    bool shift = false;
    bool ctrl = false;
    bool leftAlt = false; // the right Alt is AltGr on most European keyboards
    bool alt = false;     // either Alt
    bool numLock = false;
};

// F11 and Alt+Enter: the window's own full-screen key, never the game's.
bool isFullScreenKey(const KeyPress& key);

// The window's keys in the readKey forms. A key pressed with Alt is one refused key, and
// the text the press also brings is dropped; so is the digit a keypad key sends along
// when it gives its other key.
class WindowKeys {
  public:
    void press(const KeyPress& key, std::deque<std::string>& keys);
    void text(const char* utf8, std::deque<std::string>& keys);

  private:
    bool textRefused = false; // from the key event to the text event after it
};

// ---- The window's life ----

// What the display says happened to the window.
enum class WindowEvent { minimised, restored, unmapped, mapped, resized, exposed };

// Whether the game in the window can be seen: not while minimised or off the display.
struct WindowShown {
    bool minimised = false;
    bool unmapped = false;
    bool hidden() const { return minimised || unmapped; }
};
// Follows one event; true when the picture must be drawn whole (its pixels were lost).
bool followWindowEvent(WindowShown& shown, WindowEvent event);

// How long a wait sleeps, in whole milliseconds: until the deadline (left seconds on the
// game's clock) or the next turn of a blink (untilBlink seconds), whichever is first; at
// least 1, at most an hour.
int sleepMilliseconds(double left, double untilBlink);

} // namespace topoquiz
