/*
 * Holds the tables of places and choices and fills them from one Atlas. Both storeCountryNames and
 * loadPlaces copy from the chosen list, so chooseAtlas has to come before them; a later choice
 * leaves the tables as they are. The tables count from 1 and the atlas vectors from 0, hence the -
 * 1 when reading.
 */
#include "places/places.h"

#include <optional>

namespace topoquiz {

std::string countryNames[countryCount + 1];
Place placeTable[placeTableSize + 1];
short placesPerLevel[levelCount + 1];

int placesLoaded = 0;
int choiceCount = 0;

namespace {

std::optional<Atlas> chosen;

} // namespace

// A level's places begin one past this: with 30 places in level 1, levelStart(2) is 30 and level 2
// begins at 31.
int levelStart(int level) {
    int start = 0;
    for (int l = 1; l < level; ++l) start += placesPerLevel[l];
    return start;
}

void chooseAtlas(const Atlas& atlas) { chosen = atlas; }

// The classic list is read once, when it is first needed; the tests keep it valid.
const Atlas& chosenAtlas() {
    if (!chosen) chosen = readAtlas(builtInAtlases().front().text, "").atlas;
    return *chosen;
}

void storeCountryNames() {
    const Atlas& atlas = chosenAtlas();
    choiceCount = static_cast<int>(atlas.choices.size());
    for (int country = 1; country <= countryCount; ++country)
        countryNames[country] = country <= choiceCount ? atlas.choices[country - 1] : "";
}

// No validation: a list is checked when it is read.
void loadPlaces() {
    const Atlas& atlas = chosenAtlas();
    for (int level = 1; level <= levelCount; ++level) placesPerLevel[level] = 0;
    placesLoaded = static_cast<int>(atlas.places.size());
    for (int i = 1; i <= placesLoaded; ++i) {
        const AtlasPlace& entry = atlas.places[i - 1];
        placeTable[i].placeName = entry.name;
        placeTable[i].placeCountry = entry.choice;
        ++placesPerLevel[entry.level];
    }
    // Clears what a longer list loaded earlier would leave behind.
    for (int i = placesLoaded + 1; i <= placeTableSize; ++i) placeTable[i] = Place{};
}

void resetPlaces() {
    for (std::string& name : countryNames) name.clear();
    for (Place& place : placeTable) place = Place{};
    for (short& count : placesPerLevel) count = 0;
    placesLoaded = 0;
    choiceCount = 0;
    // References that chosenAtlas gave out before this are no longer valid.
    chosen.reset();
}

} // namespace topoquiz
