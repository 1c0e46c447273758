// The high-score screen after a game: new entries, their names, storing, the final wait.
#pragma once

#include "highscores/file.h"

namespace topoquiz {

// Positions of the entries waiting for a name, top first: 1 to newEntryRowCount.
extern int newEntryRows[highScoreCount + 1];
extern int newEntryRowCount;

void recordHighScores();
void sortHighScores();
// Lets the entry into the table when it beats entry 10; true when it entered.
bool enterHighScore(const HighScoreEntry& entry);
void showHighScores();

} // namespace topoquiz
