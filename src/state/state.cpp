#include "state/state.h"

#include "state/place_choice.h"

namespace topoquiz {

DisplayKind displayKind = DisplayKind::colour;
bool exitRequested = false;
bool quitRequested = false;
int playerCount = 0;

PlayerState players[3];
short currentPlayer = 0;
bool turnOver = false;
float timeLeft = 0;
bool answerRight = false;
char rightLetter = 0;

void nextPlayer() {
    currentPlayer = static_cast<short>(currentPlayer + 1);
    if (currentPlayer > playerCount) currentPlayer = 1;
}

// Kept in single precision on purpose: the rounding decides that the 200th run, not
// the 201st, takes the time below zero.
void onTick() { timeLeft = timeLeft - 0.1f; }

void resetState() {
    displayKind = DisplayKind::colour;
    exitRequested = false;
    quitRequested = false;
    playerCount = 0;
    for (PlayerState& player : players) player = PlayerState{};
    currentPlayer = 0;
    turnOver = false;
    timeLeft = 0;
    answerRight = false;
    rightLetter = 0;
    forgetRecentPlaces();
}

} // namespace topoquiz
