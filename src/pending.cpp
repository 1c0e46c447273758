// Temporary weak stand-ins so the tree links while the subsystems land one by one.
#include "board/board.h"
#include "board/picker.h"
#include "board/turnscreens.h"
#include "game/mainloop.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/turn.h"
#include "highscores/editor.h"
#include "highscores/file.h"
#include "highscores/table.h"
#include "menus/instructions.h"
#include "menus/playercount.h"
#include "menus/title.h"
#include "menus/waiting.h"
#include "places/places.h"

// A strong definition of the same name replaces a weak one at link time without a duplicate symbol
// error. The parameter types must match the header, since in C++ another signature is another
// symbol.
#define WEAK __attribute__((weak))

namespace topoquiz {
// Weak data works the same way: a strong playerCount takes over with its own initial value.
WEAK int playerCount = 0;
WEAK void resetStartupState() {}
// resetPlaces, storeCountryNames and loadPlaces have strong definitions in places.cpp, which win
// when both files are linked.
WEAK void resetPlaces() {}
WEAK void resetHighScores() {}
WEAK void storeCountryNames() {}
WEAK void loadPlaces() {}
WEAK void runProgram() {}
WEAK void installFileErrorTrap() {}
WEAK void loadHighScores() {}
WEAK bool saveHighScores() { return false; }
WEAK void recordHighScores() {}
WEAK void drawCityBanner() {}
WEAK std::string waitForKey(std::initializer_list<std::string>, void (*)()) { return ""; }
WEAK void sparkleFrame(const SparkleRing&) {}
// Gives the lowest value of the range, without any chance.
WEAK int roundedRandom(int base, int) { return base; }
WEAK int sparkleColour() { return 7; }
WEAK void showTitleScreen() {}
WEAK void offerInstructions() {}
WEAK void choosePlayerCount() {}
WEAK void sortHighScores() {}
WEAK void showHighScores() {}
WEAK std::string editLine(int, const std::string&) { return ""; }
WEAK void setUpScreen() {}
WEAK void initialiseProgram() {}
WEAK void loadPlaceTable() {}
} // namespace topoquiz
