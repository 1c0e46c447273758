// Program-wide flags and settings, and the start-up steps before the main loop.
#pragma once

#include <string>

namespace topoquiz {

enum class DisplayKind { colour, monochrome };

extern DisplayKind displayKind;
extern bool exitRequested;                  // Esc on the title screen: the program ends
extern bool quitRequested;                  // Esc in or before a game: the game is given up
extern int playerCount;                     // 1 or 2
extern const std::string titleBlockRows[6]; // 1-5: TOPO-QUIZ in block letters, 72 columns

void setUpScreen();
void initialiseProgram();
void loadPlaceTable();
// How long the loading screen stands once the places are in.
constexpr double loadingScreenSeconds = 0.5;

// The whole program after the device is in place: start-up, main loop, program end.
void runProgram();

void resetStartupState();

} // namespace topoquiz
