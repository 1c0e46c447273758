/*
 * Checks which character set the locale variables name and what tables are built for it. The name
 * comes from the process environment, where an empty result stands for UTF-8. Loading a set fills
 * one table from code page 437 codes to the set's bytes, one to line-drawing letters, and one back
 * from bytes to code points.
 */
#include "devices/terminal/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace topoquiz {
namespace {

// The three locale variables set (empty: unset) for the time of one case.
void useLocaleVariables(const char* all, const char* type, const char* lang) {
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    const char* values[] = {all, type, lang};
    for (int i = 0; i < 3; i++) {
        if (values[i][0] == '\0') {
            unsetenv(names[i]);
        } else {
            // The last argument lets a new value replace the one left by the case before.
            setenv(names[i], values[i], 1);
        }
    }
}

TEST(CharsetTest, OnlyALocaleThatNamesAnotherSetLeavesUtf8) {
    struct Case {
        const char* all;
        const char* type;
        const char* lang;
        const char* named;
    };
    // LC_ALL goes before LC_CTYPE, and that before LANG. The name is what stands between the dot
    // and any @, so de_DE.ISO-8859-15@euro gives ISO-8859-15, and a locale without a dot names
    // nothing.
    const Case cases[] = {
        {"", "", "", ""},
        {"", "", "C", ""},
        {"", "", "POSIX", ""},
        {"", "", "nl_NL", ""},
        {"", "", "nl_NL.UTF-8", ""},
        {"", "", "en_US.utf8", ""},
        {"", "", "nl_NL.ISO-8859-1", "ISO-8859-1"},
        {"", "", "de_DE.ISO-8859-15@euro", "ISO-8859-15"},
        {"", "nl_NL.ISO8859-1", "nl_NL.UTF-8", "ISO8859-1"},
        {"C.UTF-8", "nl_NL.ISO-8859-1", "nl_NL.ISO-8859-1", ""},
        {"fr_FR.ISO-8859-15", "", "nl_NL.UTF-8", "ISO-8859-15"},
    };
    for (const Case& c : cases) {
        useLocaleVariables(c.all, c.type, c.lang);
        EXPECT_EQ(namedCharset(), c.named) << c.all << " / " << c.type << " / " << c.lang;
    }
    // The environment belongs to the whole process, so the last case would otherwise reach the
    // tests that run after this one.
    useLocaleVariables("", "", "");
}

// Code page 437 codes: 0x82 é, 0x9C £, 0xAB ½, 0xCD ═, 0xBA ║, 0xC9 ╔, 0xC4 ─, 0xDB █,
// 0xDF ▀, 0xB0 ░.
TEST(CharsetTest, LettersTheSetHasAreItsBytesBoxesAndBlocksAreLineDrawing) {
    TerminalCharset latin1;
    ASSERT_TRUE(loadCharset("ISO-8859-1", latin1));
    EXPECT_FALSE(latin1.utf8);
    EXPECT_EQ(latin1.byteOf['A'], 'A');
    EXPECT_EQ(latin1.byteOf[0x82], 0xE9);
    EXPECT_EQ(latin1.byteOf[0x9C], 0xA3);
    EXPECT_EQ(latin1.byteOf[0xAB], 0xBD);
    // Double and single lines share a letter, q for both horizontals. A zero in byteOf goes with a
    // letter in lineDrawingOf, and the other way round for é.
    const std::pair<int, char> drawn[] = {{0xCD, 'q'}, {0xC4, 'q'}, {0xBA, 'x'}, {0xC9, 'l'},
                                          {0xDB, '0'}, {0xDF, '0'}, {0xB0, 'a'}};
    for (auto [code, letter] : drawn) {
        EXPECT_EQ(latin1.lineDrawingOf[code], letter) << code;
        EXPECT_EQ(latin1.byteOf[code], 0) << code;
    }
    EXPECT_EQ(latin1.lineDrawingOf[0x82], 0);
    EXPECT_EQ(latin1.codePointOf[0xE9], U'é');
    EXPECT_EQ(latin1.codePointOf['a'], U'a');

    TerminalCharset latin9;
    ASSERT_TRUE(loadCharset("ISO-8859-15", latin9));
    EXPECT_EQ(latin9.byteOf[0x82], 0xE9);
    // Byte A4 tells the two Latin sets apart: ISO-8859-1 has the currency sign ¤ there.
    EXPECT_EQ(latin9.codePointOf[0xA4], U'€');
    // ½ is not in this set: a printable ASCII stand-in, never a control code.
    EXPECT_GE(latin9.byteOf[0xAB], 32);
    EXPECT_LT(latin9.byteOf[0xAB], 127);
}

TEST(CharsetTest, AnUnknownSetGetsAsciiAndLineDrawing) {
    TerminalCharset unknown;
    // The tables are filled even when loading fails, so output can go on with ASCII, question
    // marks and lines.
    EXPECT_FALSE(loadCharset("NO-SUCH-SET", unknown));
    EXPECT_FALSE(unknown.utf8);
    EXPECT_EQ(unknown.byteOf['z'], 'z');
    EXPECT_EQ(unknown.byteOf[0x82], '?');
    EXPECT_EQ(unknown.lineDrawingOf[0xCD], 'q');
}

} // namespace
} // namespace topoquiz
