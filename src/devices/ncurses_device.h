// The real device: the terminal through ncursesw, tones through SDL2 audio, time from
// the monotonic clock.
#pragma once

#include "devices/terminal/key_decoder.h"
#include "terminal/device.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace topoquiz {

class NcursesDevice : public Device {
  public:
    // Takes over the terminal (alternate screen, raw keys) and, with sound, opens the
    // sound device. False when the terminal cannot be used; a one-line reason is then on
    // stderr.
    bool open(bool sound = true);
    // Gives the terminal back as it was, showing the last screen first on a terminal
    // without an alternate screen. Safe to call twice.
    void close(const ScreenModel* lastScreen = nullptr);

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
    void readInput();
    void decodeByte(unsigned char byte, double moment, std::vector<std::string>& keys);
    static double realSeconds();
    double untilEscapeCounts(double seconds);
    void quitWhileTooSmall();
    void askForRoom();
    void checkSize();
    void sleepWhileTooSmall();
    void suspend();
    void hangUp();
    void redrawAll();
    void drawTooSmallMessage();
    void drawCell(int row, int column, const Cell& cell);
    void placeCursor();
    void setUpColours();

    bool opened = false;
    bool tooSmall = false;
    bool alternateScreen = false;
    ColourMode colourMode = ColourMode::none;
    bool pairZeroSwapped = false; // 64 pairs only: pair 0 is light grey on black
    int rowOffset = 0;
    int columnOffset = 0;
    ScreenModel wanted; // what the game last presented
    ScreenModel shown;  // what the terminal shows of it
    std::deque<std::string> pendingKeys;
    KeyDecoder decoder;
    char32_t utf8Code = 0;
    int utf8Left = 0; // continuation bytes still to come
};

} // namespace topoquiz
