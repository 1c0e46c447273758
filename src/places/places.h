// The quiz's content: 26 countries and 334 places in 10 levels, held in code page 437.
#pragma once

#include <string>

namespace topoquiz {

constexpr int countryCount = 26;
constexpr int placeCount = 334;
constexpr int placeTableSize = 350;
constexpr int levelCount = 10;

struct Place {
    std::string placeName; // code page 437
    short placeCountry = 0;
};

extern std::string countryNames[countryCount + 1]; // 1-26, code page 437
extern Place placeTable[placeTableSize + 1];       // 1-350, 1-334 filled
extern short placesPerLevel[levelCount + 1];       // 1-10

// The sum of placesPerLevel of levels 1 to level - 1.
int levelStart(int level);

// Fills countryNames 1-26 in number order.
void storeCountryNames();

// Sets the per-level counts to 0, then stores the built-in list's 334 entries in
// order and counts them per level.
void loadPlaces();

// The country letter, "A" for country 1 to "Z" for 26.
inline char countryLetter(int country) { return static_cast<char>(64 + country); }

void resetPlaces();

} // namespace topoquiz
