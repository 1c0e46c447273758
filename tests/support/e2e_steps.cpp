/*
 * Plays the program from outside by typing keys into a pseudo-terminal and reading its screen. The
 * steps build on each other: the menu, the turn announcement, then the question. Before typing the
 * next key a step waits for the screen's text and then for its sparkles, because the text alone
 * does not show that the keys are being read yet.
 */
#include "support/e2e_steps.h"

#include <utility>

namespace topoquiz {

namespace {

struct LevelOnePlace {
    const char* name;
    char letter;
};

// The places of the first level, with the letters of their countries in the list.
const LevelOnePlace levelOnePlaces[] = {
    {"Oslo", 'B'},   {"Stockholm", 'C'}, {"Helsinki", 'D'},  {"Kopenhagen", 'E'}, {"Dublin", 'F'},
    {"Londen", 'G'}, {"Amsterdam", 'H'}, {"Brussel", 'I'},   {"Luxemburg", 'J'},  {"Parijs", 'K'},
    {"Madrid", 'L'}, {"Barcelona", 'L'}, {"Lissabon", 'M'},  {"Rome", 'N'},       {"Napels", 'N'},
    {"Wenen", 'O'},  {"Bern", 'P'},      {"Berlijn", 'Q'},   {"München", 'Q'},    {"Warschau", 'R'},
    {"Praag", 'S'},  {"Boedapest", 'T'}, {"Boekarest", 'U'}, {"Belgrado", 'W'},   {"Athene", 'Y'},
    {"Moskou", 'Z'},
};

// Returns false in every case, so a step can report and fail in one return statement or after an
// ||. The screen is copied at the moment of failure.
bool failed(PtyTerminal& terminal, const char* what) {
    terminal.failure = std::string(what) + "\n" + screenText(terminal);
    return false;
}

} // namespace

char levelOneCountryLetter(std::string_view placeName) {
    for (const LevelOnePlace& place : levelOnePlaces) {
        if (placeName == place.name) return place.letter;
    }
    return 0;
}

// Only the letter A needs another answer: 'L' gives 'A', while 'A' gives 'B'.
char wrongLetter(char rightLetter) { return rightLetter == 'A' ? 'B' : 'A'; }

bool waitForSparkle(PtyTerminal& terminal, int top, int bottom, int leftColumn, int rightColumn,
                    double timeoutSeconds) {
    return pumpUntil(
        terminal,
        [&] {
            for (int row = top; row <= bottom; row++) {
                // textAt takes a length, so both edge columns count: columns 25 to 57 make 33
                // cells.
                if (textAt(terminal, row, leftColumn, rightColumn - leftColumn + 1).find("░") !=
                    std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        timeoutSeconds);
}

bool reachPlayerCountMenu(PtyTerminal& terminal) {
    if (!waitForTitle(terminal, 0, 0, 15)) return failed(terminal, "no title screen");
    sendBytes(terminal, " ");
    if (!waitForText(terminal, 16, 29, "Wilt U instrukties? (J/N)", 10) ||
        !waitForSparkle(terminal, 14, 18, 25, 57, 10)) {
        return failed(terminal, "no instructions question");
    }
    sendBytes(terminal, "n");
    // The menu blanks the question's sparkles before it draws its prompt.
    if (!waitForText(terminal, 24, 30, "Kies het aantal spelers", 10) ||
        !waitForSparkle(terminal, 11, 19, 27, 54, 10)) {
        return failed(terminal, "no player-count menu");
    }
    return true;
}

// The given timeout covers only the first text; the two later waits have 10 seconds each, so a
// call may last up to 20 seconds longer.
bool waitForTurnAnnouncement(PtyTerminal& terminal, double timeoutSeconds) {
    if (!waitForText(terminal, 24, 30, "Druk op de spatiebalk", timeoutSeconds) ||
        !waitForText(terminal, 14, 36, "SPELER ", 10) ||
        !waitForSparkle(terminal, 11, 19, 28, 52, 10)) {
        return failed(terminal, "no turn announcement");
    }
    return true;
}

bool reachTurnAnnouncement(PtyTerminal& terminal) {
    sendBytes(terminal, "1");
    return waitForTurnAnnouncement(terminal, 10);
}

bool passTurnAnnouncement(PtyTerminal& terminal, double timeoutSeconds) {
    if (!waitForTurnAnnouncement(terminal, timeoutSeconds)) return false;
    sendBytes(terminal, " ");
    return true;
}

bool startOnePlayerGame(PtyTerminal& terminal) {
    if (!reachPlayerCountMenu(terminal) || !reachTurnAnnouncement(terminal)) return false;
    // The announcement's sparkles were already awaited by the step before, so the space can follow
    // at once.
    sendBytes(terminal, " ");
    return true;
}

bool questionShown(PtyTerminal& terminal) {
    // The prompt fills columns 7 to 20 of row 14. The text alone is not enough: the cursor must
    // also be visible at column 24 and the question box filled.
    return terminal.cursorVisible && cursorPosition(terminal) == std::make_pair(14, 24) &&
           textAt(terminal, 14, 7, 14) == "Kies het land:" && !questionPlace(terminal).empty();
}

bool waitForQuestion(PtyTerminal& terminal, double timeoutSeconds) {
    return pumpUntil(
               terminal, [&] { return questionShown(terminal); }, timeoutSeconds) ||
           failed(terminal, "no question");
}

// Trims by bytes, which leaves UTF-8 names such as München whole, since a space is never part of a
// longer character. An empty box gives an empty string.
std::string questionPlace(PtyTerminal& terminal) {
    std::string inside = textAt(terminal, 9, 2, 28); // between the box's sides
    std::size_t first = inside.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return inside.substr(first, inside.find_last_not_of(' ') - first + 1);
}

bool countryMarked(PtyTerminal& terminal) {
    for (int row = 7; row <= 19; row++) {
        for (int column : {43, 65}) {
            // One cell per name line is enough, as the colours are tested and not the text.
            TerminalCell cell = cellAt(terminal, row, column);
            if (pcColour(cell.background) == 7 && pcColour(cell.foreground) == 0) return true;
        }
    }
    return false;
}

bool giveUpGame(PtyTerminal& terminal) {
    sendBytes(terminal, "\x1b");
    return waitForTitle(terminal, 0, 0, 10) || failed(terminal, "no title after Esc");
}

} // namespace topoquiz
