// Maps as text: a grid of region codes, two map pixels a screen cell, with the
// projection that puts a latitude and longitude on it and the cell of each region's
// letter. The format is the one tools/maps/make_maps.js writes (src/maps/kaarten).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace topoquiz {

constexpr char seaCode = '.';
constexpr char landCode = ':'; // land that is none of the map's regions

struct MapCell {
    int column = 0; // 1 to the map's width
    int row = 0;    // 1 to the map's rows of cells, (height + 1) / 2
};

struct GeoMap {
    std::string name;
    // Lambert conformal conic on a sphere: central meridian, origin latitude and the two
    // standard parallels, in degrees.
    double meridian = 0, origin = 0, parallel1 = 0, parallel2 = 0;
    double left = 0, top = 0, right = 0, bottom = 0; // km, the grid's edges
    int width = 0, height = 0;                       // pixels
    std::vector<std::string> pixels;                 // height rows of width codes
    std::map<char, std::string> regions;             // code -> name (UTF-8), sea and land too
    std::map<char, MapCell> labels;                  // code -> the cell of its letter
};

struct MapReading {
    GeoMap map;
    std::vector<std::string> faults; // "file:line: what is wrong"; empty when valid
};

MapReading readMap(std::string_view text, std::string_view fileName);

// A decimal number as the files write it: an optional minus, digits, and a point with
// more digits after it; nothing else (no exponent, no locale). False when it is not one.
bool readDecimal(std::string_view text, double& value);

// Where a latitude and longitude fall on the map, in pixels: column 1 is the first
// pixel's left half, so the pixel holding it is (floor(x) , floor(y)). False when it lies
// outside the map.
bool pixelOf(const GeoMap& map, double latitude, double longitude, double& x, double& y);

// The region code of a pixel; the sea outside the grid.
char codeAt(const GeoMap& map, int column, int row);

// The code of the region of that name, or 0.
char regionNamed(const GeoMap& map, std::string_view name);

int cellRows(const GeoMap& map);

// Whether the pixel of that latitude and longitude, or one of the eight around it, is of
// the region: a place within a pixel of its border counts as in it.
bool nearRegion(const GeoMap& map, double latitude, double longitude, char code);

struct BuiltInMapText {
    const char* name;
    const char* text; // the map format
};
// The texts compiled into the program (cmake/Maps.cmake).
const std::vector<BuiltInMapText>& builtInMapTexts();

// The maps compiled into the program, by name; nullptr when there is none.
const GeoMap* findBuiltInMap(std::string_view name);
std::vector<std::string> builtInMapNames();

} // namespace topoquiz
