#include "devices/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace topoquiz {

namespace {

struct AudioTone {
    double frequencyHz;
    double start;
    double end;
};

// A square wave at full scale is harsh; this is about a fifth of it.
constexpr double amplitude = 6000;
// The stream follows the game's clock and is set anew when they drift apart, but only
// between tones, so that no tone is ever cut short or played twice. Ahead of the clock
// it would cut the start off the next tone, so it may lead only a little; behind (the
// sound thread was kept waiting) a tone merely starts late.
constexpr double maximumLead = 0.004;
constexpr double maximumLag = 0.05;

// File-level because SDL's sound thread reaches it from its callback: the program's one
// sound device, whichever device opened it.
SDL_AudioDeviceID audioDevice = 0;
std::mutex toneMutex;
std::vector<AudioTone> tones; // guarded by toneMutex
double (*timelineClock)() = nullptr;
bool (*gameFrozen)() = nullptr;

// Touched by the audio thread only.
double sampleRate = 44100;
double streamTime = 0;   // game time of the next sample
double soundedUntil = 0; // the end of the last tone begun: never played twice
bool streamInStep = false;
double phase = 0;

void quietLog(void*, int, SDL_LogPriority, const char*) {}

void fillStream(void*, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<Sint16*>(stream);
    int frames = length / static_cast<int>(sizeof(Sint16));
    std::fill(samples, samples + frames, Sint16{0});
    if (gameFrozen()) {
        streamInStep = false;
        return;
    }
    // The stream runs one buffer behind the game's clock, so that a tone queued for
    // "now" is heard whole rather than with its start cut off.
    double piece = frames / sampleRate;
    double target = timelineClock() - piece;

    std::lock_guard lock(toneMutex);
    bool sounding = std::any_of(tones.begin(), tones.end(), [](const AudioTone& tone) {
        return tone.start <= streamTime && streamTime < tone.end && tone.frequencyHz > 0;
    });
    if (!streamInStep) {
        streamTime = target;
        streamInStep = true;
    } else if (!sounding && streamTime > target + maximumLead) {
        streamTime = std::max(target, std::min(soundedUntil, streamTime));
    } else if (!sounding && streamTime < target - maximumLag) {
        // Catch up, but a tone not yet begun is heard whole, if late.
        double resumeAt = target;
        for (const AudioTone& tone : tones) {
            if (tone.frequencyHz > 0 && tone.start > streamTime && tone.start < resumeAt &&
                tone.start >= soundedUntil) {
                resumeAt = tone.start;
            }
        }
        streamTime = resumeAt;
    }
    double streamEnd = streamTime + piece;

    // The few tones that sound in this piece of the stream, in timeline order.
    std::erase_if(tones, [](const AudioTone& tone) { return tone.end < streamTime; });
    AudioTone current[40];
    int count = 0;
    for (const AudioTone& tone : tones) {
        if (count == 40) break;
        if (tone.start < streamEnd && tone.end > streamTime && tone.frequencyHz > 0) {
            current[count++] = tone;
        }
    }
    std::sort(current, current + count,
              [](const AudioTone& a, const AudioTone& b) { return a.start < b.start; });

    int next = 0;
    for (int frame = 0; frame < frames; frame++) {
        double time = streamTime + frame / sampleRate;
        while (next < count && current[next].end <= time) next++;
        if (next == count || current[next].start > time) {
            phase = 0;
            continue;
        }
        soundedUntil = std::max(soundedUntil, current[next].end);
        phase += current[next].frequencyHz / sampleRate;
        phase -= std::floor(phase);
        samples[frame] = static_cast<Sint16>(phase < 0.5 ? amplitude : -amplitude);
    }
    streamTime = streamEnd;
}

} // namespace

bool openAudio(double (*clock)(), bool (*frozen)()) {
    timelineClock = clock;
    gameFrozen = frozen;
    SDL_LogSetOutputFunction(quietLog, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "TOPO-QUIZ");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return false;

    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512; // about 12 ms: a tone starts close to its moment
    wanted.callback = fillStream;
    SDL_AudioSpec obtained{};
    audioDevice =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audioDevice == 0) {
        SDL_Quit();
        return false;
    }
    sampleRate = obtained.freq;
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

void closeAudio() {
    if (audioDevice != 0) {
        SDL_CloseAudioDevice(audioDevice);
        audioDevice = 0;
        SDL_Quit();
    }
    clearAudioTones();
}

void queueAudioTone(double frequencyHz, double start, double end) {
    if (audioDevice == 0 || end <= start) return;
    std::lock_guard lock(toneMutex);
    tones.push_back({frequencyHz, start, end});
}

void clearAudioTones() {
    std::lock_guard lock(toneMutex);
    tones.clear();
}

} // namespace topoquiz
