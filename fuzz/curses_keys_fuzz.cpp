// What ncurses reports for a key, turned into the form readKey returns: any status and
// any code give one key of a known form, and no key turns into another's control code
// (an arrow or an accented letter must never read as Esc).
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "fuzz_device.h"

#include "devices/ncurses_device.h"
#include "terminal/cp437.h"

#include <curses.h>

#include <cstdint>
#include <string>

namespace topoquiz {

namespace {

// The control codes a key may come out as, and what it has to be for that.
bool controlAllowed(unsigned char result, int status, std::uint32_t code) {
    if (status == KEY_CODE_YES) {
        return (result == 13 && code == static_cast<std::uint32_t>(KEY_ENTER)) ||
               (result == 8 && code == static_cast<std::uint32_t>(KEY_BACKSPACE));
    }
    if (result == 13) return code == 13 || code == 10;
    if (result == 8) return code == 8 || code == 127;
    return code == result;
}

void checkKey(int status, std::uint32_t code) {
    const std::string key = keyFromCurses(status, code);
    if (status != OK && status != KEY_CODE_YES && !key.empty())
        fuzzFailure("a failed read gave a key");
    if (key.size() > 2) fuzzFailure("a key longer than two characters");
    if (key.size() == 2) {
        if (key[0] != '\0') fuzzFailure("a two-character key without character 0 first");
        if (key[1] == '\0') fuzzFailure("an extended key without a scan code");
        return;
    }
    if (key.size() != 1) return;
    const auto result = static_cast<unsigned char>(key[0]);
    if (result == 0) fuzzFailure("a key of character 0 alone");
    if (result == 127) fuzzFailure("Delete as a character: it is Backspace's");
    if (result < 32 && !controlAllowed(result, status, code))
        fuzzFailure("a key became a control character that it is not");
    if (result >= 32 && result < 127 && (status != OK || code != result))
        fuzzFailure("a key became a plain character that it is not");
    if (result >= 128 && (status != OK || unicodeOf(result) != code))
        fuzzFailure("a typed character came back as another code page 437 glyph");
}

} // namespace

} // namespace topoquiz

// Five bytes a key: how the read went, then the code, least significant byte first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 5 <= size; at += 5) {
        int status = 0;
        switch (data[at] % 4) {
        case 0:
            status = OK;
            break;
        case 1:
            status = KEY_CODE_YES;
            break;
        case 2:
            status = ERR;
            break;
        default:
            status = static_cast<signed char>(data[at]);
            break;
        }
        std::uint32_t code = 0;
        for (int k = 4; k >= 1; --k) code = (code << 8) | data[at + k];
        topoquiz::checkKey(status, code);
    }
    return 0;
}
