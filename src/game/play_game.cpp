#include "game/play_game.h"

#include "board/board.h"
#include "board/mapboard.h"
#include "board/picker.h"
#include "board/turnscreens.h"
#include "console/console.h"
#include "console/cp437.h"
#include "highscores/file.h"
#include "learning/learning.h"
#include "learning/practice.h"
#include "learning/toets.h"
#include "state/place_choice.h"
#include "state/state.h"

#include <limits>
#include <string>

namespace topoquiz {

namespace {

// Thrown once quitRequested is set: the game ends at once, wherever it stands, and no
// later step of the question, the turn or the game runs.
struct GameGivenUp {};

void endIfQuit() {
    if (quitRequested) throw GameGivenUp{};
}

// One key is read: Esc gives the game up, any other key is dropped unseen (a key typed
// during a pause has no meaning there).
void dropKeyOrGiveUpOnEsc() {
    if (readKey() == keys::escape) {
        quitRequested = true;
        throw GameGivenUp{};
    }
}

void pauseAndCheck(double seconds) {
    pause(seconds);
    dropKeyOrGiveUpOnEsc();
}

// Five seconds in half-second steps, with an Esc check after each. A practice on the
// map lingers until a key, so the place can be looked at.
void lingerOnMessage() {
    if (practiceMode && mapBoardShown()) {
        while (!readKey().empty()) { // keys typed before the place was shown answer nothing
        }
        std::string key;
        while (key.empty()) key = readKey();
        if (key == keys::escape) {
            quitRequested = true;
            throw GameGivenUp{};
        }
        return;
    }
    for (int i = 1; i <= 10; ++i) pauseAndCheck(0.5);
}

void fallingTones() {
    for (int frequency : {750, 600, 450, 300, 150}) beep(frequency, 2);
}

void blankPlaceName() {
    moveCursor(9, 3, false);
    writeText(std::string(26, ' '));
    endLine();
}

void blankEchoedLetter() {
    setColour(7, 0);
    moveCursor(14, 24, false);
    writeText(" ");
}

// After the feedback: the message, the place name (unless the time ran out), the echoed
// letter, the arrow and the marking go.
void tidyUp(bool blankName) {
    clearMessage();
    if (blankName) blankPlaceName();
    blankEchoedLetter();
    resetCountryList();
}

void passTurn() {
    nextPlayer();
    if (players[currentPlayer].livesLeft == 0) nextPlayer();
}

void startTurn() {
    announceTurn();
    endIfQuit();
    turnOver = false;
    if (mapBoardShown()) {
        drawMapBoard(highScoreTable[1].entryScore);
    } else {
        drawGameBoard(highScoreTable[1].entryScore);
    }
}

void lateFeedback() {
    dropKeyOrGiveUpOnEsc();
    beep(300, 2);
    showMessage(cp437("T I J D   I S   O M"));
    pause(2);
    showCorrectCountry();
    fallingTones();
    lingerOnMessage();
    tidyUp(false);
}

void wrongFeedback() {
    showCorrectCountry();
    fallingTones();
    pauseAndCheck(1);
    showMessage(cp437("F O U T"));
    dropKeyOrGiveUpOnEsc();
    lingerOnMessage();
    tidyUp(true);
    pauseAndCheck(1);
}

void rightFeedback() {
    showCorrectCountry();
    for (int i = 1; i <= 3; ++i) {
        beep(300, 2);
        beep(500, 2);
    }
    pause(1);
    addPoints(10);
    dropKeyOrGiveUpOnEsc();
    showMessage(cp437("G O E D"));
    dropKeyOrGiveUpOnEsc();
    lingerOnMessage();
    tidyUp(true);
    pauseAndCheck(1);
}

// The tune plays in the background while the message stands; then the turn passes at
// once, without the re-seeding of the turn loop.
void completeLevel() {
    PlayerState& player = players[currentPlayer];
    playTune(levelCompleteTune);
    dropKeyOrGiveUpOnEsc();
    showMessage(cp437("NIVEAU") + numberText(player.level) + cp437(" VOLBRACHT"));
    pause(4);
    clearMessage();
    dropKeyOrGiveUpOnEsc();
    // Past the last level every place is asked, whatever the number: it stops at the
    // largest a short holds, which weeks of practice could otherwise pass.
    if (player.level < std::numeric_limits<short>::max())
        player.level = static_cast<short>(player.level + 1);
    player.rightInLevel = 0;
    passTurn();
    startTurn();
}

void playQuestion() {
    if (!practiceMode) { // practice has no clock: the time never runs out
        startTicker(0.1, onTick);
        tickerOn();
    }
    timeLeft = 20;
    askQuestion(answerRight, rightLetter);
    tickerOff();
    endIfQuit();
    noteOutcome(timeLeft < 0  ? QuestionOutcome::late
                : answerRight ? QuestionOutcome::right
                              : QuestionOutcome::wrong);
    pauseAndCheck(2); // the player's choice stays in view

    PlayerState& player = players[currentPlayer];
    if (testMode) drawTestProgress();
    if (timeLeft < 0) {
        lateFeedback();
        turnOver = !testMode; // in a test no fault ends anything
    } else if (!answerRight) {
        wrongFeedback();
        turnOver = !practiceMode && !testMode; // nor in practice
    } else {
        rightFeedback();
        player.rightInLevel = static_cast<short>(player.rightInLevel + 1);
        if (player.rightInLevel >= 10 && !testMode) completeLevel(); // a test climbs no levels
    }

    if (turnOver) {
        player.livesLeft = static_cast<short>(player.livesLeft - 1);
        if (player.livesLeft == 0) showGameOver();
    }
}

bool everyoneOut() { return players[1].livesLeft == 0 && players[2].livesLeft == 0; }

} // namespace

void startNewGame() {
    currentPlayer = 2;
    players[1].score = 0;
    players[2].score = 0;
    players[1].livesLeft = 0;
    players[2].livesLeft = 0;
    for (int p = 1; p <= playerCount; ++p) players[p].livesLeft = 3;
    players[1].rightInLevel = 0;
    players[2].rightInLevel = 0;
    players[1].level = startLevel;
    players[2].level = startLevel;
    forgetRecentPlaces();
    startLearning();
    if (testMode) startTest();
}

void playGame() {
    try {
        do {
            randomize(clockSeconds());
            passTurn();
            endIfQuit(); // a game given up before it began ends here, with nothing drawn
            startTurn();
            while (!turnOver && !testFinished()) playQuestion();
        } while (!everyoneOut() && !quitRequested && !testFinished());
    } catch (const GameGivenUp&) {
    }
}

} // namespace topoquiz
