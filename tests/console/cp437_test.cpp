// The one UTF-8 decoder, byte by byte as typed input comes, and the texts read through it.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace topoquiz {
namespace {

// A single decoder is kept for the whole string, so the bytes of one character may come in
// separate calls and still join up.
std::u32string decodeAll(const std::string& bytes) {
    Utf8Decoder decoder;
    std::u32string points;
    for (char byte : bytes) {
        // One byte can give two points: in C3 41 the letter first ends the broken sequence, which
        // yields U+FFFD, and then yields its own A.
        char32_t out[2];
        int count = decodeUtf8(decoder, static_cast<unsigned char>(byte), out);
        points.append(out, out + count);
    }
    // Nothing is flushed here, so a sequence still open at the end leaves no mark.
    return points;
}

TEST(Utf8, DecodesByteByByteAndMarksWhatIsBroken) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string points;
    };
    const Case cases[] = {
        {"ASCII", "aZ ~", U"aZ ~"},
        {"two, three and four bytes", "é€😀", U"é€😀"},
        {"a sequence cut short by a letter",
         "\xC3"
         "A",
         U"\uFFFDA"},
        {"cut short by another start", "\xE2\x82\xC3\xA9", U"\uFFFDé"},
        {"a lone continuation byte", "\x80x", U"\uFFFDx"},
        {"a byte no sequence starts with", "\xFFy", U"\uFFFDy"},
        {"not finished yet", "a\xE2\x82", U"a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeAll(c.bytes), c.points) << c.name;
    }
}

TEST(Utf8, TextsTurnIntoTheCodePageWithQuestionMarksForTheRest) {
    // The literal is split because a hex escape takes in every hex digit after it, here the e.
    EXPECT_EQ(cp437("Renée ░▒▓█"), "Ren\x82"
                                   "e \xb0\xb1\xb2\xdb");
    EXPECT_EQ(cp437("€"), "?");
    EXPECT_EQ(cp437("ab\xC3"), "ab?"); // cut short at the end
    EXPECT_EQ(utf8(cp437("Renée")), "Renée");
}

} // namespace
} // namespace topoquiz
