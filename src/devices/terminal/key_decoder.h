// Typed characters to keys in the form readKey returns. Terminals send a key without a
// character, a keypad key in application mode and Alt with a key as Esc followed by more
// characters; a lone Esc is told from those only by the time that passes after it, so time
// is an input here: the decoder is fed characters with the moment they came, and told
// when time has passed.
#pragma once

#include <string>
#include <vector>

namespace topoquiz {

// How long an Esc waits for the rest of a sequence before it counts as Esc alone.
constexpr double escapeSeconds = 0.025;

struct KeyDecoder {
    std::u32string pending; // an Esc and what followed it so far
    double pendingSince = 0;
};

// One typed character (a Unicode code point) that came at the moment given, in seconds.
void decodeCharacter(KeyDecoder& decoder, char32_t character, double moment,
                     std::vector<std::string>& keys);

// Time has come to the moment given: an Esc that waited long enough ends as what it is.
void decodeTime(KeyDecoder& decoder, double moment, std::vector<std::string>& keys);

// The moment decodeTime has something to finish, or a negative number for none.
double decoderDeadline(const KeyDecoder& decoder);

// The key of one typed character outside any sequence ("" for none).
std::string keyOfCharacter(char32_t character);

} // namespace topoquiz
