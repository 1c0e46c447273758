/*
 * Takes the players' scores into the ten-place table after a game, asks for names, stores the
 * table and waits for a key. recordHighScores enters scores under a placeholder name,
 * showHighScores replaces placeholders with what is typed, and saveHighScores then stores the
 * result. Names must be in before the save, as an entry waiting for one is known by its
 * placeholder alone.
 */
#include "highscores/score_screen.h"

#include "console/console.h"
#include "console/cp437.h"
#include "highscores/editor.h"
#include "state/state.h"
#include "ui/text.h"
#include "ui/waiting.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace topoquiz {

int newEntryRows[highScoreCount + 1];
int newEntryRowCount = 0;

namespace {

// The ring's cells outside the hole are exactly the frame's.
constexpr SparkleRing highScoreRing{8, 15, 20, 41, 9, 22, 23, 58};

void sparkleHighScoreFrame() { sparkleFrame(highScoreRing); }

bool isNewEntry(const HighScoreEntry& entry) {
    return entry.entryName.starts_with(placeholderName);
}

// Covers rows 8 to 23 and columns 20 to 61, leaving rows 9 to 22 and columns 23 to 58 open.
// highScoreRing holds the same bounds, so the two must change together.
void drawFrame() {
    const std::string shade = cp437("░");
    std::string edge;
    for (int k = 1; k <= 42; ++k) edge += shade;
    const std::string side = shade + shade + shade;
    setColour(15, 0);
    moveCursor(8, 20, false);
    writeText(edge);
    for (int row = 9; row <= 22; ++row) {
        moveCursor(row, 20, false);
        writeText(side);
        moveCursor(row, 59, false);
        writeText(side);
    }
    moveCursor(23, 20, false);
    writeText(edge);
}

// Entry i on row i + 11: its position, its name unless it waits for one, its score.
void drawEntry(int i) {
    const int row = i + 11;
    moveCursor(row, 25, false);
    formatNumber("##", i);
    writeText(".");
    if (!isNewEntry(highScoreTable[i])) {
        moveCursor(row, 30, false);
        writeText(highScoreTable[i].entryName);
    }
    moveCursor(row, 50, false);
    formatScore("#######", highScoreTable[i].entryScore);
}

// Compares just what the screen shows; unsavedOrder may differ.
bool sameEntries(const HighScoreEntry* a, const HighScoreEntry* b) {
    for (int n = 1; n <= highScoreCount; ++n)
        if (a[n].entryName != b[n].entryName || a[n].entryScore != b[n].entryScore) return false;
    return true;
}

} // namespace

// A new score at the bottom moves up while the rest shift down: 50, 40, 30, 60 becomes 60, 40, 30,
// 50, then 60, 50, 30, 40, then 60, 50, 40, 30.
void sortHighScores() {
    // Exchange sort: equal scores never swap directly, but may be carried past each other.
    for (int i = 1; i <= highScoreCount; ++i)
        for (int j = i + 1; j <= highScoreCount; ++j)
            if (highScoreTable[j].entryScore > highScoreTable[i].entryScore)
                std::swap(highScoreTable[i], highScoreTable[j]);
}

bool enterHighScore(const HighScoreEntry& entry) {
    // A score equal to entry 10 stays out.
    if (entry.entryScore <= highScoreTable[highScoreCount].entryScore) return false;
    highScoreTable[highScoreCount] = entry; // the old entry 10 drops out
    sortHighScores();
    return true;
}

void showHighScores() {
    newEntryRowCount = 0;
    drawCityBanner();
    setColour(15, 0);
    moveCursor(10, 30, false);
    writeText(cp437("HOOGSTE SCORES"));
    for (int i = 1; i <= highScoreCount; ++i) {
        if (isNewEntry(highScoreTable[i])) newEntryRows[++newEntryRowCount] = i;
        drawEntry(i);
    }
    drawFrame();

    setColour(15, 0);
    // Asks for at most one name per player, highest position first, even if more placeholders
    // stand in the table.
    for (int k = 1; k <= playerCount && k <= newEntryRowCount; ++k) {
        int position = newEntryRows[k];
        int row = position + 11;
        moveCursor(25, 30, false);
        writeText(cp437("Voer uw naam in"));
        moveCursor(row, 30, false);
        std::string name = editLine(15, "");
        moveCursor(row, 30, false);
        writeText(name);
        highScoreTable[position].entryName = name;
        moveCursor(25, 30, false);
        writeText(std::string(20, ' '));
    }
}

void recordHighScores() {
    if (highScoreFileFailed) return;
    // The count rises only when an entry gets in, so accepted entries are numbered without gaps: a
    // refused score leaves its number to the next one.
    for (int p = 1; p <= playerCount; ++p)
        if (enterHighScore({placeholderName, players[p].score, unsavedEntryCount + 1}))
            ++unsavedEntryCount;
    showHighScores();
    HighScoreEntry shown[highScoreCount + 1];
    // Copied before the save, which may change highScoreTable itself.
    std::copy(std::begin(highScoreTable), std::end(highScoreTable), std::begin(shown));
    if (!saveHighScores()) return; // the disk message stays on the screen
    setColour(15, 0);
    if (!sameEntries(shown, highScoreTable)) {
        // The save took in what other games stored meanwhile: show the table as stored.
        for (int i = 1; i <= highScoreCount; ++i) {
            moveCursor(i + 11, 30, false);
            // drawEntry does not wipe the old name, so a shorter one would leave its tail behind.
            writeText(std::string(nameBytes, ' '));
            drawEntry(i);
        }
    }
    moveCursor(25, 30, false);
    writeText(pressSpaceText);
    waitForKey({keys::space, keys::escape}, sparkleHighScoreFrame);
}

} // namespace topoquiz
