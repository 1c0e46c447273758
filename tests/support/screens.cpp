/*
 * Tells the game's screens apart by fixed texts at known positions, tried one after another until
 * one fits. The order matters where screens share a text: the high-score screen and the board are
 * first recognised as such and then divided by a prompt or the cursor.
 */
#include "support/screens.h"

#include "console/console.h"
#include "sim/fixture.h"

#include <string_view>

namespace topoquiz {

namespace {

// For plain ASCII texts only.
bool textAt(int row, int column, std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k)
        if (charAt(row, column + static_cast<int>(k)) != static_cast<unsigned char>(text[k]))
            return false;
    return true;
}

// Only characters count; a screen of coloured spaces is blank too.
bool blank() {
    for (int row = 1; row <= screenRows; ++row)
        if (screenRow(row).find_first_not_of(' ') != std::string::npos) return false;
    return true;
}

} // namespace

ScreenKind screenKind() {
    if (textAt(25, 34, "[Esc] = Einde")) return ScreenKind::title;
    if (textAt(16, 29, "Wilt U instrukties? (J/N)")) return ScreenKind::instructions;
    if (textAt(7, 5, "INSTRUKTIES TOPO-QUIZ:")) return ScreenKind::rules;
    if (textAt(24, 30, "Kies het aantal spelers")) return ScreenKind::menu;
    if (textAt(14, 36, "SPELER") && textAt(24, 30, "Druk op de spatiebalk"))
        return ScreenKind::announce;
    if (textAt(16, 30, "UW SPEL IS AFGELOPEN")) return ScreenKind::gameOver;
    if (textAt(10, 30, "HOOGSTE SCORES")) {
        if (textAt(25, 30, "Voer uw naam in")) return ScreenKind::nameEntry;
        if (textAt(25, 30, "Druk op de spatiebalk")) return ScreenKind::highScoreWait;
        return ScreenKind::highScores;
    }
    // Searched for in the whole row, so its column does not matter.
    if (screenRow(7).find("OVERZICHT VAN DE FOUTEN") != std::string::npos)
        return ScreenKind::review;
    if (textAt(1, 2, "TOPO-QUIZ") && textAt(22, 5, "Speler")) {
        const ScreenModel& model = screenModel();
        // The prompt alone leaves it a board; the cursor must also stand visible at the answer
        // position.
        if (textAt(14, 7, "Kies het land:") && model.cursorVisible && model.cursorRow == 14 &&
            model.cursorColumn == 24)
            return ScreenKind::question;
        return ScreenKind::board;
    }
    return blank() ? ScreenKind::end : ScreenKind::other;
}

} // namespace topoquiz
