// The state of one game and the small operations the game flow and its screens share.
#pragma once

namespace topoquiz {

struct PlayerState {
    int score = 0; // 32-bit
    short level = 0;
    short rightInLevel = 0;
    short livesLeft = 0;
};

extern PlayerState players[3]; // 1-2
extern short currentPlayer;
extern bool turnOver;
extern float timeLeft;
extern short answerRight;
extern char answerLetter;      // "A"-"Z"
extern short recentPlaces[21]; // 1-20, oldest first, 0 = empty

void nextPlayer();
int choosePlace();
void onTick();
void shortBeep();

void resetGameState();

} // namespace topoquiz
