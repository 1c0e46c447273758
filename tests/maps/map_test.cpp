/*
 * Checks the built-in maps, the place lists that go with them, and the reading and projection
 * behind both. A text goes through readMap or readAtlas, and its list of faults must be empty
 * before the result is used. A place is tied to the map by the name of its choice: that name gives
 * a region code, and the place's coordinates must land on or near a pixel with that code. A
 * misplaced town and damaged map texts show that errors are found as well.
 */
#include "console/cp437.h"
#include "maps/map.h"
#include "places/atlas.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace topoquiz {
namespace {

// The places of a list that lie neither in their choice's region nor within a pixel of
// it, as "name (choice)".
std::vector<std::string> placesOffTheirRegion(const Atlas& atlas, const GeoMap& map) {
    std::vector<std::string> off;
    for (const AtlasPlace& place : atlas.places) {
        // A place stores its choice counted from 1, so choice 1 is atlas.choices[0].
        const std::string choice = utf8(atlas.choices[place.choice - 1]);
        const char code = regionNamed(map, choice);
        // A place without a position, or whose choice names no region (code 0), is listed too;
        // testing for those first keeps nearRegion from being asked about them.
        if (!place.position.given || code == 0 ||
            !nearRegion(map, place.position.latitude, place.position.longitude, code))
            off.push_back(utf8(place.name) + " (" + choice + ")");
    }
    return off;
}

TEST(MapTest, EveryBuiltInMapReadsCleanlyAndShowsEveryRegionWithItsOwnLabelCell) {
    ASSERT_EQ(builtInMapTexts().size(), 4u);
    for (const BuiltInMapText& text : builtInMapTexts()) {
        SCOPED_TRACE(text.name);
        const MapReading reading = readMap(text.text, text.name);
        ASSERT_EQ(reading.faults, std::vector<std::string>{});
        const GeoMap& map = reading.map;
        EXPECT_EQ(map.name, text.name);
        EXPECT_LE(map.width, 47); // columns 33-79, beside the panel
        EXPECT_LE(map.height, 50);
        std::set<std::pair<int, int>> cells;
        for (const auto& [code, name] : map.regions) {
            if (code == seaCode || code == landCode) continue;
            bool shown = false;
            for (const std::string& row : map.pixels) shown = shown || row.find(code) != row.npos;
            EXPECT_TRUE(shown) << name << " has no pixel";
            ASSERT_TRUE(map.labels.contains(code)) << name << " has no label";
            const MapCell cell = map.labels.at(code);
            EXPECT_TRUE(cells.insert({cell.column, cell.row}).second) << name << " shares a cell";
            // On the region, or beside it within three cells.
            bool near = false;
            // A text row holds two pixel rows, so three cells either way is 14 pixel rows but 7
            // columns: a label in cell row 10, column 20 searches rows 13 to 26 and columns 17 to
            // 23. The window is not clipped to the map, so near an edge codeAt is also asked about
            // coordinates outside the grid.
            for (int row = 2 * cell.row - 7; row <= 2 * cell.row + 6; ++row)
                for (int column = cell.column - 3; column <= cell.column + 3; ++column)
                    near = near || codeAt(map, column, row) == code;
            EXPECT_TRUE(near) << name << "'s label is far from it";
        }
    }
}

TEST(MapTest, EveryBuiltInPlaceLiesInItsChoicesRegionOrWithinAPixelOfIt) {
    for (const BuiltInAtlas& builtIn : builtInAtlases()) {
        SCOPED_TRACE(builtIn.name);
        const AtlasReading reading = readAtlas(builtIn.text, builtIn.name);
        ASSERT_EQ(reading.faults, std::vector<std::string>{});
        ASSERT_EQ(reading.atlas.mapName, builtIn.name);
        const GeoMap* map = findBuiltInMap(reading.atlas.mapName);
        ASSERT_NE(map, nullptr);
        // Looks up every choice, so a misspelt region name shows even when no place in the list
        // uses it.
        for (const std::string& choice : reading.atlas.choices)
            EXPECT_NE(regionNamed(*map, utf8(choice)), 0) << utf8(choice);
        EXPECT_EQ(placesOffTheirRegion(reading.atlas, *map), std::vector<std::string>{});
    }
}

TEST(MapTest, APlaceMovedAcrossABorderIsFound) {
    // Zwolle at its place, then at Utrecht's and off the coast in the North Sea.
    const std::string head = "titel: T\nkaart: nederland\n[keuzes]\nOverijssel\nUtrecht\n";
    std::string levels;
    // Levels 2 to 10 hold a place that lies in its own region, so Zwolle on level 1 is the one
    // entry whose result changes between the cases.
    for (int level = 2; level <= 10; ++level)
        levels += "[niveau " + std::to_string(level) + "]\nUtrecht = Utrecht @ 52.09, 5.12\n";
    const GeoMap& map = *findBuiltInMap("nederland");
    struct Case {
        const char* position;
        std::vector<std::string> off;
    };
    const Case cases[] = {{"52.51, 6.09", {}},
                          {"52.09, 5.12", {"Zwolle (Overijssel)"}},
                          {"52.60, 3.60", {"Zwolle (Overijssel)"}}};
    for (const Case& c : cases) {
        const AtlasReading reading = readAtlas(
            head + "[niveau 1]\nZwolle = Overijssel @ " + c.position + "\n" + levels, "t.txt");
        ASSERT_EQ(reading.faults, std::vector<std::string>{});
        EXPECT_EQ(placesOffTheirRegion(reading.atlas, map), c.off) << c.position;
    }
}

TEST(MapTest, ProjectionPutsKnownPlacesWhereTheGridHasThem) {
    const GeoMap& map = *findBuiltInMap("klassiek");
    double x = 0;
    double y = 0;
    ASSERT_TRUE(pixelOf(map, 40.42, -3.70, x, y)); // Madrid
    // pixelOf takes latitude before longitude, with west negative, but gives x, the column, before
    // y, the row. The casts drop the fraction to get the pixel that holds the point.
    EXPECT_EQ(map.regions.at(codeAt(map, static_cast<int>(x), static_cast<int>(y))), "Spanje");
    ASSERT_TRUE(pixelOf(map, 48.86, 2.35, x, y)); // Paris
    EXPECT_EQ(map.regions.at(codeAt(map, static_cast<int>(x), static_cast<int>(y))), "Frankrijk");
    EXPECT_FALSE(pixelOf(map, 10, 100, x, y)); // far off the map
}

TEST(MapTest, FaultsOfAMapFileComeWithTheirLines) {
    const std::string good = "kaart: t\nprojectie: lambert 5 52 51 53\n"
                             "grenzen: -10 10 10 -10\ngrootte: 3 2\n[gebieden]\nA Een\n. zee\n"
                             "[raster]\n.A.\nAA.\n[namen]\nA 2 1\n";
    EXPECT_EQ(readMap(good, "t.kaart").faults, std::vector<std::string>{});
    struct Case {
        std::string from, to;
        std::string fault;
    };
    const Case cases[] = {
        {"grootte: 3 2", "grootte: 3 99", "t.kaart:4: expected"},
        {".A.\n", ".B.\n", "t.kaart:9: 'B' is not a region of [gebieden]"},
        {"AA.\n", "AA\n", "t.kaart:10: a grid row of 2 pixels, not 3"},
        {"A 2 1", "A 9 1", "t.kaart:12: expected 'CODE COLUMN ROW'"},
        {"projectie: lambert 5 52 51 53", "projectie: mercator", "t.kaart:2: expected"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Damages the first occurrence of c.from, which must be in the text: otherwise find gives
        // npos and replace throws.
        text.replace(text.find(c.from), c.from.size(), c.to);
        const MapReading reading = readMap(text, "t.kaart");
        ASSERT_FALSE(reading.faults.empty()) << c.to;
        EXPECT_TRUE(reading.faults.front().starts_with(c.fault)) << reading.faults.front();
    }
}

} // namespace
} // namespace topoquiz
