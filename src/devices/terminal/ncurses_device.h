// The real device: the terminal through ncursesw, tones through SDL2 audio, time from
// the shared game clock. Its parts, by concern:
//   ncurses_device.cpp  taking the terminal and giving it back, waiting, the interface
//   exit_path.*         signals and the bytes that give the terminal back on every way out
//   keyboard.cpp        typed bytes to characters, and key_decoder.* characters to keys
//   output.cpp          cells, colours and charset.* the character set sent
//   size.cpp            a window too small or too large, a suspended job
#pragma once

#include "devices/terminal/charset.h"
#include "devices/terminal/key_decoder.h"
#include "terminal/device.h"

#include <deque>
#include <string>
#include <vector>

namespace topoquiz {

class NcursesDevice : public RealDevice {
  public:
    // Takes over the terminal (alternate screen, raw keys) and, with sound, opens the
    // sound device. False when the terminal cannot be used; a one-line reason is then on
    // stderr (always: nothing else could be tried instead).
    bool open(const DeviceStart& start) override;
    // Gives the terminal back as it was, showing the last screen first on a terminal
    // without an alternate screen. Safe to call twice.
    void close(const ScreenModel* lastScreen = nullptr) override;

    double now() override;
    double secondsSinceMidnight() override;
    void present(const ScreenModel& screen) override;
    void takeKeys(std::deque<std::string>& keys) override;
    void waitUntil(double deadline) override;
    void playTone(double frequencyHz, double start, double end) override;
    void stopTones() override;
    bool monochrome() override;

  private:
    enum class ColourMode { none, eight, sixteen };

    void serviceEvents();
    void hangUp();

    // keyboard.cpp
    void readInput();
    void decodeByte(unsigned char byte, double moment, std::vector<std::string>& keys);
    double untilEscapeCounts(double seconds);

    // output.cpp
    void chooseCharset();
    void setUpColours();
    void drawCell(int row, int column, const Cell& cell);
    void placeCursor();
    void redrawAll();

    // size.cpp
    void askForRoom();
    void checkSize();
    void drawTooSmallMessage();
    void sleepWhileTooSmall();
    void quitWhileTooSmall();
    void suspend();

    bool opened = false;
    bool alternateScreen = false;
    TerminalCharset charset;
    ColourMode colourMode = ColourMode::none;
    bool pairZeroSwapped = false; // 64 pairs only: pair 0 is light grey on black
    ScreenModel wanted;           // what the game last presented
    ScreenModel shown;            // what the terminal shows of it

    bool tooSmall = false;
    int rowOffset = 0; // where the 25 x 80 screen stands in a larger window
    int columnOffset = 0;
    std::string sizeRestore; // the request that gives the window its size back, or ""

    std::deque<std::string> pendingKeys;
    KeyDecoder decoder;
    char32_t utf8Code = 0;
    int utf8Left = 0; // continuation bytes still to come
};

// Seconds of the monotonic clock: the time a waiting Esc is measured in.
double realSeconds();

// Sleeps until typed input, a signal, or the timeout (negative: none). False when the
// terminal is gone.
bool waitForInput(double timeoutSeconds);

} // namespace topoquiz
