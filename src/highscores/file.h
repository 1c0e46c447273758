// The high-score table, its file TOPOQUIZ.HS and the program-wide error trap.
#pragma once

#include <string>

namespace topoquiz {

struct HighScoreEntry {
    std::string entryName; // code page 437, at most 15 characters
    int entryScore = 0;    // 32-bit
};

constexpr int highScoreCount = 10;
extern HighScoreEntry highScoreTable[highScoreCount + 1]; // 1-10, best first
extern bool highScoreFileFailed;
extern const std::string placeholderName; // "ZRMTIJDELIJK"

// Installs fileErrorTrap, the handler every failing file operation reaches.
void installFileErrorTrap();
void loadHighScores();
bool saveHighScores();

void resetHighScores();

} // namespace topoquiz
