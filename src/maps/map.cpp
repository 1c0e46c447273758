/*
 * Reads maps written as text and answers questions about them: where a latitude and longitude
 * fall, which region a pixel belongs to, and which code a region name has. Text goes through the
 * Reader, which checks it line by line and hands over a map only when it found no faults. pixelOf
 * projects a position onto the grid, and nearRegion builds on it and on codeAt. The built-in maps
 * are read once, at the first lookup, and kept for later ones.
 */
#include "maps/map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace topoquiz {

// Named, as the core is compiled in batches where a second Reader or trim would clash.
namespace mapfile {

constexpr double earthRadius = 6371; // km, as the map files give their edges
constexpr double degree = std::numbers::pi / 180;
constexpr int largestWidth = 80;
constexpr int largestHeight = 50;

// Returns a view into the caller's text, so it lives no longer than that text. '\r' counts as
// blank so that files with Windows line ends read the same.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The words of a line, split at spaces.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (true) {
        text = trim(text);
        if (text.empty()) return out;
        const std::size_t end = text.find_first_of(" \t");
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return out;
        text.remove_prefix(end);
    }
}

bool toNumber(std::string_view text, double& value) { return readDecimal(text, value); }

// The whole text has to be used up, so "12x" fails although 12 was parsed, and value may then have
// changed already. Numbers too large for an int fail as well.
bool toWhole(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// Blanks cannot be codes, as lines are trimmed and split at them. '#' cannot either, since a grid
// row starting with it would be skipped as a comment.
bool isCode(char c) { return c > ' ' && c < 127 && c != '#'; }

class Reader {
  public:
    // The constructor does all the reading, and result() moves the outcome out, so call result()
    // once.
    Reader(std::string_view text, std::string_view fileName) : fileName_(fileName) { read(text); }
    MapReading result() {
        MapReading reading;
        reading.faults = std::move(faults_);
        // With even one fault the map stays at its defaults, with width 0 and no pixels; callers
        // look at faults to tell.
        if (reading.faults.empty()) reading.map = std::move(map_);
        return reading;
    }

  private:
    enum class Section { header, regions, grid, labels };
    std::string fileName_;
    std::vector<std::string> faults_;
    GeoMap map_;
    bool sizeSeen_ = false, projectionSeen_ = false, edgesSeen_ = false;
    int lastLine_ = 0;

    void fault(int line, const std::string& text) {
        faults_.push_back(fileName_ + ":" + std::to_string(line) + ": " + text);
    }

    // Goes on after a fault, so that one run reports as many as it can. The order of the sections
    // matters: grid rows and labels are checked against the regions and the size read so far, so
    // grootte: and [gebieden] have to come before [raster] and [namen].
    void read(std::string_view text) {
        Section section = Section::header;
        int number = 0;
        while (!text.empty()) {
            ++number;
            const std::size_t end = text.find('\n');
            const std::string_view line = trim(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            lastLine_ = number;
            if (line.empty() || line.front() == '#') continue;
            if (line == "[gebieden]") {
                section = Section::regions;
            } else if (line == "[raster]") {
                section = Section::grid;
            } else if (line == "[namen]") {
                section = Section::labels;
            } else if (section == Section::header) {
                readHeader(number, line);
            } else if (section == Section::regions) {
                readRegion(number, line);
            } else if (section == Section::grid) {
                readRow(number, line);
            } else {
                readLabel(number, line);
            }
        }
        // Checked at the end, as the header lines may come in any order. These faults carry the
        // number of the last line read, or 0 for an empty text.
        if (!sizeSeen_ || !projectionSeen_ || !edgesSeen_ || map_.name.empty())
            fault(lastLine_, "a map needs the lines kaart:, projectie:, grenzen: and grootte:");
        // A rejected row is not stored, so one bad row also shows up here as a row too few.
        if (sizeSeen_ && static_cast<int>(map_.pixels.size()) != map_.height)
            fault(lastLine_, "the grid has " + std::to_string(map_.pixels.size()) + " rows, not " +
                                 std::to_string(map_.height));
    }

    void readHeader(int number, std::string_view line) {
        const std::size_t colon = line.find(':');
        const std::string_view key = line.substr(0, colon);
        const std::vector<std::string_view> values = colon == std::string_view::npos
                                                         ? std::vector<std::string_view>{}
                                                         : words(line.substr(colon + 1));
        double numbers[4] = {};
        // Takes exactly count numbers after skipping the first `from` words, and puts them in
        // numbers from index 0. For projectie: the skipped word is "lambert".
        const auto numeric = [&](std::size_t count, std::size_t from) {
            if (values.size() != count + from) return false;
            for (std::size_t i = 0; i < count; ++i)
                if (!toNumber(values[from + i], numbers[i])) return false;
            return true;
        };
        // The conditions guard the arithmetic further on. Parallels of the same sign, neither of
        // them 0, keep the n of coneOf from being 0, which it divides by. Edges in the right order
        // keep the divisors in pixelOf above 0. A key that is known but has bad values ends in the
        // same fault as an unknown key.
        if (key == "kaart" && values.size() == 1) {
            map_.name = values[0];
        } else if (key == "projectie" && !values.empty() && values[0] == "lambert" &&
                   numeric(4, 1) && std::abs(numbers[2]) < 89 && std::abs(numbers[3]) < 89 &&
                   numbers[2] * numbers[3] > 0) {
            map_.meridian = numbers[0];
            map_.origin = numbers[1];
            map_.parallel1 = numbers[2];
            map_.parallel2 = numbers[3];
            projectionSeen_ = true;
        } else if (key == "grenzen" && numeric(4, 0) && numbers[0] < numbers[2] &&
                   numbers[3] < numbers[1]) {
            map_.left = numbers[0];
            map_.top = numbers[1];
            map_.right = numbers[2];
            map_.bottom = numbers[3];
            edgesSeen_ = true;
        } else if (key == "grootte" && values.size() == 2 && toWhole(values[0], map_.width) &&
                   toWhole(values[1], map_.height) && map_.width >= 1 &&
                   map_.width <= largestWidth && map_.height >= 1 && map_.height <= largestHeight) {
            sizeSeen_ = true;
        } else {
            fault(number, "expected 'kaart: NAME', 'projectie: lambert LON LAT LAT1 LAT2', "
                          "'grenzen: LEFT TOP RIGHT BOTTOM' or 'grootte: WIDTH HEIGHT' "
                          "(at most 80 by 50)");
        }
    }

    void readRegion(int number, std::string_view line) {
        if (line.size() < 3 || !isCode(line[0]) || line[1] != ' ' || trim(line.substr(2)).empty()) {
            fault(number, "expected 'CODE name'");
            return;
        }
        // emplace keeps the first name when a code comes twice; the second is reported and not
        // stored.
        if (!map_.regions.emplace(line[0], std::string(trim(line.substr(2)))).second)
            fault(number, "region code '" + std::string(1, line[0]) + "' given twice");
    }

    void readRow(int number, std::string_view line) {
        // The line was trimmed before, which loses no pixels because a blank is not a valid code.
        // Size is compared in bytes, one for each pixel.
        if (static_cast<int>(line.size()) != map_.width) {
            fault(number, "a grid row of " + std::to_string(line.size()) + " pixels, not " +
                              std::to_string(map_.width));
            return;
        }
        for (char c : line) {
            if (!map_.regions.contains(c)) {
                fault(number, "'" + std::string(1, c) + "' is not a region of [gebieden]");
                return;
            }
        }
        map_.pixels.emplace_back(line);
    }

    void readLabel(int number, std::string_view line) {
        const std::vector<std::string_view> values = words(line);
        MapCell cell;
        // The checks run from left to right: the count comes first, so that values[0] to values[2]
        // exist before they are read. The row is in screen cells, not pixels: a map 50 pixels high
        // has rows 1 to 25.
        if (values.size() != 3 || values[0].size() != 1 || !map_.regions.contains(values[0][0]) ||
            !toWhole(values[1], cell.column) || !toWhole(values[2], cell.row) || cell.column < 1 ||
            cell.column > map_.width || cell.row < 1 || cell.row > cellRows(map_)) {
            fault(number, "expected 'CODE COLUMN ROW' of a region and a cell of the map");
            return;
        }
        // A second label for the same region replaces the first without a fault.
        map_.labels[values[0][0]] = cell;
    }
};

// The constants of the Lambert projection for one map: n is the cone constant, f the scaling
// factor, and rho0 the distance in km from the cone's apex to the origin latitude.
struct Cone {
    double n, f, rho0;
};

Cone coneOf(const GeoMap& map) {
    const auto t = [](double latitude) {
        return std::tan(std::numbers::pi / 4 + latitude * degree / 2);
    };
    const double p1 = map.parallel1 * degree;
    const double p2 = map.parallel2 * degree;
    // With equal parallels the general formula would come to 0 / 0, so the sine of the one
    // parallel is used, which is its limit.
    const double n =
        map.parallel1 == map.parallel2
            ? std::sin(p1)
            : std::log(std::cos(p1) / std::cos(p2)) / std::log(t(map.parallel2) / t(map.parallel1));
    const double f = std::cos(p1) * std::pow(t(map.parallel1), n) / n;
    return {n, f, earthRadius * f / std::pow(t(map.origin), n)};
}

} // namespace mapfile

// Leaves value alone when it returns false. "-4.50" becomes 450 / 100 with the sign put back, so
// -4.5; ".5", "5." and "+5" are refused, as are more than nine digits on either side of the point.
bool readDecimal(std::string_view text, double& value) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 9 || fraction.size() > 9 || !digits(whole) ||
        !digits(fraction) || (point != std::string_view::npos && fraction.empty()))
        return false;
    // All digits as one whole number, divided once: 45.76 is 4576 / 100, rounded once.
    double digitsValue = 0;
    double scale = 1;
    for (char c : whole) digitsValue = digitsValue * 10 + (c - '0');
    for (char c : fraction) {
        digitsValue = digitsValue * 10 + (c - '0');
        scale *= 10;
    }
    value = (negative ? -digitsValue : digitsValue) / scale;
    return true;
}

MapReading readMap(std::string_view text, std::string_view fileName) {
    return mapfile::Reader(text, fileName).result();
}

int cellRows(const GeoMap& map) { return (map.height + 1) / 2; }

bool pixelOf(const GeoMap& map, double latitude, double longitude, double& x, double& y) {
    // Width 0 is a map that was never filled in. At the poles the tangent below goes to 0 or grows
    // without bound. In both cases x and y are left untouched.
    if (map.width == 0 || std::abs(latitude) >= 90) return false;
    const mapfile::Cone cone = mapfile::coneOf(map);
    const double rho =
        mapfile::earthRadius * cone.f /
        std::pow(std::tan(std::numbers::pi / 4 + latitude * mapfile::degree / 2), cone.n);
    const double theta = cone.n * (longitude - map.meridian) * mapfile::degree;
    const double east = rho * std::sin(theta);
    const double north = cone.rho0 - rho * std::cos(theta);
    // Edges map to 1 and width + 1. On a grid 80 wide from -2000 to 2000 km, east 0 gives 1 + 0.5
    // × 80 = 41. North grows upwards and rows grow downwards, hence top minus north.
    x = 1 + (east - map.left) / (map.right - map.left) * map.width;
    y = 1 + (map.top - north) / (map.top - map.bottom) * map.height;
    // x and y are set even when the position is outside. The right and bottom edges themselves
    // count as outside, so the whole part of x and y is always a valid pixel when this returns
    // true.
    return x >= 1 && y >= 1 && x < map.width + 1 && y < map.height + 1;
}

char codeAt(const GeoMap& map, int column, int row) {
    // Lets nearRegion look at neighbours beyond the edge without checks of its own.
    if (column < 1 || row < 1 || column > map.width || row > map.height) return seaCode;
    return map.pixels[row - 1][column - 1];
}

bool nearRegion(const GeoMap& map, double latitude, double longitude, char code) {
    double x = 0;
    double y = 0;
    if (!pixelOf(map, latitude, longitude, x, y)) return false;
    // x and y are at least 1 here, so the cast rounds down. x = 12.7 and y = 5.2 look at columns
    // 11 to 13 and rows 4 to 6.
    for (int row = static_cast<int>(y) - 1; row <= static_cast<int>(y) + 1; ++row)
        for (int column = static_cast<int>(x) - 1; column <= static_cast<int>(x) + 1; ++column)
            if (codeAt(map, column, row) == code) return true;
    return false;
}

char regionNamed(const GeoMap& map, std::string_view name) {
    // Names are compared exactly, capitals included. Sea and other land are passed over even when
    // their name matches, as they are no choices. If two regions share a name, the lowest code
    // wins.
    for (const auto& [code, regionName] : map.regions)
        if (regionName == name && code != seaCode && code != landCode) return code;
    return 0;
}

const GeoMap* findBuiltInMap(std::string_view name) {
    // Built on the first call and not changed afterwards, so the pointers returned stay valid
    // while the program runs. std::less<> allows a lookup by string_view without making a string.
    static const std::map<std::string, GeoMap, std::less<>> maps = [] {
        std::map<std::string, GeoMap, std::less<>> read;
        // Stored under the name in the table of texts, not the one on the kaart: line. Faults are
        // dropped here, so a text that has any leaves an empty map under its name.
        for (const BuiltInMapText& text : builtInMapTexts())
            read[text.name] = readMap(text.text, text.name).map;
        return read;
    }();
    const auto found = maps.find(name);
    return found == maps.end() ? nullptr : &found->second;
}

std::vector<std::string> builtInMapNames() {
    std::vector<std::string> names;
    for (const BuiltInMapText& text : builtInMapTexts()) names.emplace_back(text.name);
    return names;
}

} // namespace topoquiz
