#include "console/console.h"
#include "console/internal.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace topoquiz {

namespace {

Device* currentDevicePointer = nullptr;

std::deque<std::string> keyBuffer;
// The keyboard holds this many keys not yet read; keys typed beyond them are lost, so
// that a key held down can never keep a screen busy for longer than they take.
constexpr std::size_t keyBufferSize = 15;
std::deque<std::string> typedKeys; // handed over by the device, not yet in the buffer
// Two empty polls with nothing between them mean the game is waiting: the second
// one sleeps instead of spinning.
bool previousPollEmpty = false;
constexpr double defaultFrameSeconds = 1.0 / 60;
double frameSeconds = defaultFrameSeconds;
// Set by paceIdling: a wait whose screen stood still since the last sleep sleeps until
// the clock can change something, and the screen it then showed is kept to tell.
bool sleepWhileStill = false;
ScreenModel screenAtLastSleep;

// The clock tick last accounted for, and the ticker driven by it.
long lastTick = 0;
bool tickerRunning = false;
int tickerInterval = 0;
int tickerCount = 0;
int tickerDue = 0;
void (*tickerHandler)() = nullptr;

// A moment made as tick / ticksPerSecond must come back as that tick, also after weeks
// of running, when the rounding error has grown with the count: else a wait until the
// next tick ends at once and the clock stands still.
long tickAt(double seconds) {
    const double ticks = seconds * ticksPerSecond;
    return static_cast<long>(std::floor(ticks + 1e-9 + std::fabs(ticks) * 1e-12));
}
double tickTime(long tick) { return static_cast<double>(tick) / ticksPerSecond; }
long roundedTicks(double seconds) { return std::lround(seconds * ticksPerSecond); }

void advanceClock() {
    long now = tickAt(currentDevice().now());
    for (; lastTick < now; ++lastTick) {
        if (!tickerRunning || tickerInterval <= 0) continue;
        if (--tickerCount <= 0) {
            tickerCount = tickerInterval;
            ++tickerDue;
        }
    }
}

void idleUntil(double deadline) {
    Device& device = currentDevice();
    device.present(screenModel());
    device.waitUntil(deadline);
}

double nextTickTime() { return tickTime(lastTick + 1); }

bool sameScreen(const ScreenModel& a, const ScreenModel& b) {
    return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
           a.cursorVisible == b.cursorVisible &&
           std::equal(&a.cells[0][0], &a.cells[0][0] + sizeof a.cells / sizeof a.cells[0][0],
                      &b.cells[0][0]);
}

// When a poll with nothing typed sleeps until. Paced by frames, the next frame or clock
// tick. Asked to sleep while the screen stands still: frames only while the waiting
// loop changes the screen between polls (an animation); else the next moment the clock
// can change anything the loop sees: the ticker's next run while it is on, or else the
// next tick (what a loop draws may by chance leave the screen as it was).
double idleDeadline() {
    const double now = currentDevice().now();
    const double frame = std::min(now + frameSeconds, nextTickTime());
    if (!sleepWhileStill) return frame;
    const ScreenModel& screen = screenModel();
    const bool still = sameScreen(screen, screenAtLastSleep);
    screenAtLastSleep = screen;
    if (!still) return frame;
    if (tickerRunning && tickerInterval > 0) return tickTime(lastTick + std::max(1, tickerCount));
    return nextTickTime();
}

// A poll that found no key: the first returns at once, a second in a row sleeps
// until a key or idleDeadline.
void pollAfterEmpty() {
    if (previousPollEmpty) {
        idleUntil(idleDeadline());
        internal::pollingPoint();
    }
}

} // namespace

void internal::pollingPoint() {
    advanceClock();
    currentDevice().takeKeys(typedKeys);
    for (std::string& key : typedKeys) {
        if (keyBuffer.size() < keyBufferSize) keyBuffer.push_back(std::move(key));
    }
    typedKeys.clear();
    while (tickerDue > 0 && tickerRunning) {
        --tickerDue;
        if (tickerHandler) tickerHandler();
    }
}

void internal::waitForMoment(double moment) {
    for (;;) {
        internal::pollingPoint();
        if (currentDevice().now() >= moment) break;
        idleUntil(tickerRunning ? std::min(moment, nextTickTime()) : moment);
    }
    previousPollEmpty = false;
}

void paceIdling(double animationFrameSeconds, bool sleepWhileScreenStill) {
    frameSeconds = animationFrameSeconds;
    sleepWhileStill = sleepWhileScreenStill;
    screenAtLastSleep = ScreenModel{};
}

void useDevice(Device& newDevice) {
    currentDevicePointer = &newDevice;
    lastTick = tickAt(newDevice.now());
}

Device& currentDevice() { return *currentDevicePointer; }

std::string keys::functionKey(int number) { return std::string(1, '\0') + char(';' + number - 1); }

// Keyboard.

std::string readKey() {
    internal::pollingPoint();
    if (keyBuffer.empty()) pollAfterEmpty();
    if (keyBuffer.empty()) {
        previousPollEmpty = true;
        return "";
    }
    previousPollEmpty = false;
    std::string key = keyBuffer.front();
    keyBuffer.pop_front();
    return key;
}

bool keyWaiting() {
    internal::pollingPoint();
    if (keyBuffer.empty()) pollAfterEmpty();
    previousPollEmpty = keyBuffer.empty();
    return !keyBuffer.empty();
}

// Function keys here never carry a text of their own: the device reports them only
// as character 0 and their scan code. Nothing is left to clear.
void clearFunctionKeyTexts() {}

// Time.

void pause(double seconds) {
    internal::waitForMoment(currentDevice().now() + roundedTicks(seconds) / ticksPerSecond);
}

double clockSeconds() {
    return std::floor(currentDevice().secondsSinceMidnight() * ticksPerSecond) / ticksPerSecond;
}

long clockTicks() { return tickAt(currentDevice().now()); }

void startTicker(double intervalSeconds, void (*handler)()) {
    advanceClock();
    tickerInterval = std::max(1L, roundedTicks(intervalSeconds));
    tickerCount = tickerInterval;
    tickerDue = 0;
    tickerHandler = handler;
}

void tickerOn() {
    advanceClock();
    tickerRunning = true;
}

void tickerOff() {
    advanceClock();
    tickerRunning = false;
    tickerDue = 0;
}

void resetTerminal() {
    internal::resetScreen();
    internal::resetSound();
    internal::resetRandom();
    keyBuffer.clear();
    previousPollEmpty = false;
    paceIdling(defaultFrameSeconds, false);
    tickerRunning = false;
    tickerInterval = 0;
    tickerCount = 0;
    tickerDue = 0;
    tickerHandler = nullptr;
    lastTick = currentDevicePointer ? tickAt(currentDevicePointer->now()) : 0;
}

} // namespace topoquiz
