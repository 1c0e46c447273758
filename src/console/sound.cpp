/*
 * Plays beeps and tunes by laying tones end to end on a timeline of the device's clock. beep and
 * playTune both pass through queueTone, which gives the device each tone with its start and stop
 * and makes the caller wait when too many are pending. Tempo, octave, note length and background
 * mode outlast a call of playTune and shape the next tune until resetSound.
 */
#include "console/console.h"
#include "console/internal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>

namespace topoquiz {

namespace {

// The tone queue as a timeline on the game's clock: the start of every tone still
// waiting. A tone leaves the queue when it begins to sound, so 32 can wait behind it.
constexpr std::size_t toneQueueSize = 32;
std::deque<double> toneQueue;
// When the last queued tone or rest ends. It may lie in the past, and then the next tone starts
// now.
double toneTimelineEnd = 0;

void dropStartedTones() {
    double now = currentDevice().now();
    while (!toneQueue.empty() && toneQueue.front() <= now) toneQueue.pop_front();
}

// Queues a tone or rest of the given length; it sounds for the first `sounding` seconds.
void queueTone(double frequencyHz, double seconds, double sounding) {
    dropStartedTones();
    while (toneQueue.size() >= toneQueueSize) {
        // Waiting polls, so ticker handlers run meanwhile; the queue is therefore measured again
        // before going on.
        internal::waitForMoment(toneQueue.front());
        dropStartedTones();
    }
    double start = std::max(currentDevice().now(), toneTimelineEnd);
    toneTimelineEnd = start + seconds;
    // A tone that starts at once takes no place in the queue and is not counted by tonesWaiting. A
    // rest moves the timeline too, though nothing is sent to the device.
    if (start > currentDevice().now()) toneQueue.push_back(start);
    if (frequencyHz > 0 && sounding > 0)
        currentDevice().playTone(frequencyHz, start, start + sounding);
}

} // namespace

void beep(int frequencyHz, int durationTicks) {
    double seconds = durationTicks / ticksPerSecond;
    queueTone(frequencyHz, seconds, seconds);
}

int tonesWaiting() {
    dropStartedTones();
    return static_cast<int>(toneQueue.size());
}

// Music.

namespace {

int musicTempo = 120;
int musicOctave = 4;
int musicLength = 4;
bool musicBackground = false;

// Octave 0, C to B.
constexpr double noteFrequencies[12] = {66.0, 70.1, 74.2,  78.4,  82.5,  88.0,
                                        93.5, 99.0, 104.5, 110.0, 116.7, 123.7};

// A reading position in the tune's text. next neither skips spaces nor checks for the end, so done
// must have returned false just before it.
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
    char next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++]))); }
    bool peekIs(char c) {
        skipSpaces();
        return at < text.size() && std::toupper(static_cast<unsigned char>(text[at])) == c;
    }
    // A number follows, or -1 when none does; large numbers saturate. Spaces are
    // ignored inside a number too.
    long number() {
        // Callers take -1 as out of range or as "use the default". The limit of 100000 prevents
        // overflow and still lies beyond every range they accept.
        if (!digitNext()) return -1;
        long value = 0;
        while (digitNext()) value = std::min(value * 10 + (text[at++] - '0'), 100000L);
        return value;
    }
    bool digitNext() {
        skipSpaces();
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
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

// A whole note is four beats, or 240 / tempo seconds. At tempo 120 a length of 4 lasts 0.5 s; each
// dot adds half of the previous addition, so two dots give 0.875 s.
double noteSeconds(int length, int dots) {
    double seconds = 240.0 / (musicTempo * length);
    double extra = seconds;
    for (int k = 0; k < dots; ++k) seconds += (extra /= 2);
    return seconds;
}

// Semitones count from C of octave 0, and a negative one is a rest. Semitone 57 is entry 9 four
// octaves up: 110 * 16 = 1760 Hz.
void playNote(int semitone, int length, int dots) {
    double seconds = noteSeconds(length, dots);
    if (semitone < 0) {
        queueTone(0, seconds, 0);
        return;
    }
    double frequency = noteFrequencies[semitone % 12] * std::pow(2.0, semitone / 12);
    // The silent last eighth separates repeated notes.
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
            if (length < 1 || length > 64) length = musicLength;
            // A sharp or flat may cross into the neighbouring octave. The clamp keeps C flat in
            // octave 0 from becoming -1, which would play as a rest.
            playNote(std::clamp(semitone, 0, 7 * 12 - 1), static_cast<int>(length), music.dots());
        } else if (command == 'N') {
            long note = music.number();
            int dots = music.dots();
            // N counts from 1, so N1 is semitone 0 and N84 is semitone 83. With no number, or one
            // above 84, nothing is played.
            if (note == 0)
                playNote(-1, musicLength, dots);
            else if (note >= 1 && note <= 84)
                playNote(static_cast<int>(note - 1), musicLength, dots);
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
            // Without this check a tune ending in M would be read past its end. The break still
            // leads to the wait below.
            if (music.done()) break;
            char mode = music.next();
            // Other letters are consumed without effect, so the L of "ML" is not taken for a
            // length command.
            if (mode == 'B')
                musicBackground = true;
            else if (mode == 'F')
                musicBackground = false;
        }
        // Anything else is not part of the language here and is skipped.
    }
    // In the foreground this waits for everything on the timeline, including tones queued before
    // this tune.
    if (!musicBackground) internal::waitForMoment(toneTimelineEnd);
}

void internal::resetSound() {
    toneQueue.clear();
    toneTimelineEnd = currentDevice().now();
    musicTempo = 120;
    musicOctave = 4;
    musicLength = 4;
    musicBackground = false;
}

} // namespace topoquiz
