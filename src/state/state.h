// Program-wide state: the flags and settings every screen reads, and the state of one
// game. Plain variables below every screen, so no screen reaches up into the game flow.
#pragma once

namespace topoquiz {

// ---- Flags and settings ----

enum class DisplayKind { colour, monochrome };

extern DisplayKind displayKind;
extern bool exitRequested; // Esc on the title screen: the program ends
extern bool quitRequested; // Esc in or before a game: the game is given up
extern int playerCount;    // 1 or 2

// ---- One game ----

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
extern bool answerRight; // the player typed the right letter at the last question
extern char rightLetter; // "A"-"Z": the right letter of the last question

void nextPlayer();
void onTick();

// The flags, settings and game state above, and the place choice, to their start values.
void resetState();

} // namespace topoquiz
