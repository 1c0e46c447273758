#include "game/mainloop.h"

#include "console/console.h"
#include "game/play_game.h"
#include "highscores/score_screen.h"
#include "learning/learning.h"
#include "learning/review.h"
#include "menus/instructions.h"
#include "menus/playercount.h"
#include "menus/title.h"
#include "state/state.h"

namespace topoquiz {

void mainLoop() {
    while (!exitRequested) {
        quitRequested = false;
        showTitleScreen();
        if (exitRequested) break;
        offerInstructions();
        if (!quitRequested) {
            if (practiceMode) {
                playerCount = 1; // practice is for one
            } else {
                choosePlayerCount();
            }
        }
        if (!quitRequested) startNewGame();
        playGame(); // also when given up already: it then ends at its first check
        if (reviewDue()) showReview();
        if (!quitRequested) recordHighScores(); // only a game that every player finished
    }
    setColour(7, 0);
    clearScreen();
}

} // namespace topoquiz
