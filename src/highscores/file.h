// The high-score table, its file TOPOQUIZ.HS and the program-wide error trap.
#pragma once

#include <string>

namespace topoquiz {

struct HighScoreEntry {
    std::string entryName; // code page 437, at most 15 characters
    int entryScore = 0;    // 32-bit
    int unsavedOrder = 0;  // k for the k-th entry this run made since its last save, else 0
};

constexpr int highScoreCount = 10;
extern HighScoreEntry highScoreTable[highScoreCount + 1]; // 1-10, best first
extern bool highScoreFileFailed;
extern const std::string placeholderName; // "ZRMTIJDELIJK"
// How many entries this run made since its last save: unsavedOrder 1 to this.
extern int unsavedEntryCount;

// The file: ten records of a 15-byte name and a 4-byte little-endian signed score.
extern const char* highScoreFileName; // TOPOQUIZ.HS, or the chosen place list's file
constexpr int nameBytes = 15;
constexpr int recordBytes = 19;

// What a failing file operation means for the game: the five disk errors, shown once
// and switching the high scores off, and all other errors, which pass silently.
enum class FileErrorKind {
    fileNotFound,
    diskFull,
    permissionDenied,
    diskNotReady,
    mediaError,
    other
};

// The kind of an errno value, where it alone decides the kind.
FileErrorKind fileErrorKind(int osError);

// Installs fileErrorTrap, the handler every failing file operation reaches.
void installFileErrorTrap();
void fileErrorTrap(FileErrorKind kind);
void loadHighScores();
// Puts this run's unsaved entries into the table as it is in the file now, under the
// lock, and stores that: another game's entries stored meanwhile are kept.
bool saveHighScores();

// Where every program keeps its own copy of the file (a browser's tabs, each with the
// folder in memory), a save must first bring that copy up to date and hold a lock the
// others respect until its fsync has handed the file back. enter runs before the save
// opens the file, leave after it closed it, on every way out.
void guardSaves(void (*enter)(), void (*leave)());

void resetHighScores();

} // namespace topoquiz
