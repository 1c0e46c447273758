// The quiz's content: 26 countries and 334 places in 10 levels, held in code page 437,
// or another place list when one is chosen.
#pragma once

#include "places/atlas.h"

#include <string>

namespace topoquiz {

constexpr int countryCount = 26;
constexpr int placeCount = 334; // in the classic list
constexpr int placeTableSize = 350;
constexpr int levelCount = 10;

struct Place {
    std::string placeName; // code page 437
    short placeCountry = 0;
};

extern std::string countryNames[countryCount + 1]; // 1-26, code page 437
extern Place placeTable[placeTableSize + 1];       // 1-350, 1-placesLoaded filled
extern short placesPerLevel[levelCount + 1];       // 1-10
extern int placesLoaded; // how many places the table holds: 334 with the classic list
extern int choiceCount;  // how many countries (choices) there are: 26 with the classic list

// The list that storeCountryNames and loadPlaces read: the classic one unless another
// is chosen before start-up.
void chooseAtlas(const Atlas& atlas);
const Atlas& chosenAtlas();

// The sum of placesPerLevel of levels 1 to level - 1.
int levelStart(int level);

// Fills countryNames in number order; the names past the list's choices stay empty.
void storeCountryNames();

// Sets the per-level counts to 0, then stores the list's entries in order and counts
// them per level.
void loadPlaces();

// The country letter, "A" for country 1 to "Z" for 26.
inline char countryLetter(int country) { return static_cast<char>(64 + country); }

// Empties the tables and goes back to the classic list.
void resetPlaces();

} // namespace topoquiz
