/*
 * Declares three high-score calls without needing the entry type.
 */
#pragma once
namespace topoquiz {
void recordHighScores();
void sortHighScores();
void showHighScores();
} // namespace topoquiz
