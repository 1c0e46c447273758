// The game in a window of its own: the colour text screen drawn pixel by pixel through
// SDL2 video, tones through SDL2 audio, time from the device clock.
#pragma once

#include "devices/render/presenter.h"
#include "devices/window/window_core.h"
#include "terminal/device.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;
struct SDL_KeyboardEvent;

namespace topoquiz {

// F11 and Alt+Enter: the window's own full-screen key, never the game's.
bool isFullScreenKey(const SDL_KeyboardEvent& key);

// Appends the readKey forms of one key or text event. A key pressed with Alt is one
// refused key, and the text the press also brings is dropped: textRefused carries that
// from the key event to the text event after it.
void keysFromSdl(const SDL_Event& event, bool& textRefused, std::deque<std::string>& keys);

class WindowDevice : public RealDevice {
  public:
    // Opens the window and, with sound, the sound device. False when there is no window
    // on a display to be had (SDL's offscreen and dummy drivers count only when asked
    // for by name); the reason is then "topoquiz: no window: ..." on stderr.
    bool open(const DeviceStart& start) override;
    // Closes the window and the sound device; the screen goes with it.
    void close(const ScreenModel* lastScreen = nullptr) override;

    double now() override;
    double secondsSinceMidnight() override;
    void present(const ScreenModel& screen) override;
    void takeKeys(std::deque<std::string>& keys) override;
    void waitUntil(double deadline) override;
    void playTone(double frequencyHz, double start, double end) override;
    void stopTones() override;
    bool monochrome() override;

    SDL_Window* sdlWindow() const { return window; }

  private:
    void handleEvent(const SDL_Event& event);
    void serviceEvents();
    void sleepWhileHidden();
    void setHidden(bool nowHidden);
    void refresh();
    double blinkSeconds() const;
    void drawAll();
    void drawCells(const std::vector<std::pair<int, int>>& cells);
    void toggleFullScreen();
    [[noreturn]] void closedByPlayer();

    bool opened = false;
    bool audioOpened = false;
    SDL_Window* window = nullptr;
    bool hidden = false;
    bool minimised = false;
    bool unmapped = false;
    bool textRefused = false;
    Presenter presenter;
    Scaling scaling;              // of the window's present size
    std::int64_t blinkOrigin = 0; // the blink phases' clock runs from here
    std::int64_t lastPump = 0;    // when the display was last asked for events
    std::deque<std::string> pendingKeys;
};

} // namespace topoquiz
