/*
 * Keeps the faults and answer counts of a game and shows them as review screens, either as a text
 * list or beside a map. reviewDue reads the counts to decide whether there is something to show.
 * showReview then picks out each player's faults, measures the name column, and pages through one
 * of the two drawing functions, waiting for a key after each screen. It ends by calling
 * startLearning, so whatever else needs the faults or counts has to read them before showReview
 * runs.
 */
#include "learning/review.h"

#include "console/console.h"
#include "console/cp437.h"
#include "learning/learning.h"
#include "learning/mapview.h"
#include "places/places.h"
#include "state/state.h"
#include "ui/text.h"
#include "ui/waiting.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace topoquiz {

std::vector<ReviewFault> faultsMade;
// Indexed by player number from 1, hence three entries for two players; a game of one is reviewed
// from [1].
AnswerCounts answersOf[3];

namespace {

constexpr int firstListRow = 9;
constexpr int rowsPerScreen = 14; // rows 9-22
constexpr int listColumn = 6;

// Text that already fills the width comes back whole, not cut and with no blank added, so a caller
// that wants a gap has to ask for a larger width.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// "Lyon            Frankrijk    (U: België)": the place, its country and the choice.
std::string faultLine(const ReviewFault& fault, std::size_t nameWidth) {
    const Place& place = placeTable[fault.place];
    std::string line = padded(place.placeName, nameWidth) +
                       padded(countryNames[place.placeCountry], maxChoiceLength + 1);
    // A late answer has to be caught before the subtraction below, since 0 is no letter. 'A' is
    // 65, so taking off 64 turns a letter into a country number: 'C' (67) gives countryNames[3].
    if (fault.chosen == 0) return line + cp437("(te laat)");
    return line + cp437("(U: ") + countryNames[fault.chosen - 64] + ")";
}

// One player's review: `faults` are theirs alone. `player` is 0 in a game of one, where
// the title names nobody.
void drawScreen(const std::vector<ReviewFault>& faults, const AnswerCounts& counts, int player,
                int screen, int screens, std::size_t nameWidth) {
    drawCityBanner();
    setColour(15, 0);
    std::string title = cp437("OVERZICHT VAN DE FOUTEN");
    if (player != 0) title = cp437("SPELER") + numberText(player) + ": " + title;
    if (screens > 1) title += " (" + std::to_string(screen) + "/" + std::to_string(screens) + ")";
    writeAt(7, 41 - static_cast<int>(title.size()) / 2, title);

    const int count = static_cast<int>(faults.size());
    // Screen 2 starts at index 14. With 30 faults 16 remain there, so the list is cut: 13 are
    // shown and the last row counts the other 30 - 14 - 13 = 3.
    const int first = (screen - 1) * rowsPerScreen;
    int shown = std::min(rowsPerScreen, count - first);
    // What does not fit on the last screen is counted on its last row.
    const bool cut = screen == screens && count - first > rowsPerScreen;
    if (cut) shown = rowsPerScreen - 1;
    for (int i = 0; i < shown; ++i)
        writeAt(firstListRow + i, listColumn, faultLine(faults[first + i], nameWidth));
    if (cut)
        writeAt(firstListRow + shown, listColumn,
                cp437("... en nog") + numberText(count - first - shown) + cp437(" fouten"));
    if (count == 0) writeAt(firstListRow, listColumn, cp437("Geen fouten gemaakt."));

    writeAt(23, listColumn,
            cp437("Goed:") + numberText(counts.right) + cp437("   Fout:") +
                numberText(counts.wrong));
    writeAt(25, 30, pressSpaceText);
}

// The same on the map (--kaart): the list in the panel, each place numbered on the map.
void drawMapScreen(const std::vector<ReviewFault>& faults, const AnswerCounts& counts, int player,
                   int screen, int screens) {
    setColour(15, 0);
    clearScreen();
    if (player != 0) writeAt(1, 2, cp437("SPELER") + numberText(player));
    std::string title = cp437("OVERZICHT VAN DE FOUTEN");
    if (screens > 1) title += " (" + std::to_string(screen) + "/" + std::to_string(screens) + ")";
    writeAt(2, 2, title);

    const int count = static_cast<int>(faults.size());
    const int first = (screen - 1) * rowsPerScreen;
    const int shown = std::min(rowsPerScreen, count - first);
    // Filled in the same order as the rows, so the place at index i belongs to the mark
    // faultMarkOf(i + 1) beside its name. The marks start again from 1 on the second screen.
    std::vector<int> places;
    for (int i = 0; i < shown; ++i) {
        const ReviewFault& fault = faults[first + i];
        places.push_back(fault.place);
        setColour(15, 0);
        writeAt(4 + i, 2, std::string(1, faultMarkOf(i + 1)));
        setColour(7, 0);
        writeAt(4 + i, 4, placeTable[fault.place].placeName);
    }
    setColour(15, 0);
    if (count == 0) writeAt(4, 2, cp437("Geen fouten gemaakt."));
    writeAt(21, 2,
            cp437("Goed:") + numberText(counts.right) + cp437("   Fout:") +
                numberText(counts.wrong));
    writeAt(23, 2, pressSpaceText);
    drawFaultMap(places);
}

} // namespace

bool reviewDue() {
    int answers = 0;
    for (const AnswerCounts& counts : answersOf) answers += counts.right + counts.wrong;
    // No answers means no review, in practice too. Past this point quitRequested holds back the
    // review of a classic game but not that of a practice.
    if (answers == 0) return false;
    return practiceMode || (reviewWanted && !quitRequested);
}

void showReview() {
    const bool twoPlayers = playerCount == 2 && !practiceMode;
    for (int player = 1; player <= (twoPlayers ? 2 : 1); ++player) {
        std::vector<ReviewFault> faults;
        std::copy_if(
            faultsMade.begin(), faultsMade.end(), std::back_inserter(faults),
            [&](const ReviewFault& fault) { return !twoPlayers || fault.player == player; });
        // Measured over all of this player's faults rather than per screen, so the country column
        // stays in place when paging: the longest name plus two blanks, and at least 16.
        std::size_t nameWidth = 16;
        for (const ReviewFault& fault : faults)
            nameWidth = std::max(nameWidth, placeTable[fault.place].placeName.size() + 2);
        const int screens = faults.size() > rowsPerScreen ? 2 : 1;
        for (int screen = 1; screen <= screens; ++screen) {
            if (boardMap() != nullptr) {
                drawMapScreen(faults, answersOf[player], twoPlayers ? player : 0, screen, screens);
            } else {
                drawScreen(faults, answersOf[player], twoPlayers ? player : 0, screen, screens,
                           nameWidth);
            }
            // The key returned is ignored: Esc leaves this one screen, just as space does.
            waitForKey({keys::space, keys::escape}, nullptr);
        }
    }
    startLearning(); // shown once: a later round without a game shows nothing
}

} // namespace topoquiz
