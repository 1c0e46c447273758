// Any text as a tune for playTune: it ends, on the game's clock and on the real one,
// and every tone it queues is one the loudspeaker can play.
#include "fuzz_device.h"

#include "console/console.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace topoquiz {

namespace {

FuzzDevice device;

// The longest a note can last: a whole note at the slowest tempo, dotted without end
// (240 / 32 seconds, almost doubled).
constexpr double longestNote = 2 * 240.0 / 32;

void checkTones(std::size_t length, double startedAt) {
    if (device.tones.size() > length) fuzzFailure("more tones than characters");
    for (const FuzzTone& tone : device.tones) {
        if (!std::isfinite(tone.frequencyHz) || tone.frequencyHz < 37)
            fuzzFailure("a tone below 37 Hz");
        if (!(tone.end > tone.start) || tone.end - tone.start > longestNote)
            fuzzFailure("a tone of an impossible length");
        if (tone.start < startedAt) fuzzFailure("a tone before the tune began");
    }
}

// Nothing waits longer than the notes queued so far last.
void checkTime(std::size_t length) {
    if (device.time > longestNote * static_cast<double>(length) + 1)
        fuzzFailure("a tune waited longer than its notes last");
}

} // namespace

} // namespace topoquiz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace topoquiz;
    static bool ready = false;
    if (!ready) {
        useDevice(device);
        ready = true;
    }
    device.reset();
    resetTerminal();

    // The first byte splits the input: two tunes, so that the music state one tune
    // leaves (tempo, octave, length, background) meets the next.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t split = size > 0 ? std::min<std::size_t>(data[0], size) : 0;
    playTune(text.substr(0, split));
    checkTones(split, 0);
    checkTime(split);
    const double secondStart = device.time;
    const std::size_t firstTones = device.tones.size();
    playTune(text.substr(split));
    device.tones.erase(device.tones.begin(), device.tones.begin() + static_cast<long>(firstTones));
    checkTones(size - split, secondStart);
    checkTime(size);
    return 0;
}
