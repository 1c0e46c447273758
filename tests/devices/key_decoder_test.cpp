/*
 * Feeds characters to the key decoder on a made-up clock and compares the keys that come out. An
 * Esc may be a key by itself or the start of a sequence, and only what follows or the passing of
 * time can settle it. The decoder therefore holds unfinished input between calls, and both the
 * character call and the time call append finished keys to the same list.
 */
#include "console/console.h"
#include "devices/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace topoquiz {
namespace {

// Characters that come together, then the time that passes before the next ones.
struct Burst {
    std::u32string characters;
    // In seconds; zero leaves an Esc waiting for whatever the next burst brings.
    double pauseAfter = 0;
};

// One decoder serves all bursts, which lets a sequence begin in one and end in the next. Input
// still waiting after the last burst is not forced out: an Esc that is 20 ms old gives an empty
// list.
std::vector<std::string> decode(const std::vector<Burst>& bursts) {
    KeyDecoder decoder;
    std::vector<std::string> keys;
    double moment = 100;
    for (const Burst& burst : bursts) {
        // The characters of a burst share one moment, as if they came in a single read.
        for (char32_t character : burst.characters)
            decodeCharacter(decoder, character, moment, keys);
        // Time moves on before the decoder is told of it. An Esc at 100 with a pause of 0.026 is
        // looked at again at 100.026, past its 25 ms, and becomes a key.
        moment += burst.pauseAfter;
        decodeTime(decoder, moment, keys);
    }
    return keys;
}

using Keys = std::vector<std::string>;
const std::string unknown = keys::unknown;

TEST(KeyDecoderTest, SequencesBecomeTheirKeys) {
    struct Case {
        const char* what;
        std::vector<Burst> bursts;
        Keys keys;
    };
    // In the arrow sequences the number after the semicolon is the modifier: 2 is Shift, which is
    // ignored, while 3 (Alt) and 5 (Ctrl) make the key unknown. Two Escs at the same moment count
    // as Alt with Esc, but with 30 ms between them they are two keys. Once an endless sequence has
    // been dropped, the digits after it are ordinary keys again.
    const Case cases[] = {
        {"letters and signs", {{U"aZ1 +"}}, {"a", "Z", "1", " ", "+"}},
        {"Enter, Backspace as either code", {{U"\r\n\x7f\b"}}, {"\r", "\r", "\b", "\b"}},
        {"Ctrl-S and Ctrl-Q: control codes the screens refuse", {{U"\x13\x11"}}, {"\x13", "\x11"}},
        {"an accented letter: its code page 437 code", {{U"é"}}, {"\x82"}},
        {"a picture that shares Esc's code", {{U"←"}}, {unknown}},
        {"a lone Esc, once 25 ms have passed", {{U"\x1b", 0.026}}, {"\x1b"}},
        {"an Esc not yet 25 ms old waits", {{U"\x1b", 0.02}}, {}},
        {"Esc, then a letter after the wait", {{U"\x1b", 0.03}, {U"a"}}, {"\x1b", "a"}},
        {"Esc twice with time between", {{U"\x1b", 0.03}, {U"\x1b", 0.03}}, {"\x1b", "\x1b"}},
        {"arrows in both cursor-key modes",
         {{U"\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOB\x1bOC\x1bOD"}},
         {keys::up, keys::down, keys::right, keys::left, keys::up, keys::down, keys::right,
          keys::left}},
        {"an arrow split over two reads within the wait", {{U"\x1b", 0.01}, {U"[D"}}, {keys::left}},
        {"Shift with an arrow, xterm and rxvt", {{U"\x1b[1;2C\x1b[d"}}, {keys::right, keys::left}},
        {"Ctrl or Alt with an arrow", {{U"\x1b[1;5A\x1b[1;3B\x1bOa"}}, {unknown, unknown, unknown}},
        {"editing keys, every form",
         {{U"\x1b[2~\x1b[3~\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[H\x1b[F\x1bOH\x1bOF"}},
         {keys::insert, keys::del, keys::home, keys::end, keys::home, keys::end, keys::home,
          keys::end, keys::home, keys::end}},
        {"function keys: xterm, vt220, Linux console",
         {{U"\x1bOP\x1bOS\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[[A\x1b[[E"}},
         {keys::functionKey(1), keys::functionKey(4), keys::functionKey(1), keys::functionKey(5),
          keys::functionKey(6), keys::functionKey(10), keys::functionKey(1), keys::functionKey(5)}},
        {"the keypad in application mode gives its key caps",
         {{U"\x1bOp\x1bOq\x1bOu\x1bOy\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn"}},
         {"0", "1", "5", "9", "\r", "+", "-", "*", "/", "."}},
        {"Alt with a letter, a digit, Enter",
         {{U"\x1bx\x1bX\x1b"
           U"1\x1b\r"}},
         {unknown, unknown, unknown, unknown}},
        {"Alt with Esc", {{U"\x1b\x1b", 0.03}}, {unknown}},
        {"Alt with Esc, then a letter",
         {{U"\x1b\x1b"
           U"a"}},
         {unknown, "a"}},
        {"Alt with an arrow sent as Esc and the arrow", {{U"\x1b\x1b[A"}}, {unknown}},
        {"Alt with [ and with O, left waiting",
         {{U"\x1b[", 0.03}, {U"\x1bO", 0.03}},
         {unknown, unknown}},
        {"sequences no key sends", {{U"\x1b[99~\x1b[<0;1;1M\x1b[6n"}}, {unknown, unknown, unknown}},
        {"a sequence that never ends is dropped as one key",
         {{U"\x1b[11111111111111111111111111"}},
         {unknown, "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bursts), c.keys) << c.what;
    }
}

TEST(KeyDecoderTest, DeadlineIsTheMomentAWaitingEscCounts) {
    KeyDecoder decoder;
    std::vector<std::string> keys;
    // A negative deadline means that nothing is waiting, so there is no moment to wake for.
    EXPECT_LT(decoderDeadline(decoder), 0);
    decodeCharacter(decoder, 27, 10, keys);
    EXPECT_DOUBLE_EQ(decoderDeadline(decoder), 10 + escapeSeconds);
    // The limit itself counts: a caller that sleeps exactly until the deadline gets the Esc
    // without a second wait.
    decodeTime(decoder, 10 + escapeSeconds, keys);
    EXPECT_EQ(keys, Keys{"\x1b"});
    EXPECT_LT(decoderDeadline(decoder), 0);
}

} // namespace
} // namespace topoquiz
