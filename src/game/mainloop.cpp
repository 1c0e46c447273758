#include "game/mainloop.h"

#include "console/console.h"
#include "game/learning_files.h"
#include "game/play_game.h"
#include "highscores/score_screen.h"
#include "learning/learning.h"
#include "learning/review.h"
#include "learning/toets.h"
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
            if (practiceMode || testMode) {
                playerCount = 1; // practice and the test are for one
            } else {
                choosePlayerCount();
            }
        }
        if (!quitRequested) {
            startNewGame();
            startRememberedPractice();
        }
        playGame(); // also when given up already: it then ends at its first check
        keepPracticeFaults();
        if (testMode && !quitRequested)
            finishTest(); // its grade, review and results line, no high scores
        else if (reviewDue())
            showReview();
        if (!quitRequested && !testMode) recordHighScores(); // only a game every player finished
    }
    setColour(7, 0);
    clearScreen();
}

} // namespace topoquiz
