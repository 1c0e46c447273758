/*
 * Keeps the screen cells, typed keys, ticker and tone queue in memory, and has the device show,
 * deliver and sound them. Drawing changes the cells alone; the device gets them when the program
 * idles in a key poll or a wait. Those same calls move time on: they count the clock ticks gone
 * by, collect keys and run the ticker's handler, so a handler runs in the middle of a readKey or a
 * pause. useDevice has to come before the first call that polls or asks the time. Tunes are turned
 * into tones on one timeline, which later beeps and tunes join at the end.
 */
#include "terminal/terminal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>

namespace topoquiz {

namespace {

// Not owned. Null until useDevice, a state that resetTerminal allows for.
Device* device = nullptr;

ScreenModel screen;
int currentForeground = 7;
int currentBackground = 0;

std::deque<std::string> keyBuffer;
// Two empty polls with nothing between them mean the game is waiting: the second
// one sleeps instead of spinning.
bool previousPollEmpty = false;
constexpr double frameSeconds = 1.0 / 60;

// The clock tick last accounted for, and the ticker driven by it.
long lastTick = 0;
bool tickerRunning = false;
int tickerInterval = 0;
// Counts down the ticks to the next run; tickerDue below counts runs that have fallen due and wait
// for a polling point.
int tickerCount = 0;
int tickerDue = 0;
void (*tickerHandler)() = nullptr;

// The tone queue as a timeline on the game's clock: each entry ends at `end`.
struct QueuedTone {
    double start;
    double end;
};
constexpr std::size_t toneQueueSize = 32;
std::deque<QueuedTone> toneQueue;
// The moment the last queued tone ends. It lies in the past once everything has played.
double toneTimelineEnd = 0;

std::uint64_t randomState = 0;

// The small addition keeps a moment made by tickTime in its own tick: a product rounded to
// 6.9999999999 still gives tick 7, where a plain floor would give 6.
long tickAt(double seconds) { return static_cast<long>(std::floor(seconds * ticksPerSecond + 1e-9)); }
double tickTime(long tick) { return static_cast<double>(tick) / ticksPerSecond; }
long roundedTicks(double seconds) { return std::lround(seconds * ticksPerSecond); }

void advanceClock() {
    long now = tickAt(device->now());
    // Missed ticks are gone through one by one, so a late poll loses no run: with interval 2 and
    // count 2, five ticks leave two runs due and the count at 1. Ticks passed with the ticker off
    // are used up as well and are not charged to it later.
    for (; lastTick < now; ++lastTick) {
        if (!tickerRunning || tickerInterval <= 0) continue;
        if (--tickerCount <= 0) {
            tickerCount = tickerInterval;
            ++tickerDue;
        }
    }
}

// A polling point: time moves on, due ticker runs are made, typed keys come in.
void pollingPoint() {
    advanceClock();
    device->takeKeys(keyBuffer);
    // tickerRunning is looked at again before each run, because the handler may call tickerOff.
    while (tickerDue > 0 && tickerRunning) {
        // Counted down before the call, so that a handler which polls does not start the same run
        // a second time.
        --tickerDue;
        if (tickerHandler) tickerHandler();
    }
}

void idleUntil(double deadline) {
    // The cells reach the device here and nowhere else in these services, so a drawing shows up at
    // the next sleep.
    device->present(screen);
    device->waitUntil(deadline);
}

double nextTickTime() { return tickTime(lastTick + 1); }

// Waits on the game's clock, polling all the while, until the moment has come.
void waitForMoment(double moment) {
    for (;;) {
        pollingPoint();
        if (device->now() >= moment) break;
        // With the ticker on, the sleep ends at the next tick at the latest, so that its handler
        // runs on time. A key ends the sleep early too; the loop then goes round again.
        idleUntil(tickerRunning ? std::min(moment, nextTickTime()) : moment);
    }
    previousPollEmpty = false;
}

// A poll that found no key: the first returns at once, a second in a row sleeps
// until a key, the next frame or the next clock tick.
void pollAfterEmpty() {
    if (previousPollEmpty) {
        idleUntil(std::min(device->now() + frameSeconds, nextTickTime()));
        // Polls again, so that a key which ended the sleep is returned by the same call that
        // slept.
        pollingPoint();
    }
}

// Tones are queued end to end, so their ends rise from front to back and looking at the front is
// enough.
void dropFinishedTones() {
    double now = device->now();
    while (!toneQueue.empty() && toneQueue.front().end <= now) toneQueue.pop_front();
}

// Queues a tone or rest of the given length; it sounds for the first `sounding` seconds.
void queueTone(double frequencyHz, double seconds, double sounding) {
    dropFinishedTones();
    // A full queue holds the caller until its oldest tone has ended. Keys are still collected and
    // the ticker still runs meanwhile.
    while (toneQueue.size() >= toneQueueSize) {
        waitForMoment(toneQueue.front().end);
        dropFinishedTones();
    }
    // A tone follows the last one queued, or starts now if that one has already ended.
    double start = std::max(device->now(), toneTimelineEnd);
    double end = start + seconds;
    toneQueue.push_back({start, end});
    toneTimelineEnd = end;
    if (frequencyHz > 0 && sounding > 0) device->playTone(frequencyHz, start, start + sounding);
}

std::uint8_t currentAttribute() {
    // Foregrounds 16-31 are the colours 0-15 blinking. Foreground 20 on background 1 gives 4, plus
    // 16 for the background, plus the blink bit: 0x94.
    int foreground = currentForeground & 31;
    int attribute = (foreground & 15) | ((currentBackground & 7) << 4);
    if (foreground >= 16) attribute |= 0x80;
    return static_cast<std::uint8_t>(attribute);
}

// Rows 2-24 move up one and row 24 is blanked in the current colours. Row 25 stays as it is.
void scrollUp() {
    for (int row = 1; row < 24; ++row)
        std::copy(std::begin(screen.cells[row + 1]), std::end(screen.cells[row + 1]),
                  std::begin(screen.cells[row]));
    for (int column = 1; column <= screenColumns; ++column)
        screen.cells[24][column] = Cell{32, currentAttribute()};
}

} // namespace

void useDevice(Device& newDevice) {
    device = &newDevice;
    // Starts from the new device's present tick; otherwise the gap between two clocks would be
    // counted as ticks gone by.
    lastTick = tickAt(device->now());
    toneTimelineEnd = device->now();
}

Device& currentDevice() { return *device; }

// Character 0 and a scan code: F1 gives ";" (59) and F10 gives "D" (68).
std::string keys::functionKey(int number) { return std::string(1, '\0') + char(';' + number - 1); }

// Screen.

void clearScreen() {
    // The blanks take the current colours, so setColour has to come before this call. Row 25 is
    // cleared as well.
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            screen.cells[row][column] = Cell{32, currentAttribute()};
    screen.cursorRow = 1;
    screen.cursorColumn = 1;
}

void setColour(int foreground, int background) {
    currentForeground = foreground;
    currentBackground = background;
}

void moveCursor(int row, int column, bool cursorVisible) {
    // Clamping keeps the cursor on a real cell, which writeText relies on when it indexes the
    // cells without a check.
    screen.cursorRow = std::clamp(row, 1, screenRows);
    screen.cursorColumn = std::clamp(column, 1, screenColumns);
    screen.cursorVisible = cursorVisible;
}

int cursorRow() { return screen.cursorRow; }
int cursorColumn() { return screen.cursorColumn; }

void writeText(std::string_view text) {
    for (char character : text) {
        screen.cells[screen.cursorRow][screen.cursorColumn] =
            Cell{static_cast<std::uint8_t>(character), currentAttribute()};
        // The line ends as soon as column 80 is filled, not at the next character. A text that
        // fills column 80 of row 24 therefore scrolls the screen at once.
        if (screen.cursorColumn == screenColumns)
            endLine();
        else
            ++screen.cursorColumn;
    }
}

void endLine() {
    // From row 25 the cursor also goes to row 24 after a scroll, so running text does not stay on
    // the bottom row.
    if (screen.cursorRow >= 24) {
        scrollUp();
        screen.cursorRow = 24;
    } else {
        ++screen.cursorRow;
    }
    screen.cursorColumn = 1;
}

int charAt(int row, int column) {
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) return 0;
    return screen.cells[row][column].character;
}

int attributeAt(int row, int column) {
    if (row < 1 || row > screenRows || column < 1 || column > screenColumns) return 0;
    return screen.cells[row][column].attribute;
}

const ScreenModel& screenModel() { return screen; }

// Keyboard.

std::string readKey() {
    pollingPoint();
    // An empty result means no key. A caller may loop on this without a delay of its own, since a
    // second empty poll in a row sleeps.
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
    pollingPoint();
    if (keyBuffer.empty()) pollAfterEmpty();
    // Shares the flag with readKey, so a loop that mixes the two calls sleeps as well. The key
    // itself stays in the buffer.
    previousPollEmpty = keyBuffer.empty();
    return !keyBuffer.empty();
}

// Function keys here never carry a text of their own: the device reports them only
// as character 0 and their scan code. Nothing is left to clear.
void clearFunctionKeyTexts() {}

// Sound.

void beep(int frequencyHz, int durationTicks) {
    double seconds = durationTicks / ticksPerSecond;
    // Sounds for its full length, unlike a note of a tune, and returns without waiting for the end
    // unless the queue is full.
    queueTone(frequencyHz, seconds, seconds);
}

int tonesWaiting() {
    dropFinishedTones();
    return static_cast<int>(toneQueue.size());
}

// Time.

void pause(double seconds) { waitForMoment(device->now() + roundedTicks(seconds) / ticksPerSecond); }

double clockSeconds() {
    return std::floor(device->secondsSinceMidnight() * ticksPerSecond) / ticksPerSecond;
}

long clockTicks() { return tickAt(device->now()); }

void startTicker(double intervalSeconds, void (*handler)()) {
    // Ticks up to now are settled under the old interval first. The new ticker does not run until
    // tickerOn, unless it was already on.
    advanceClock();
    // At least one tick, because advanceClock takes an interval of 0 as no ticker.
    tickerInterval = std::max(1L, roundedTicks(intervalSeconds));
    tickerCount = tickerInterval;
    tickerDue = 0;
    tickerHandler = handler;
}

void tickerOn() {
    // Settles the ticks passed while the ticker was off, before they could count towards a run.
    advanceClock();
    tickerRunning = true;
}

void tickerOff() {
    advanceClock();
    tickerRunning = false;
    // Runs already due are dropped, but tickerCount is kept, so tickerOn goes on with the interval
    // where it stopped.
    tickerDue = 0;
}

// Random numbers: splitmix64, 53 bits to the fraction.

void randomize(double seed) {
    std::uint64_t bits = 0;
    // Takes the seed's bits, not its value rounded to a whole number, so seeds that differ in the
    // fraction give different sequences. The same seed repeats its sequence.
    std::memcpy(&bits, &seed, sizeof bits);
    randomState = bits ^ 0x5DEECE66DULL;
}

double random() {
    std::uint64_t z = (randomState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The result runs from 0 up to, but not including, 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// Numbers.

void formatNumber(std::string_view pattern, long value) {
    std::string digits = std::to_string(value);
    // Only the pattern's length counts: 250 in a pattern of six gets three spaces in front. A
    // longer number is written whole and runs past the field.
    if (digits.size() < pattern.size()) digits.insert(0, pattern.size() - digits.size(), ' ');
    writeText(digits);
}

std::string numberText(long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // A space holds the place of the minus sign: 5 gives " 5" and -5 gives "-5".
    return (value < 0 ? "-" : " ") + digits;
}

void writeNumber(long value) { writeText(numberText(value) + " "); }

// Music.

namespace {

// These four settings last from one tune to the next, until resetTerminal.
int musicTempo = 120;
int musicOctave = 4;
int musicLength = 4;
bool musicBackground = false;

// Octave 0, C to B.
constexpr double noteFrequencies[12] = {66.0, 70.1, 74.2, 78.4,  82.5,  88.0,
                                        93.5, 99.0, 104.5, 110.0, 116.7, 123.7};

struct MusicReader {
    std::string_view text;
    std::size_t at = 0;

    void skipSpaces() {
        while (at < text.size() && text[at] == ' ') ++at;
    }
    bool done() {
        skipSpaces();
        return at >= text.size();
    }
    // Reads without a bounds check, so done() must have returned false just before.
    char next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++]))); }
    bool peekIs(char c) {
        skipSpaces();
        return at < text.size() && std::toupper(static_cast<unsigned char>(text[at])) == c;
    }
    // A number follows, or -1 when none does; large numbers saturate.
    long number() {
        skipSpaces();
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return -1;
        long value = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            value = std::min(value * 10 + (text[at++] - '0'), 100000L);
        return value;
    }
    int dots() {
        int count = 0;
        while (peekIs('.')) {
            ++at;
            ++count;
        }
        return count;
    }
};

double noteSeconds(int length, int dots) {
    // A whole note is four beats of 60 / tempo seconds. At tempo 120 a length of 4 lasts 0.5 s,
    // with one dot 0.75 s and with two 0.875 s.
    double seconds = 240.0 / (musicTempo * length);
    double extra = seconds;
    for (int k = 0; k < dots; ++k) seconds += (extra /= 2);
    return seconds;
}

void playNote(int semitone, int length, int dots) {
    double seconds = noteSeconds(length, dots);
    if (semitone < 0) {
        queueTone(0, seconds, 0);
        return;
    }
    // Semitones count from C of octave 0: 45 is entry 9, 110 Hz, three octaves up, so 880 Hz.
    double frequency = noteFrequencies[semitone % 12] * std::pow(2.0, semitone / 12);
    // The last eighth of the note is silent, which keeps repeated notes apart.
    queueTone(frequency, seconds, seconds * 7 / 8);
}

} // namespace

void playTune(std::string_view musicString) {
    static constexpr int letterSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A-G
    MusicReader music{musicString};
    while (!music.done()) {
        char command = music.next();
        if (command >= 'A' && command <= 'G') {
            int semitone = musicOctave * 12 + letterSemitone[command - 'A'];
            if (music.peekIs('#') || music.peekIs('+')) {
                ++music.at;
                ++semitone;
            } else if (music.peekIs('-')) {
                ++music.at;
                --semitone;
            }
            long length = music.number();
            // A length after the letter holds for this note alone; without a usable one the L
            // setting applies.
            if (length < 1 || length > 64) length = musicLength;
            // C flat in octave 0 would come out as -1, which playNote takes as a rest; the clamp
            // makes it 0.
            playNote(std::clamp(semitone, 0, 7 * 12 - 1), static_cast<int>(length), music.dots());
        } else if (command == 'N') {
            long note = music.number();
            int dots = music.dots();
            // N counts from 1 where playNote counts from 0, with N0 as a rest. A missing number
            // reads as -1 and queues nothing.
            if (note == 0) playNote(-1, musicLength, dots);
            else if (note >= 1 && note <= 84) playNote(static_cast<int>(note - 1), musicLength, dots);
        } else if (command == 'P') {
            long length = music.number();
            if (length >= 1 && length <= 64) playNote(-1, static_cast<int>(length), music.dots());
        } else if (command == 'O') {
            long octave = music.number();
            if (octave >= 0 && octave <= 6) musicOctave = static_cast<int>(octave);
        } else if (command == '>') {
            musicOctave = std::min(musicOctave + 1, 6);
        } else if (command == '<') {
            musicOctave = std::max(musicOctave - 1, 0);
        } else if (command == 'L') {
            long length = music.number();
            if (length >= 1 && length <= 64) musicLength = static_cast<int>(length);
        } else if (command == 'T') {
            long tempo = music.number();
            if (tempo >= 32 && tempo <= 255) musicTempo = static_cast<int>(tempo);
        } else if (command == 'M') {
            // An M at the very end has no letter after it to read.
            if (music.done()) break;
            char mode = music.next();
            if (mode == 'B') musicBackground = true;
            else if (mode == 'F') musicBackground = false;
        }
        // Anything else is not part of the language here and is skipped.
    }
    // The mode in force at the end of the string decides. In the foreground the wait also covers
    // tones queued before this tune.
    if (!musicBackground) waitForMoment(toneTimelineEnd);
}

void resetTerminal() {
    screen = ScreenModel{};
    currentForeground = 7;
    currentBackground = 0;
    keyBuffer.clear();
    previousPollEmpty = false;
    tickerRunning = false;
    tickerInterval = 0;
    tickerCount = 0;
    tickerDue = 0;
    tickerHandler = nullptr;
    toneQueue.clear();
    // The device stays in use, so time is counted from its present moment; before the first
    // useDevice it starts at 0.
    toneTimelineEnd = device ? device->now() : 0;
    lastTick = device ? tickAt(device->now()) : 0;
    musicTempo = 120;
    musicOctave = 4;
    musicLength = 4;
    musicBackground = false;
    randomState = 0;
}

} // namespace topoquiz
