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
    for (int level = 3; level <= 10; ++level)
        rest += "[niveau " + std::to_string(level) + "]\nP" + std::to_string(level) + " = Noord\n";
    const AtlasReading reading = readAtlas(text + rest, "proef.txt");
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    const Atlas& atlas = reading.atlas;
    EXPECT_EQ(atlas.title, "Proef met Zuid");
    EXPECT_EQ(atlas.choices, (std::vector<std::string>{"Noord", "Zuid"}));
    ASSERT_EQ(atlas.places.size(), 12u);
    struct Expected {
        const char* name;
        short choice, level;
    };
    const Expected expected[] = {{"Eerste", 1, 1}, {"Één", 2, 1}, {"Tweede", 2, 2},
                                 {"Derde", 1, 2},  {"P3", 1, 3},  {"P4", 1, 4}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(utf8(atlas.places[i].name), expected[i].name) << i;
        EXPECT_EQ(atlas.places[i].choice, expected[i].choice) << i;
        EXPECT_EQ(atlas.places[i].level, expected[i].level) << i;
    }
    EXPECT_EQ(atlas.places[1].name, "\x90\x82n"); // held in code page 437
}

TEST(AtlasTest, EveryFaultIsReportedWithItsLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> faults;
    };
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
          "t.txt:9: '\t' in place 'Tab\tje' cannot be shown in code page 437"}},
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
        if (!c.faults.empty()) {
            EXPECT_TRUE(reading.atlas.places.empty()) << c.what;
        }
    }
}

TEST(AtlasTest, EveryBuiltInListLoadsCleanly) {
    const std::vector<BuiltInAtlas>& atlases = builtInAtlases();
    std::vector<std::string> names;
    for (const BuiltInAtlas& builtIn : atlases) {
        names.push_back(builtIn.name);
        const AtlasReading reading = readAtlas(builtIn.text, builtIn.name);
        EXPECT_EQ(reading.faults, std::vector<std::string>{}) << builtIn.name;
        EXPECT_FALSE(reading.atlas.title.empty()) << builtIn.name;
        EXPECT_EQ(findBuiltInAtlas(builtIn.name), &builtIn);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"klassiek", "nederland", "europa-noordwest",
                                               "europa-zuidoost"}));
    EXPECT_EQ(findBuiltInAtlas("atlantis"), nullptr);

    struct Size {
        const char* name;
        std::size_t choices, leastPlaces;
    };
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
    ASSERT_NE(example.find("[keuzes]"), std::string::npos) << "no complete example found";
    const AtlasReading reading = readAtlas(example, "noorden.txt");
    EXPECT_EQ(reading.faults, std::vector<std::string>{});
    EXPECT_EQ(reading.atlas.title, "Het noorden");
    EXPECT_EQ(reading.atlas.choices,
              (std::vector<std::string>{"Groningen", "Friesland", "Drenthe"}));
    // Three places in every level, one under each choice.
    ASSERT_EQ(reading.atlas.places.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(reading.atlas.places[i].level, static_cast<short>(i / 3 + 1)) << i;
        EXPECT_EQ(reading.atlas.places[i].choice, static_cast<short>(i % 3 + 1)) << i;
    }
}

} // namespace
} // namespace topoquiz
