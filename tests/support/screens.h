// Which screen of the game stands, read from the screen model alone.
#pragma once

namespace topoquiz {

enum class ScreenKind {
    title,
    instructions, // the question whether to show them
    rules,        // the instructions page
    menu,         // the number of players
    announce,     // whose turn and level
    question,     // the board while the picker waits for a letter
    board,        // the board at any other moment: feedback, pauses, messages
    gameOver,
    nameEntry,     // the high-score screen while a name is typed
    highScoreWait, // the high-score screen waiting for a key
    highScores,    // the high-score screen at any other moment
    review,        // the review of faults
    end,           // a blank screen
    other
};

ScreenKind screenKind();

} // namespace topoquiz
