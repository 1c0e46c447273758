/*
 * Plays the program from outside for the end-to-end tests, sending keys and reading the terminal's
 * screen. Starting a game goes from the title through the instructions question and the
 * player-count menu to the turn announcement, and each key is sent only once its screen is seen.
 * The waits look at the screen first and then pump output in short slices until a deadline. The
 * place read from a question can be looked up to find the letter that answers it.
 */
#include "e2e/game_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace

// Compares the whole name, and gives 0 for a place outside the table, so callers must check before
// typing the result.
char levelOneCountryLetter(std::string_view placeName) {
    for (const LevelOnePlace& place : levelOnePlaces) {
        if (placeName == place.name) return place.letter;
    }
    return 0;
}

// A right answer of 'A' gives 'B'; any other gives 'A'.
char wrongLetter(char rightLetter) { return rightLetter == 'A' ? 'B' : 'A'; }

bool waitForSparkle(PtyTerminal& terminal, int top, int bottom, int leftColumn, int rightColumn,
                    double timeoutSeconds) {
    double deadline = monotonicSeconds() + timeoutSeconds;
    for (;;) {
        for (int row = top; row <= bottom; row++) {
            // Both columns are included: 25 to 57 reads 33 cells.
            if (textAt(terminal, row, leftColumn, rightColumn - leftColumn + 1).find("░") !=
                std::string::npos) {
                return true;
            }
        }
        double left = deadline - monotonicSeconds();
        if (left <= 0 || !pumpOutput(terminal, std::min(left, 0.05))) return false;
    }
}

bool startOnePlayerGame(PtyTerminal& terminal) {
    auto failed = [&](const char* what) {
        ADD_FAILURE() << what << "\n" << screenText(terminal);
        return false;
    };
    if (!waitForTitle(terminal, 0, 0, 15)) return failed("no title screen");
    sendBytes(terminal, " ");
    if (!waitForText(terminal, 16, 29, "Wilt U instrukties? (J/N)", 10) ||
        !waitForSparkle(terminal, 14, 18, 25, 57, 10)) {
        return failed("no instructions question");
    }
    sendBytes(terminal, "n");
    // The menu blanks the question's sparkles before it draws its prompt.
    if (!waitForText(terminal, 24, 30, "Kies het aantal spelers", 10) ||
        !waitForSparkle(terminal, 11, 19, 27, 54, 10)) {
        return failed("no player-count menu");
    }
    sendBytes(terminal, "1");
    if (!passTurnAnnouncement(terminal, 10)) return failed("no turn announcement");
    return true;
}

// The timeout bounds only the first wait; the other two may add up to 10 seconds each.
bool passTurnAnnouncement(PtyTerminal& terminal, double timeoutSeconds) {
    if (!waitForText(terminal, 24, 30, "Druk op de spatiebalk", timeoutSeconds) ||
        !waitForText(terminal, 14, 36, "SPELER ", 10) ||
        !waitForSparkle(terminal, 11, 19, 28, 52, 10)) {
        return false;
    }
    sendBytes(terminal, " ");
    return true;
}

bool waitForQuestion(PtyTerminal& terminal, double timeoutSeconds) {
    double deadline = monotonicSeconds() + timeoutSeconds;
    for (;;) {
        // The label alone is not enough, as it can still stand after a letter is typed; the
        // visible cursor at the answer cell shows that the picker waits.
        if (terminal.cursorVisible && cursorPosition(terminal) == std::make_pair(14, 24) &&
            textAt(terminal, 14, 7, 14) == "Kies het land:" && !questionPlace(terminal).empty()) {
            return true;
        }
        double left = deadline - monotonicSeconds();
        if (left <= 0 || !pumpOutput(terminal, std::min(left, 0.05))) return false;
    }
}

std::string questionPlace(PtyTerminal& terminal) {
    std::string inside = textAt(terminal, 9, 2, 28); // between the box's sides
    std::size_t first = inside.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // Only the outer blanks go, so "Den Haag" keeps its space.
    return inside.substr(first, inside.find_last_not_of(' ') - first + 1);
}

} // namespace topoquiz
