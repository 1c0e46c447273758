// Place lists as text: the built-in ones and a teacher's own file, in the format of
// docs/atlas.md. Reading is pure: text in, a list or every fault found out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace topoquiz {

constexpr int maxChoiceLength = 12;
constexpr int maxPlaceLength = 26;
constexpr int maxTitleLength = 40;

// Where a place lies, in decimal degrees, when the list gives it ("@ 52.37, 4.89").
struct Position {
    bool given = false;
    double latitude = 0;
    double longitude = 0;
};

struct AtlasPlace {
    std::string name; // code page 437
    short choice = 0; // 1 to the number of choices
    short level = 0;  // 1-10
    Position position;
};

struct Atlas {
    std::string title;                // code page 437
    std::vector<std::string> choices; // code page 437; choice k is choices[k - 1], letter 64 + k
    std::vector<AtlasPlace> places;   // by level; within a level in the file's order
    std::string mapName;              // the built-in map of its "kaart:" line, or empty
    std::vector<Position> choicePositions; // by choice: a choice drawn as a point on the map
};

// However many faults a file has, only so many are kept to be shown: the first by line.
constexpr int maxFaultsKept = 50;

struct AtlasReading {
    Atlas atlas;
    // "file:line: what is wrong", the first maxFaultsKept in line order; empty when valid.
    // Names and the file name in them have their control characters escaped.
    std::vector<std::string> faults;
    int faultCount = 0; // all the faults found, also those not kept
};

// Reads an atlas; fileName only prefixes the fault messages. Lines may end in LF, CRLF
// or CR; letters written as a base letter and a combining accent count as the one
// accented letter.
AtlasReading readAtlas(std::string_view text, std::string_view fileName);

struct BuiltInAtlas {
    const char* name; // what --atlas takes
    const char* text; // UTF-8, the atlas format
};

// The lists compiled into the program; the first is the classic one.
const std::vector<BuiltInAtlas>& builtInAtlases();

// The built-in list of that name, or nullptr.
const BuiltInAtlas* findBuiltInAtlas(std::string_view name);

} // namespace topoquiz
