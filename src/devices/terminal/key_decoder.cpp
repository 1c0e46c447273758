#include "devices/terminal/key_decoder.h"

#include "console/console.h"
#include "console/cp437.h"

#include <string_view>

namespace topoquiz {

namespace {

constexpr char32_t escape = 27;
// Longer than any key's sequence: something else, dropped as one refused key.
constexpr std::size_t longestSequence = 16;

// xterm's modifier parameter: 1 none, 2 Shift, more with Alt or Ctrl. Shift leaves a key
// as it is; Alt or Ctrl make it one the game has no use for.
std::string modified(const std::string& key, int modifier) {
    return modifier <= 2 ? key : keys::unknown;
}

std::string cursorKey(char32_t final) {
    switch (final) {
    case 'A':
    case 'a': // rxvt with Shift
        return keys::up;
    case 'B':
    case 'b':
        return keys::down;
    case 'C':
    case 'c':
        return keys::right;
    case 'D':
    case 'd':
        return keys::left;
    case 'H':
        return keys::home;
    case 'F':
        return keys::end;
    default:
        return "";
    }
}

// ESC [ number ~ (rxvt also ends them in $ ^ @ for Shift, Ctrl, both).
std::string editingKey(int number) {
    switch (number) {
    case 1:
    case 7:
        return keys::home;
    case 2:
        return keys::insert;
    case 3:
        return keys::del;
    case 4:
    case 8:
        return keys::end;
    case 5:
        return keys::pageUp;
    case 6:
        return keys::pageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return keys::functionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return keys::functionKey(number - 11);
    case 23:
        return keys::f11;
    case 24:
        return keys::f12;
    default:
        return keys::unknown;
    }
}

// The parameters of a sequence, as numbers separated by ";" (missing ones are 0).
std::vector<int> parametersOf(std::u32string_view text) {
    std::vector<int> numbers{0};
    for (char32_t c : text) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 10000) {
            numbers.back() = numbers.back() * 10 + static_cast<int>(c - '0');
        }
    }
    return numbers;
}

// ESC [ ...: complete once its final character (0x40-0x7e) has come. The Linux
// console's F1-F5 are ESC [ [ A to E.
bool csiComplete(std::u32string_view body) {
    if (body.empty()) return false;
    if (body[0] == '[') return body.size() >= 2;
    char32_t last = body.back();
    return (last >= 0x40 && last <= 0x7e) || last == '$' || last == '^';
}

std::string csiKey(std::u32string_view body) {
    if (body[0] == '[') {
        return body[1] >= 'A' && body[1] <= 'E' ? keys::functionKey(static_cast<int>(body[1] - '@'))
                                                : keys::unknown;
    }
    char32_t final = body.back();
    std::vector<int> parameters = parametersOf(body.substr(0, body.size() - 1));
    int modifier = parameters.size() >= 2 ? parameters[1] : 1;
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        if (final != '~') modifier = final == '$' ? 2 : 5;
        return modified(editingKey(parameters[0]), modifier);
    }
    if (final == 'Z') return keys::shiftTab;
    std::string key = cursorKey(final);
    return key.empty() ? keys::unknown : modified(key, modifier);
}

// ESC O x: the cursor keys in application mode, F1-F4, and the keypad in application
// mode, which gives what its key caps say.
std::string ss3Key(std::u32string_view body) {
    char32_t final = body.back();
    std::vector<int> parameters = parametersOf(body.substr(0, body.size() - 1));
    int modifier = parameters[0] > 0 ? parameters[0] : 1;
    if (final >= 'p' && final <= 'y')
        return modified(std::string(1, '0' + (final - 'p')), modifier);
    switch (final) {
    case 'M':
        return modified(keys::enter, modifier);
    case 'k':
        return modified("+", modifier);
    case 'm':
        return modified("-", modifier);
    case 'j':
        return modified("*", modifier);
    case 'o':
        return modified("/", modifier);
    case 'n':
        return modified(".", modifier);
    case 'l':
        return modified(",", modifier);
    case 'X':
        return modified("=", modifier);
    case 'I':
        return modified("\t", modifier);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return modified(keys::functionKey(static_cast<int>(final - 'O')), modifier);
    case 'a': // rxvt with Ctrl
    case 'b':
    case 'c':
    case 'd':
        return keys::unknown;
    default:
        break;
    }
    std::string key = cursorKey(final);
    return key.empty() ? keys::unknown : modified(key, modifier);
}

// The key a complete sequence stands for, or "" while it is not complete yet.
std::string sequenceKey(std::u32string_view sequence) {
    if (sequence.size() < 2) return "";
    char32_t introducer = sequence[1];
    std::u32string_view body = sequence.substr(2);
    if (introducer == '[') return csiComplete(body) ? csiKey(body) : "";
    if (introducer == 'O') {
        if (body.empty()) return "";
        char32_t last = body.back();
        return (last >= '0' && last <= '9') || last == ';' ? "" : ss3Key(body);
    }
    // Esc and any other key: Alt with that key (Alt with Esc too).
    return keys::unknown;
}

void finishPending(KeyDecoder& decoder, std::vector<std::string>& keys) {
    // A lone Esc is Esc; anything longer is a sequence cut short, or Alt with [ or O.
    keys.push_back(decoder.pending.size() == 1 ? keys::escape : keys::unknown);
    decoder.pending.clear();
}

} // namespace

std::string keyOfCharacter(char32_t character) {
    switch (character) {
    case 0:
        return keys::unknown;
    case 27:
        return keys::escape;
    case '\r':
    case '\n':
        return keys::enter;
    case 8:
    case 127:
        return keys::backspace;
    default:
        break;
    }
    if (character < 128) return std::string(1, static_cast<char>(character));
    // Only the code page's letters and signs: a typed arrow or smiley must not turn into
    // the control code its picture shares (the left arrow is Esc's picture).
    int code = cp437Of(character);
    if (code >= 128 && code <= 255) return std::string(1, static_cast<char>(code));
    return keys::unknown;
}

void decodeCharacter(KeyDecoder& decoder, char32_t character, double moment,
                     std::vector<std::string>& keys) {
    decodeTime(decoder, moment, keys);
    std::u32string& pending = decoder.pending;
    if (pending.empty()) {
        if (character == escape) {
            pending = character;
            decoder.pendingSince = moment;
        } else {
            keys.push_back(keyOfCharacter(character));
        }
        return;
    }
    // Esc Esc: Alt with Esc, or Alt with a key that sends a sequence of its own.
    bool alt = pending.size() >= 2 && pending[1] == escape;
    if (alt && pending.size() == 2 && character != '[' && character != 'O') {
        keys.push_back(keys::unknown);
        pending.clear();
        decodeCharacter(decoder, character, moment, keys);
        return;
    }
    pending += character;
    if (pending.size() == 2 && character == escape) return; // wait for what Alt goes with
    std::string key = sequenceKey(std::u32string_view(pending).substr(alt ? 1 : 0));
    if (alt && !key.empty()) key = keys::unknown;
    if (key.empty() && pending.size() >= longestSequence) key = keys::unknown;
    if (key.empty()) return;
    keys.push_back(key);
    pending.clear();
}

void decodeTime(KeyDecoder& decoder, double moment, std::vector<std::string>& keys) {
    if (!decoder.pending.empty() && moment >= decoder.pendingSince + escapeSeconds) {
        finishPending(decoder, keys);
    }
}

double decoderDeadline(const KeyDecoder& decoder) {
    return decoder.pending.empty() ? -1 : decoder.pendingSince + escapeSeconds;
}

} // namespace topoquiz
