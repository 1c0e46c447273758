#include "state/place_choice.h"

#include "console/console.h"
#include "places/places.h"
#include "state/state.h"

namespace topoquiz {

short recentPlaces[21];

int choosePlace() {
    const int level = players[currentPlayer].level;
    int start = 0;
    int count = placesLoaded; // beyond the last level every place may be asked
    if (level >= 1 && level <= levelCount) {
        start = levelStart(level);
        count = placesPerLevel[level];
    }
    // A level of 20 places or fewer keeps out only as many of the last ones asked as
    // leaves one place to draw; every level of the classic list has more.
    const int keptOut = count > 20 ? 20 : count - 1;

    int place = 0;
    bool recent = true;
    while (recent) {
        place = start + 1 + static_cast<int>(count * random());
        recent = false;
        for (int i = 21 - keptOut; i <= 20; ++i) {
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
