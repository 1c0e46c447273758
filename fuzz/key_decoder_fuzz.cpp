// Typed characters through the key decoder, with pauses between them: whatever comes,
// every key has one of readKey's forms, and Esc comes only from an Esc that nothing
// followed in time (an arrow, a keypad key or Alt with a key must never read as Esc).
#include "fuzz_device.h"

#include "devices/terminal/key_decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace topoquiz {

namespace {

void checkKey(const std::string& key) {
    if (key.empty() || key.size() > 2) fuzzFailure("a key of no readKey form");
    if (key.size() == 2) {
        if (key[0] != '\0') fuzzFailure("a two-character key without character 0 first");
        if (key[1] == '\0') fuzzFailure("an extended key without a scan code");
        return;
    }
    const auto result = static_cast<unsigned char>(key[0]);
    if (result == 0) fuzzFailure("a key of character 0 alone");
    if (result == 127) fuzzFailure("Delete as a character: it is Backspace's");
}

} // namespace

} // namespace topoquiz

// Each byte is a typed character (its code point), except 0xF8-0xFF: a pause of
// 5 ms times (byte - 0xF7), so that 0xFD and up let a waiting Esc count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace topoquiz;
    KeyDecoder decoder;
    std::vector<std::string> keys;
    double moment = 0;
    int loneEscapes = 0; // an Esc with only time after it
    for (std::size_t at = 0; at < size; at++) {
        if (data[at] >= 0xF8) {
            double before = moment;
            moment += 0.005 * (data[at] - 0xF7);
            if (decoder.pending.size() == 1 && moment >= decoder.pendingSince + escapeSeconds &&
                before < decoder.pendingSince + escapeSeconds) {
                loneEscapes++;
            }
            decodeTime(decoder, moment, keys);
            continue;
        }
        decodeCharacter(decoder, data[at], moment, keys);
        if (decoder.pending.size() > 16) fuzzFailure("a sequence that never ends");
    }
    if (decoder.pending.size() == 1) loneEscapes++;
    decodeTime(decoder, moment + 1, keys);
    if (!decoder.pending.empty()) fuzzFailure("a sequence left waiting after its time");
    int escapes = 0;
    for (const std::string& key : keys) {
        checkKey(key);
        if (key == "\x1b") escapes++;
    }
    if (escapes > loneEscapes) fuzzFailure("an Esc from a sequence or Alt with a key");
    return 0;
}
