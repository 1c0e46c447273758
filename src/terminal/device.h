// The one seam between the game and the outside world. The terminal services own
// the screen cells, key buffer, tone timeline and ticker; a device only presents the
// cells, delivers decoded keys, tells the time, sleeps and plays tones.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace topoquiz {

constexpr int screenRows = 25;
constexpr int screenColumns = 80;

struct Cell {
    std::uint8_t character = 32; // code page 437
    std::uint8_t attribute = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
    bool operator==(const Cell&) const = default;
};

// Rows and columns counted from 1; index 0 is unused so that cells[row][column] reads
// as the screen does.
struct ScreenModel {
    Cell cells[screenRows + 1][screenColumns + 1];
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = false;
};

class Device {
  public:
    virtual ~Device() = default;

    // Seconds on the game's clock: monotonic, and standing still while the game
    // cannot be shown (a terminal too small).
    virtual double now() = 0;

    // Local time of day in seconds since midnight.
    virtual double secondsSinceMidnight() = 0;

    // Shows the model; a device sends only what changed since the last call.
    virtual void present(const ScreenModel& screen) = 0;

    // Appends the keys typed since the last call, in the forms readKey returns.
    virtual void takeKeys(std::deque<std::string>& keys) = 0;

    // Sleeps until now() reaches deadline or a key arrives, whichever is first.
    virtual void waitUntil(double deadline) = 0;

    // A tone between two moments of the game's clock (frequency 0 is a rest).
    virtual void playTone(double frequencyHz, double start, double end) = 0;

    // Drops every tone not yet played (program end).
    virtual void stopTones() = 0;

    // True when the display shows no colours (a terminal without them, NO_COLOR).
    virtual bool monochrome() = 0;
};

// What a device the program starts is started with.
struct DeviceStart {
    bool sound = true;  // the sound device too (--mute: not)
    bool sayWhy = true; // a device that cannot be had puts a one-line reason on stderr
    // The game's icon for a window, square, 0xAARRGGBB row by row; empty for none.
    std::vector<std::uint32_t> icon;
};

// A device the program starts and ends (the terminal, the window, the web page), so
// that main.cpp and web_main.cpp start each the same way.
class RealDevice : public Device {
  public:
    // Takes the display (and the sound device). False when it cannot be had.
    virtual bool open(const DeviceStart& start) = 0;
    // Gives the display back; lastScreen, where given, is what the game showed last (a
    // terminal without an alternate screen keeps it for the shell). Safe to call twice.
    virtual void close(const ScreenModel* lastScreen = nullptr) = 0;
};

// Makes device the one the terminal services use from now on; it must outlive them.
void useDevice(Device& device);
Device& currentDevice();

} // namespace topoquiz
