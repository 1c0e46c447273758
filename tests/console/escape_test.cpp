// Text from outside as the program prints it: nothing a terminal would act on gets through.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace topoquiz {
namespace {

TEST(EscapeControls, ShowsWhatATerminalWouldActOnAndPassesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"Liège, Köln, Łódź 1€ ☺", "Liège, Köln, Łódź 1€ ☺"}, // printable UTF-8 as it is
        {"\x1b[2J\x1b]0;x\a", "\\x1b[2J\\x1b]0;x\\x07"},
        {"a\tb\r\nc", "a\\tb\\r\\nc"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
        {"csi\xC2\x9B"
         "31m",
         "csi\\u009b31m"}, // C1 control as UTF-8
        {"\xE2\x80\xAE"
         "txt.exe",
         "\\u202etxt.exe"},                                               // right-to-left override
        {"zero\xE2\x80\x8Bwidth\xEF\xBB\xBF", "zero\\u200bwidth\\ufeff"}, // hidden characters
        {"caf\xE9 \x9B\xC3", "caf\\xe9 \\x9b\\xc3"}, // bytes that are not UTF-8
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},         // a surrogate
        {"\xC0\xAF", "\\xc0\\xaf"},                  // an overlong '/'
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(escapeControls(text), shown) << shown;
    // Escaping twice changes nothing more: what it writes is plain text.
    for (const auto& [text, shown] : cases) EXPECT_EQ(escapeControls(shown), shown);
}

} // namespace
} // namespace topoquiz
