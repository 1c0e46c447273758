/*
 * Asks whether the player wants instructions and, on J, shows one page of them and waits for a
 * key. The page is a table of positioned lines, and learningInstructionLine may replace the text
 * of each one as it is drawn. Esc on either screen sets quitRequested, which is how the caller
 * learns of it, as nothing is returned.
 */
#include "menus/instructions.h"

#include "console/console.h"
#include "learning/instructions_text.h"
#include "state/state.h"
#include "ui/waiting.h"

namespace topoquiz {

namespace {

// The band of rows 14-18 and columns 25-57 around the question on row 16.
constexpr SparkleRing questionRing{14, 4, 25, 32, 15, 17, 27, 55};

// Gives waitForKey a function without arguments, with the ring filled in.
void questionSparkle() { sparkleFrame(questionRing); }

struct PageLine {
    int row;
    int column;
    const char* text;
    bool endsLine;
};

const PageLine pageLines[] = {
    {7, 5, "INSTRUKTIES TOPO-QUIZ:", true},
    {9, 5, "De bedoeling is om steeds te raden in welke land in Europa de", false},
    {10, 5, "aangegeven plaats ligt.", false},
    {11, 5, "U heeft steeds maximaal 20 seconden de tijd om het antwoord te geven.", false},
    {13, 5, "U begint op het eerste moeilijkheidsniveau.", false},
    {14, 5, "Vervolgens komt U na een aantal goede antwoorden steeds op een hoger", false},
    {15, 5, "en moeilijker niveau.", false},
    {17, 5, "Voor elk goed antwoord verdient U 10 punten.", true},
    {19, 5, "U mag in dit spel twee maal een fout maken. Bij de derde maal is het", true},
    {20, 5, "spel voorbij.", false},
    {22, 5, "Met de [Escape]-toets kunt U het spel voortijdig afbreken.", false},
    {24, 29, "DRUK OP DE SPATIEBALK", false},
};

} // namespace

void offerInstructions() {
    drawCityBanner();
    setColour(15, 0);
    moveCursor(16, 29, false);
    writeText("Wilt U instrukties? (J/N)");
    endLine();

    std::string key = waitForKey({"J", "j", "N", "n", keys::escape}, questionSparkle);
    if (key == keys::escape) {
        quitRequested = true;
        return;
    }
    // N skips the page without asking to quit; J and j fall through to it.
    if (key == "N" || key == "n") return;

    drawCityBanner();
    setColour(15, 0);
    for (const PageLine& line : pageLines) {
        moveCursor(line.row, line.column, false);
        // Replacements are looked up by screen row, so a line moved to another row in the table
        // has to be moved there too. An empty result keeps the standard text, so it cannot be used
        // to blank a line.
        const std::string changed = learningInstructionLine(line.row);
        writeText(changed.empty() ? line.text : changed);
        if (line.endsLine) endLine();
    }
    if (waitForKey({keys::space, keys::escape}, nullptr) == keys::escape) quitRequested = true;
}

} // namespace topoquiz
