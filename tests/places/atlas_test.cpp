/*
 * Checks how readAtlas turns the text of a place list into an Atlas, or into a list of faults that
 * each open with the file name and a line number. Several tests build their input with smallAtlas,
 * a valid list with room for extra lines, so that the faults found come from the added lines
 * alone. Expected faults are mostly compared as whole strings in order, so a change to a message's
 * wording or to the layout of smallAtlas shifts many of them. The last tests run the same reader
 * over the built-in lists and over the example in the docs.
 */
#include "console/cp437.h"
#include "places/atlas.h"
#include "support/doc_example.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace topoquiz {
namespace {

// Two choices and one place in each of the ten levels; the cases below add to it.
std::string smallAtlas(const std::string& extraChoices = "", const std::string& extraLevel1 = "") {
    std::string text = "titel: Proef\n[keuzes]\nNoord\nZuid\n" + extraChoices + "[niveau 1]\n";
    text += "Plaats 1 = Noord\n" + extraLevel1;
    for (int level = 2; level <= 10; ++level)
        text +=
            "[niveau " + std::to_string(level) + "]\nPlaats " + std::to_string(level) + " = Zuid\n";
    return text;
}

TEST(AtlasTest, AValidFileGivesChoicesAndPlacesByLevelInFileOrder) {
    // One text holds the liberties a file may take: a byte order mark, mixed line ends, comments,
    // blank lines, spaces around names, and levels out of order. Level 2 is opened twice, the
    // second time as "[ Niveau 2 ]", and its places must come together.
    const std::string text = "\xEF\xBB\xBF# a comment\r\n"
                             "titel:  Proef met Zuid  \r\n"
                             "\n"
                             "[keuzes]\n"
                             "  Noord\n"
                             "Zuid\n"
                             "[niveau 2]\n"
                             "Tweede = Zuid\n"
                             "[niveau 1]\n"
                             "Eerste = Noord\n"
                             "   # indented comment\n"
                             "Één = Zuid\n"
                             "[ Niveau 2 ]\n"
                             "Derde   =   Noord\n";
    std::string rest;
    // Every level needs a place, so levels 3 to 10 get one each. With the four places above that
    // makes the 12 expected below.
    for (int level = 3; level <= 10; ++level)
        rest += "[niveau " + std::to_string(level) + "]\nP" + std::to_string(level) + " = Noord\n";
    const AtlasReading reading = readAtlas(text + rest, "proef.txt");
    // Stops the test here on a fault, since the places indexed further down would then be absent.
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    const Atlas& atlas = reading.atlas;
    EXPECT_EQ(atlas.title, "Proef met Zuid");
    EXPECT_EQ(atlas.choices, (std::vector<std::string>{"Noord", "Zuid"}));
    ASSERT_EQ(atlas.places.size(), 12u);
    struct Expected {
        const char* name;
        short choice, level;
    };
    // Places come out by level first and by file order within a level: "Eerste" precedes "Tweede"
    // although level 2 stands first in the file, and "Derde" joins "Tweede" from the reopened
    // section. Choices count from 1, so Noord is 1 and Zuid is 2.
    const Expected expected[] = {{"Eerste", 1, 1}, {"Één", 2, 1}, {"Tweede", 2, 2},
                                 {"Derde", 1, 2},  {"P3", 1, 3},  {"P4", 1, 4}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(utf8(atlas.places[i].name), expected[i].name) << i;
        EXPECT_EQ(atlas.places[i].choice, expected[i].choice) << i;
        EXPECT_EQ(atlas.places[i].level, expected[i].level) << i;
    }
    // Three letters take three bytes here against five in the UTF-8 input, so the byte count of a
    // name equals the cells it fills on the screen.
    EXPECT_EQ(atlas.places[1].name, "\x90\x82n"); // held in code page 437
}

TEST(AtlasTest, EveryFaultIsReportedWithItsLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> faults;
    };
    // One character over the limit of 26 for a place; a later case uses exactly 26 and must pass.
    const std::string longName(27, 'x');
    std::string manyChoices;
    for (int i = 3; i <= 27; ++i) manyChoices += "Keuze " + std::to_string(i) + "\n";
    std::string manyPlaces;
    for (int i = 1; i <= 341; ++i) manyPlaces += "Extra " + std::to_string(i) + " = Noord\n";

    const Case cases[] = {
        {"unknown choice", smallAtlas("", "Ergens = Oost\n"), {"t.txt:7: unknown choice 'Oost'"}},
        {"level out of range",
         "titel: T\n[keuzes]\nNoord\n[niveau 0]\nA = Noord\n[niveau 11]\n[niveau twee]\n",
         {"t.txt:4: level '0' is not one of 1 to 10", "t.txt:6: level '11' is not one of 1 to 10",
          "t.txt:7: level 'twee' is not one of 1 to 10", "t.txt:7: level 1 has no places",
          "t.txt:7: level 2 has no places", "t.txt:7: level 3 has no places",
          "t.txt:7: level 4 has no places", "t.txt:7: level 5 has no places",
          "t.txt:7: level 6 has no places", "t.txt:7: level 7 has no places",
          "t.txt:7: level 8 has no places", "t.txt:7: level 9 has no places",
          "t.txt:7: level 10 has no places"}},
        {"names too long",
         smallAtlas("Zeer-lange-nm\n", longName + " = Noord\n"),
         {"t.txt:5: choice 'Zeer-lange-nm' is longer than 12 characters",
          "t.txt:8: place '" + longName + "' is longer than 26 characters"}},
        {"the longest names fit",
         smallAtlas("Twaalf-teken\n", std::string(26, 'y') + " = Noord\n"),
         {}},
        {"characters code page 437 lacks",
         smallAtlas("Łotwa\n", "Gdańsk = Noord\nTab\tje = Zuid\n"),
         {"t.txt:5: 'Ł' in choice 'Łotwa' cannot be shown in code page 437",
          "t.txt:8: 'ń' in place 'Gdańsk' cannot be shown in code page 437",
          "t.txt:9: '\\t' in place 'Tab\\tje' cannot be shown in code page 437"}},
        {"duplicate places",
         smallAtlas("", "Plaats 1 = Noord\nPlaats 2 = Noord\n"),
         {"t.txt:7: place 'Plaats 1' is already in level 1 on line 6",
          "t.txt:9: level 2 has no places",
          "t.txt:10: place 'Plaats 2' is listed under 'Noord' on line 8"}},
        {"a place in two levels under one choice is allowed",
         smallAtlas("", "Plaats 3 = Zuid\n"),
         {}},
        {"a level without places",
         "titel: T\n[keuzes]\nNoord\n[niveau 1]\nA = Noord\n[niveau 2]\n[niveau 3]\nB = Noord\n"
         "[niveau 4]\nC = Noord\n[niveau 5]\nD = Noord\n[niveau 6]\nE = Noord\n[niveau 7]\n"
         "F = Noord\n[niveau 8]\nG = Noord\n[niveau 9]\nH = Noord\n",
         {"t.txt:6: level 2 has no places", "t.txt:20: level 10 has no places"}},
        {"more than 26 choices", smallAtlas(manyChoices), {"t.txt:29: more than 26 choices"}},
        {"more than 350 places", smallAtlas("", manyPlaces), {"t.txt:365: more than 350 places"}},
        {"two faults on one line",
         smallAtlas("", "Gdańsk = Oost\n"),
         {"t.txt:7: 'ń' in place 'Gdańsk' cannot be shown in code page 437",
          "t.txt:7: unknown choice 'Oost'"}},
        {"duplicate choice",
         smallAtlas("Noord\n"),
         {"t.txt:5: choice 'Noord' is already given on line 3"}},
        {"title missing and lines out of place",
         "[keuzes]\nNoord\n[plaatsen]\nA = Noord\n[niveau 1]\nzonder gelijkteken\nB =\n",
         {"t.txt:1: the first line must be the title: 'titel: ...'",
          "t.txt:3: unknown section '[plaatsen]'; sections are [keuzes] and [niveau N]",
          "t.txt:4: a line outside [keuzes] and [niveau N]", "t.txt:5: level 1 has no places",
          "t.txt:6: expected 'place = choice'", "t.txt:7: no choice after '='",
          "t.txt:7: level 2 has no places", "t.txt:7: level 3 has no places",
          "t.txt:7: level 4 has no places", "t.txt:7: level 5 has no places",
          "t.txt:7: level 6 has no places", "t.txt:7: level 7 has no places",
          "t.txt:7: level 8 has no places", "t.txt:7: level 9 has no places",
          "t.txt:7: level 10 has no places"}},
        {"an empty file",
         "",
         {"t.txt:1: no title line 'titel: ...'",
          "t.txt:1: no choices: a [keuzes] section lists them", "t.txt:1: level 1 has no places",
          "t.txt:1: level 2 has no places", "t.txt:1: level 3 has no places",
          "t.txt:1: level 4 has no places", "t.txt:1: level 5 has no places",
          "t.txt:1: level 6 has no places", "t.txt:1: level 7 has no places",
          "t.txt:1: level 8 has no places", "t.txt:1: level 9 has no places",
          "t.txt:1: level 10 has no places"}},
        {"not UTF-8",
         smallAtlas("Br\xE9sil\n", "Caf\xC3 = Noord\n"),
         {"t.txt:5: not valid UTF-8", "t.txt:8: not valid UTF-8"}},
        {"a second choices section and a header without its bracket",
         smallAtlas("[keuzes]\nOost\n[niveau 3\n"),
         {"t.txt:5: a second [keuzes] section", "t.txt:7: a section header ends with ']'"}},
    };
    for (const Case& c : cases) {
        const AtlasReading reading = readAtlas(c.text, "t.txt");
        EXPECT_EQ(reading.faults, c.faults) << c.what;
        // A list with any fault yields no places at all, so a caller cannot start a game on half a
        // list. The cases without faults skip this check because their places must be there.
        if (!c.faults.empty()) {
            EXPECT_TRUE(reading.atlas.places.empty()) << c.what;
        }
    }
}

TEST(AtlasTest, PositionsAndTheMapLineAreReadAndTheirFaultsReported) {
    const std::string head = "titel: T\nkaart: klassiek\n[keuzes]\nNoord @ 60, 10\nZuid\n";
    std::string rest;
    for (int level = 2; level <= 10; ++level)
        rest += "[niveau " + std::to_string(level) + "]\nP" + std::to_string(level) + " = Zuid\n";
    const AtlasReading reading =
        readAtlas(head + "[niveau 1]\nLyon = Zuid  @ 45.76 , 4.84\n" + rest, "t.txt");
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    EXPECT_EQ(reading.atlas.mapName, "klassiek");
    EXPECT_EQ(reading.atlas.choices, (std::vector<std::string>{"Noord", "Zuid"}));
    // The positions run parallel to the choices, counted from 0, with an entry even for a choice
    // that gives none. Choice number 1 therefore has its position at index 0.
    ASSERT_EQ(reading.atlas.choicePositions.size(), 2u);
    EXPECT_TRUE(reading.atlas.choicePositions[0].given);
    EXPECT_FALSE(reading.atlas.choicePositions[1].given);
    const AtlasPlace& lyon = reading.atlas.places[0];
    EXPECT_EQ(lyon.choice, 2);
    EXPECT_TRUE(lyon.position.given);
    EXPECT_DOUBLE_EQ(lyon.position.latitude, 45.76);
    EXPECT_DOUBLE_EQ(lyon.position.longitude, 4.84);
    EXPECT_FALSE(reading.atlas.places[1].position.given); // a place without one stays valid

    struct Case {
        std::string line;
        std::string fault;
    };
    // The faults are compared by their beginning, as some messages go on after it. The cases step
    // from form to value: a missing longitude, words, a latitude beyond 90, an exponent that is
    // refused although 1e1 is a number, and a real position that the chosen map does not cover.
    const Case cases[] = {
        {"Lyon = Zuid @ 45.76", "t.txt:7: position '45.76' is not 'latitude, longitude'"},
        {"Lyon = Zuid @ noord, oost", "t.txt:7: position 'noord, oost' is not"},
        {"Lyon = Zuid @ 95, 4", "t.txt:7: position '95, 4' is out of range"},
        {"Lyon = Zuid @ 1e1, 4", "t.txt:7: position '1e1, 4' is not"},
        {"Lyon = Zuid @ -33.9, 151.2", "t.txt:7: position -33.90, 151.20 lies outside the map"},
    };
    for (const Case& c : cases) {
        const AtlasReading faulty =
            readAtlas(head + "[niveau 1]\n" + c.line + "\n" + rest, "t.txt");
        // Exactly one fault also shows that a bad position does not make its place disappear: Lyon
        // is the sole place in level 1, and dropping it would add a fault for an empty level.
        ASSERT_EQ(faulty.faults.size(), 1u) << c.line;
        EXPECT_TRUE(faulty.faults[0].starts_with(c.fault)) << faulty.faults[0];
    }
    const AtlasReading unknownMap = readAtlas("titel: T\nkaart: mars\n[keuzes]\nZuid\n" +
                                                  std::string("[niveau 1]\nP1 = Zuid\n") + rest,
                                              "t.txt");
    ASSERT_EQ(unknownMap.faults.size(), 1u);
    EXPECT_TRUE(unknownMap.faults[0].starts_with("t.txt:2: unknown map 'mars'"));
}

// What a file from outside may hold: control bytes meant for the terminal, very long
// lines, a fault on every line, other line ends, accents written apart from their letter.
TEST(AtlasTest, HostileTextGivesFewEscapedFaults) {
    struct Case {
        const char* what;
        std::string text;
        std::string fileName;
        std::vector<std::string> faults; // the first ones
    };
    // Three escape bytes and two bell bytes, five control characters in all. That is why the
    // title's fault names the first one and "4 more characters".
    const std::string esc = "\x1b[2J\x1b]0;PWNED\a\x1b]52;c;SGVsbG8K\a";
    // The same text as a fault must show it, with each control byte spelled out in visible
    // characters and the rest unchanged.
    const std::string escShown = "\\x1b[2J\\x1b]0;PWNED\\x07\\x1b]52;c;SGVsbG8K\\x07";
    // The one character that cannot be shown stands after 5000 others, far beyond the part of the
    // name that is quoted, and the fault must still name it.
    const std::string wide = std::string(5000, 'x') + "\xC5\x82" + std::string(5000, 'y');
    std::string manyBad;
    // Each round adds one character of two bytes. The fault names the first and counts the other
    // 19999, so it stays one message instead of 20000.
    for (int k = 0; k < 20000; ++k) manyBad += "\xC5\x82";
    // A quoted name is cut after 60 characters, not bytes, and "..." marks the cut. Some literals
    // below are split after a hexadecimal escape because C++ would otherwise read a following
    // digit or letter such as "2" or "B" as part of the escape.
    const Case cases[] = {
        {"escapes in the title, a section and a file name",
         "titel: T" + esc + "\n[keuzes" + esc + "]\n",
         "lijst\x1b[31m.txt",
         {"lijst\\x1b[31m.txt:1: '\\x1b' and 4 more characters in title 'T" + escShown +
              "' cannot be shown in code page 437",
          "lijst\\x1b[31m.txt:2: unknown section '[keuzes" + escShown +
              "]'; sections are [keuzes] and [niveau N]"}},
        {"C1 controls and a direction override in a place",
         smallAtlas("", "A\xC2\x9B"
                        "2J\xE2\x80\xAE"
                        "B = Noord\n"),
         "t.txt",
         {"t.txt:7: '\\u009b' and 1 more character in place 'A\\u009b2J\\u202eB' cannot be "
          "shown in code page 437"}},
        {"many characters the code page lacks make one short fault",
         smallAtlas("", manyBad + " = Noord\n"),
         "t.txt",
         {"t.txt:7: '\xC5\x82' and 19999 more characters in place '" +
              [&] {
                  std::string first;
                  for (int k = 0; k < 60; ++k) first += "\xC5\x82";
                  return first;
              }() +
              "...' cannot be shown in code page 437",
          "t.txt:7: place '" +
              [&] {
                  std::string first;
                  for (int k = 0; k < 60; ++k) first += "\xC5\x82";
                  return first;
              }() +
              "...' is longer than 26 characters"}},
        {"a long line is quoted short",
         smallAtlas("", wide + " = Noord\n"),
         "t.txt",
         {"t.txt:7: '\xC5\x82' in place '" + std::string(60, 'x') +
              "...' cannot be shown in code page 437",
          "t.txt:7: place '" + std::string(60, 'x') + "...' is longer than 26 characters"}},
        {"an accent written apart that the code page cannot show on its letter",
         smallAtlas("", "Gdan\xCC\x81sk = Noord\n"),
         "t.txt",
         {"t.txt:7: 'n\xCC\x81' in place 'Gdan\xCC\x81sk' cannot be shown in code page 437"}},
    };
    for (const Case& c : cases) {
        const AtlasReading reading = readAtlas(c.text, c.fileName);
        // The range built on the next line reaches c.faults.size() entries into reading.faults, so
        // a shorter list must stop the test first. More faults than listed are fine: the first
        // case, for example, has no filled levels either.
        ASSERT_GE(reading.faults.size(), c.faults.size()) << c.what;
        EXPECT_EQ(std::vector(reading.faults.begin(), reading.faults.begin() + c.faults.size()),
                  c.faults)
            << c.what;
        // Looks at every fault, including those after the compared ones. The cast matters where
        // char is signed: bytes of UTF-8 letters would be negative there and would pass for
        // control bytes below 0x20.
        for (const std::string& fault : reading.faults)
            for (char byte : fault)
                EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F)
                    << c.what << ": " << fault;
    }
}

TEST(AtlasTest, OnlyTheFirstFaultsAreKeptHoweverManyThereAre) {
    std::string text = "titel: T\n[keuzes]\nNoord\n[niveau 1]\n";
    // The faulty lines are 5 to 100004. Levels 2 to 10 have no header and so are reported at the
    // end, which puts their faults beyond those kept.
    for (int k = 1; k <= 100000; ++k) text += "zonder\n";
    const AtlasReading reading = readAtlas(text, "t.txt");
    // Each line's fault, and the ten levels without places.
    EXPECT_EQ(reading.faultCount, 100000 + 10);
    ASSERT_EQ(reading.faults.size(), static_cast<std::size_t>(maxFaultsKept));
    EXPECT_EQ(reading.faults.front(), "t.txt:4: level 1 has no places");
    EXPECT_EQ(reading.faults[1], "t.txt:5: expected 'place = choice'");
    EXPECT_EQ(reading.faults.back(), "t.txt:53: expected 'place = choice'");
}

TEST(AtlasTest, AnyLineEndAndAccentsWrittenApartReadAsTheSameList) {
    const std::string lf = smallAtlas("Li\xC3\xA8ge\n", "Namen = Li\xC3\xA8ge\n");
    const AtlasReading plain = readAtlas(lf, "t.txt");
    ASSERT_EQ(plain.faults, std::vector<std::string>{});
    // Copies lf with each occurrence of one text replaced by another. A match moves i past the
    // whole of it, so the replacement itself is never searched: "\n" to "\r\n" cannot loop.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string out;
        for (std::size_t i = 0; i < lf.size();) {
            if (lf.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
            } else {
                out += lf[i++];
            }
        }
        return out;
    };
    // Liège as e and a combining grave, and the choice written composed: one name.
    const std::string decomposed = replaced("Namen = Li\xC3\xA8ge", "Namen = Lie\xCC\x80ge");
    for (const std::string& text : {replaced("\n", "\r"), replaced("\n", "\r\n"), decomposed}) {
        const AtlasReading reading = readAtlas(text, "t.txt");
        EXPECT_EQ(reading.faults, std::vector<std::string>{});
        EXPECT_EQ(reading.atlas.choices, plain.atlas.choices);
        ASSERT_EQ(reading.atlas.places.size(), plain.atlas.places.size());
        for (std::size_t i = 0; i < plain.atlas.places.size(); ++i) {
            EXPECT_EQ(reading.atlas.places[i].name, plain.atlas.places[i].name);
            EXPECT_EQ(reading.atlas.places[i].choice, plain.atlas.places[i].choice);
        }
    }
    const AtlasReading cr = readAtlas("titel: T\rx\r\r", "t.txt");
    EXPECT_EQ(cr.faults.front(), "t.txt:2: a line outside [keuzes] and [niveau N]");
    // The accent written apart must also be joined in a place name, into the single byte 0x8A.
    // Index 1 is the added place, after "Plaats 1".
    EXPECT_EQ(readAtlas(smallAtlas("", "Lie\xCC\x80ge = Noord\n"), "t.txt").atlas.places[1].name,
              "Li\x8Age");
}

TEST(AtlasTest, EveryBuiltInListLoadsCleanly) {
    const std::vector<BuiltInAtlas>& atlases = builtInAtlases();
    std::vector<std::string> names;
    // The reference is needed: findBuiltInAtlas is expected to return the address of this very
    // entry, and a copy would have another address.
    for (const BuiltInAtlas& builtIn : atlases) {
        names.push_back(builtIn.name);
        const AtlasReading reading = readAtlas(builtIn.text, builtIn.name);
        EXPECT_EQ(reading.faults, std::vector<std::string>{}) << builtIn.name;
        EXPECT_FALSE(reading.atlas.title.empty()) << builtIn.name;
        EXPECT_EQ(findBuiltInAtlas(builtIn.name), &builtIn);
    }
    // The order is checked along with the names, so a new built-in list has to be added here at
    // its place in the order.
    EXPECT_EQ(names, (std::vector<std::string>{"klassiek", "nederland", "europa-noordwest",
                                               "europa-zuidoost"}));
    EXPECT_EQ(findBuiltInAtlas("atlantis"), nullptr);

    struct Size {
        const char* name;
        std::size_t choices, leastPlaces;
    };
    // The number of choices is exact, while the number of places is a lower bound, so places can
    // be added to a list without touching this test.
    for (const Size& size : {Size{"nederland", 12, 200}, Size{"europa-noordwest", 21, 150},
                             Size{"europa-zuidoost", 21, 150}}) {
        const Atlas atlas = readAtlas(findBuiltInAtlas(size.name)->text, size.name).atlas;
        EXPECT_EQ(atlas.choices.size(), size.choices) << size.name;
        EXPECT_GE(atlas.places.size(), size.leastPlaces) << size.name;
    }
}

// What docs/atlas.md shows a teacher as a complete list must load as it stands.
TEST(AtlasTest, TheCompleteExampleInTheDocsLoadsCleanly) {
    const std::string example = atlasDocExample();
    // Without this check a change in the docs that hides the example would show up as a row of
    // reader faults instead of its real cause.
    ASSERT_NE(example.find("[keuzes]"), std::string::npos) << "no complete example found";
    const AtlasReading reading = readAtlas(example, "noorden.txt");
    EXPECT_EQ(reading.faults, std::vector<std::string>{});
    EXPECT_EQ(reading.atlas.title, "Het noorden");
    EXPECT_EQ(reading.atlas.choices,
              (std::vector<std::string>{"Groningen", "Friesland", "Drenthe"}));
    // Three places in every level, one under each choice.
    ASSERT_EQ(reading.atlas.places.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        // Whole division gives the level and the remainder the choice: i = 4 is level 2, choice 2.
        // The example must keep its three choices in the same order in every level.
        EXPECT_EQ(reading.atlas.places[i].level, static_cast<short>(i / 3 + 1)) << i;
        EXPECT_EQ(reading.atlas.places[i].choice, static_cast<short>(i % 3 + 1)) << i;
    }
}

} // namespace
} // namespace topoquiz
