#include "places/places.h"

#include "places/place_list.h"
#include "terminal/cp437.h"

namespace topoquiz {

std::string countryNames[countryCount + 1];
Place placeTable[placeTableSize + 1];
short placesPerLevel[levelCount + 1];

namespace {

// Number order; a country's letter is the character 64 + its number.
const char* const countryList[countryCount + 1] = {
    "",
    "IJsland",      // 1 A
    "Noorwegen",    // 2 B
    "Zweden",       // 3 C
    "Finland",      // 4 D
    "Denemarken",   // 5 E
    "Ierland",      // 6 F
    "Groot-Britt.", // 7 G
    "Nederland",    // 8 H
    "België",       // 9 I
    "Luxemburg",    // 10 J
    "Frankrijk",    // 11 K
    "Spanje",       // 12 L
    "Portugal",     // 13 M
    "Italië",       // 14 N
    "Oostenrijk",   // 15 O
    "Zwitserland",  // 16 P
    "Duitsland",    // 17 Q
    "Polen",        // 18 R
    "Tsjecho-Sl.",  // 19 S
    "Hongarije",    // 20 T
    "Roemenië",     // 21 U
    "Bulgarije",    // 22 V
    "Joegoslavië",  // 23 W
    "Albanië",      // 24 X
    "Griekenland",  // 25 Y
    "Sowjet-Unie",  // 26 Z
};

} // namespace

int levelStart(int level) {
    int start = 0;
    for (int l = 1; l < level; ++l) start += placesPerLevel[l];
    return start;
}

void storeCountryNames() {
    for (int country = 1; country <= countryCount; ++country)
        countryNames[country] = cp437(countryList[country]);
}

// No validation: the list is the program's own and always complete.
void loadPlaces() {
    for (int level = 1; level <= levelCount; ++level) placesPerLevel[level] = 0;
    for (int i = 1; i <= placeCount; ++i) {
        const BuiltInPlace& entry = builtInPlaceList[i];
        placeTable[i].placeName = cp437(entry.name);
        placeTable[i].placeCountry = entry.country;
        ++placesPerLevel[entry.level];
    }
}

void resetPlaces() {
    for (std::string& name : countryNames) name.clear();
    for (Place& place : placeTable) place = Place{};
    for (short& count : placesPerLevel) count = 0;
}

} // namespace topoquiz
