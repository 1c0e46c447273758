#include "state/place_choice.h"

#include "places/places.h"
#include "state/state.h"
#include "terminal/terminal.h"

namespace topoquiz {

short recentPlaces[21];

int choosePlace() {
    const int level = players[currentPlayer].level;
    int start = 0;
    int count = placeCount; // beyond the last level every place may be asked
    if (level <= levelCount) {
        start = levelStart(level);
        count = placesPerLevel[level];
    }

    int place = 0;
    bool recent = true;
    while (recent) {
        place = start + 1 + static_cast<int>(count * random());
        recent = false;
        for (int i = 1; i <= 20; ++i) {
            if (recentPlaces[i] == place) recent = true;
        }
    }

    for (int i = 1; i <= 19; ++i) recentPlaces[i] = recentPlaces[i + 1];
    recentPlaces[20] = static_cast<short>(place);
    return place;
}

void forgetRecentPlaces() {
    for (short& place : recentPlaces) place = 0;
}

} // namespace topoquiz
