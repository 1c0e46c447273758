#include "game/state.h"

#include "game/startup.h"
#include "places/places.h"
#include "terminal/terminal.h"

namespace topoquiz {

PlayerState players[3];
short currentPlayer = 0;
bool turnOver = false;
float timeLeft = 0;
short answerRight = 0;
char answerLetter = 0;
short recentPlaces[21];

void nextPlayer() {
    currentPlayer = static_cast<short>(currentPlayer + 1);
    if (currentPlayer > playerCount) currentPlayer = 1;
}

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

// Kept in single precision on purpose: the rounding decides that the 200th run, not
// the 201st, takes the time below zero.
void onTick() { timeLeft = timeLeft - 0.1f; }

void shortBeep() { beep(200, 2); }

void resetGameState() {
    for (PlayerState& player : players) player = PlayerState{};
    currentPlayer = 0;
    turnOver = false;
    timeLeft = 0;
    answerRight = 0;
    answerLetter = 0;
    for (short& place : recentPlaces) place = 0;
}

} // namespace topoquiz
