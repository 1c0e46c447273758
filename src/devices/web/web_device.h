// The browser's device: the cells drawn by the shared renderer into a frame the page
// copies to its canvas, keys from the page's keyboard and on-screen keys, square-wave
// tones through the page's audio, the high-score folder kept in IndexedDB.
#pragma once

#include "console/device.h"
#include "devices/clock.h"
#include "devices/render/presenter.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace topoquiz {

class WebDevice : public RealDevice {
  public:
    // Makes the working directory the stored high-score folder, read back from the
    // browser first; without storage the folder stays read-only, so that the first use
    // of the file raises the disk message. Starts the clock and hands the page its model.
    bool open(const DeviceStart& start) override;
    // Tells the page the program has ended; the screen stays as it was.
    void close(const ScreenModel* lastScreen = nullptr) override;
    // Tells the page the program starts (again, after Esc on the title).
    void programStarts();

    double now() override;
    double secondsSinceMidnight() override;
    void present(const ScreenModel& screen) override;
    void takeKeys(std::deque<std::string>& keys) override;
    void waitUntil(double deadline) override;
    void playTone(double frequencyHz, double start, double end) override;
    void stopTones() override;
    bool monochrome() override;

  private:
    void followPage();
    void draw();

    bool opened = false;
    HiddenRule hidden; // the page is not shown: the clock stands still
    // The frame and what changed in it; the page's test hook reads its wanted model.
    Presenter presenter;
    std::vector<int> changed; // row, column pairs for the page to copy
};

// The readKey form of a key the page passes on: a code page 437 character (0-255), or
// 256 plus a scan code for a key without a character.
std::string keyFromPage(int code);

// Whether some screen of the game reads the key of this page code: the characters,
// Enter, Esc, Backspace and the name field's editing keys. Tab, Shift-Tab, the
// function keys and the page keys are read by none; the browser keeps them.
bool gameTakesKey(int code);

// Whether the page was opened as index.html?kaart (or ?map): the map board.
bool pageAsksForMap();

} // namespace topoquiz
