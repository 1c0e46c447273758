// The smallest device the console services run on while fuzzing: a virtual clock that
// jumps to every deadline, an Enter key each time the game has slept, the tones it was
// given, and a check of every screen it is shown.
#pragma once

#include "console/cp437.h"
#include "console/device.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace topoquiz {

struct FuzzTone {
    double frequencyHz;
    double start;
    double end;
};

// A finding: libFuzzer reports the abort with the input that caused it.
[[noreturn]] inline void fuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// A cell the real device would draw as something other than a glyph.
inline bool drawsAsControl(unsigned char code) {
    char32_t shown = unicodeOf(code);
    return shown < 0x20 || (shown >= 0x7F && shown < 0xA0);
}

inline void checkScreen(const ScreenModel& screen) {
    for (int column = 0; column <= screenColumns; ++column)
        if (!(screen.cells[0][column] == Cell{})) fuzzFailure("a cell on row 0 was written");
    for (int row = 1; row <= screenRows; ++row) {
        if (!(screen.cells[row][0] == Cell{})) fuzzFailure("a cell in column 0 was written");
        for (int column = 1; column <= screenColumns; ++column)
            if (drawsAsControl(screen.cells[row][column].character))
                fuzzFailure("a cell would reach the terminal as a control character");
    }
    if (screen.cursorRow < 1 || screen.cursorRow > screenRows || screen.cursorColumn < 1 ||
        screen.cursorColumn > screenColumns)
        fuzzFailure("the cursor left the screen");
}

class FuzzDevice : public Device {
  public:
    double time = 0;
    int waits = 0;
    int waitLimit = 1000000; // more waits than this for one input: the game hangs
    bool keyDue = false;
    std::vector<FuzzTone> tones;

    void reset() {
        time = 0;
        waits = 0;
        keyDue = false;
        tones.clear();
    }

    double now() override { return time; }
    double secondsSinceMidnight() override { return 12 * 3600 + time; }
    void present(const ScreenModel& screen) override { checkScreen(screen); }
    // Only after a sleep: a wait that first throws old keys away still ends.
    void takeKeys(std::deque<std::string>& keys) override {
        if (keyDue) keys.push_back("\r");
        keyDue = false;
    }
    void waitUntil(double deadline) override {
        if (++waits > waitLimit) fuzzFailure("the game waits without end");
        if (deadline > time) time = deadline;
        keyDue = true;
    }
    void playTone(double frequencyHz, double start, double end) override {
        tones.push_back({frequencyHz, start, end});
    }
    void stopTones() override {}
    bool monochrome() override { return false; }
};

} // namespace topoquiz
