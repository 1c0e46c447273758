// Tones through SDL2 audio: a square wave playing a timeline of tones given on the
// game's clock. Without a sound device everything here is silent and quiet.
#pragma once

namespace topoquiz {

// Opens the default sound device; clock tells the game's time from any thread and
// frozen whether the game stands still. False (and silent from then on) on any failure.
bool openAudio(double (*clock)(), bool (*frozen)());
void closeAudio();

// A tone from start to end on the game's clock; frequency 0 is a rest.
void queueAudioTone(double frequencyHz, double start, double end);
void clearAudioTones();

} // namespace topoquiz
