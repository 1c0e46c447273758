/*
 * Checks the built-in place table and the country names, which the SimTest fixture loads afresh
 * before each test. Places are numbered from 1 and stored level after level, so levelStart and
 * placesPerLevel together mark out each level's stretch of placeTable. The expected numbers are
 * written out by hand and depend on one another: a place added or moved changes counts, starts,
 * country shares and the numbers of later places.
 */
#include "console/cp437.h"
#include "places/places.h"
#include "sim/fixture.h"

namespace topoquiz {
namespace {

using PlacesTest = SimTest;

TEST_F(PlacesTest, LevelsHoldTheirCountsInUnbrokenRanges) {
    const short expectedCount[levelCount + 1] = {0, 26, 25, 30, 32, 32, 39, 25, 35, 39, 51};
    // A start is the number of places in all lower levels, so the first place of a level is start
    // + 1: level 2 starts at 26 and runs from 27 to 51. Entry 0 is unused in both arrays.
    const int expectedStart[levelCount + 1] = {0, 0, 26, 51, 81, 113, 145, 184, 209, 244, 283};
    int sum = 0;
    for (int level = 1; level <= levelCount; ++level) {
        EXPECT_EQ(placesPerLevel[level], expectedCount[level]) << "level " << level;
        EXPECT_EQ(levelStart(level), expectedStart[level]) << "level " << level;
        sum += placesPerLevel[level];
    }
    EXPECT_EQ(sum, placeCount);
}

TEST_F(PlacesTest, NamedPlacesStandAtTheirNumbers) {
    struct Case {
        int number;
        const char* name;
        short country;
    };
    // Many cases sit on a level's edge, such as 26 and 27, 51 and 52, 283 and 284, and the last
    // place, 334. Leuven appears twice on purpose, in levels 8 and 9, under the same country.
    const Case cases[] = {
        {1, "Oslo", 2},           {26, "Moskou", 26},     {27, "Reykjavik", 1},
        {51, "Kiew", 26},         {52, "Trondheim", 2},   {84, "Århus", 5},
        {164, "La Coruña", 12},   {226, "Leuven", 9},     {255, "Leuven", 9},
        {283, "Kirowograd", 26},  {284, "Raufarhöfn", 1}, {311, "Bragança", 13},
        {334, "Kaliningrad", 26},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(placeTable[c.number].placeName), c.name) << "place " << c.number;
        EXPECT_EQ(placeTable[c.number].placeCountry, c.country) << "place " << c.number;
    }
}

TEST_F(PlacesTest, NamesAreHeldInCodePage437) {
    // The names are compared byte for byte here, without utf8, so a table left in UTF-8 would
    // fail.
    EXPECT_EQ(placeTable[19].placeName, "M\x81nchen");
    EXPECT_EQ(placeTable[85].placeName, "\x8F"
                                        "lborg");
    EXPECT_EQ(placeTable[288].placeName, "\x99"
                                         "rebro");
    EXPECT_EQ(countryNames[9], "Belgi\x89");
    EXPECT_EQ(countryNames[23], "Joegoslavi\x89");
}

TEST_F(PlacesTest, EveryCountryHasItsShareOfPlaces) {
    const int expected[countryCount + 1] = {0,  3,  10, 15, 11, 14, 9, 20, 17, 17, 6, 23, 19, 8,
                                            21, 13, 16, 27, 14, 10, 7, 9,  7,  14, 2, 9,  13};
    int counted[countryCount + 1] = {};
    for (int i = 1; i <= placeCount; ++i) {
        // Both bounds must stop the test, because the number is used as an index into counted just
        // below.
        ASSERT_GE(placeTable[i].placeCountry, 1) << "place " << i;
        ASSERT_LE(placeTable[i].placeCountry, countryCount) << "place " << i;
        ++counted[placeTable[i].placeCountry];
    }
    for (int country = 1; country <= countryCount; ++country)
        EXPECT_EQ(counted[country], expected[country]) << utf8(countryNames[country]);
}

// Within a level the list runs by country number; level 1 skips countries 1, 22 and 24.
TEST_F(PlacesTest, EachLevelIsOrderedByCountry) {
    for (int level = 1; level <= levelCount; ++level) {
        // Compares each place with the one before it, from the second of the level on. The order
        // holds within a level, not across levels: place 26 has country 26 and place 27 has
        // country 1.
        for (int i = levelStart(level) + 2; i <= levelStart(level) + placesPerLevel[level]; ++i)
            EXPECT_LE(placeTable[i - 1].placeCountry, placeTable[i].placeCountry) << "place " << i;
    }
    for (int i = 1; i <= placesPerLevel[1]; ++i) {
        EXPECT_NE(placeTable[i].placeCountry, 1);
        EXPECT_NE(placeTable[i].placeCountry, 22);
        EXPECT_NE(placeTable[i].placeCountry, 24);
    }
}

// A country's name stands in a bar of 14 cells with a space before it.
TEST_F(PlacesTest, NamesFitTheirBoxesAndTheSpareEntriesStayEmpty) {
    for (int i = 1; i <= placeCount; ++i) {
        EXPECT_GE(placeTable[i].placeName.size(), 3u) << "place " << i;
        // The size in bytes is the width in cells, since code page 437 gives each character one
        // byte; 14 cells less the space leave 13.
        EXPECT_LE(placeTable[i].placeName.size(), 13u) << "place " << i;
    }
    for (int country = 1; country <= countryCount; ++country) {
        EXPECT_FALSE(countryNames[country].empty()) << "country " << country;
        EXPECT_LE(countryNames[country].size(), 13u) << utf8(countryNames[country]);
    }
    for (int i = placeCount + 1; i <= placeTableSize; ++i) {
        EXPECT_EQ(placeTable[i].placeName, "");
        EXPECT_EQ(placeTable[i].placeCountry, 0);
    }
}

TEST_F(PlacesTest, LoadingAgainCountsAfresh) {
    // The fixture has loaded the places once already. Counts that were not cleared first would
    // double, giving 52 for level 1 instead of 26.
    loadPlaces();
    EXPECT_EQ(placesPerLevel[1], 26);
    EXPECT_EQ(levelStart(10), 283);

    resetPlaces();
    EXPECT_EQ(placesPerLevel[10], 0);
    EXPECT_EQ(placeTable[1].placeName, "");
    EXPECT_EQ(countryNames[1], "");
}

} // namespace
} // namespace topoquiz
