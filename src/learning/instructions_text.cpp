/*
 * Picks replacement text for one row of the instructions page from the mode flags; an empty string
 * leaves the classic line standing. A test is looked at first and answers for every row, so a
 * start level set beside it adds no line here. Outside a test the start level and practice can
 * both show on one page, as they use different rows.
 */
#include "learning/instructions_text.h"

#include "console/cp437.h"
#include "learning/learning.h"
#include "learning/toets.h"

namespace topoquiz {

namespace {

// The page's lines that a test makes untrue: levels, faults and Esc.
std::string testLine(int row) {
    switch (row) {
    case 13:
        return cp437("In deze toets komt elke plaats van de lijst precies één keer aan de");
    case 14:
        return "beurt, in willekeurige volgorde. U blijft op hetzelfde niveau, en aan";
    case 15:
        return "het eind krijgt U een cijfer van 1 tot 10.";
    case 19:
        return cp437("Een fout beëindigt de toets niet: elke fout staat aan het eind in het");
    case 20:
        return "overzicht, en de uitslag wordt met uw naam bewaard.";
    case 22:
        return "Met de [Escape]-toets breekt U de toets af; er wordt dan niets bewaard.";
    default:
        // Row 11, about the time to answer, changes only when practice is on beside the test.
        return row == 11 && practiceMode
                   ? "Bij deze toets heeft U zoveel tijd als U wilt om te antwoorden."
                   : "";
    }
}

} // namespace

std::string learningInstructionLine(int row) {
    if (testMode) return testLine(row);
    if (row == 13 && startLevel != 1)
        return "U begint op moeilijkheidsniveau " + std::to_string(startLevel) + ".";
    if (!practiceMode) return "";
    switch (row) {
    case 11:
        return "Bij het oefenen heeft U zoveel tijd als U wilt om te antwoorden.";
    case 19:
        return "Een fout is niet erg: de plaats komt na een paar andere vragen terug,";
    case 20:
        return "tot U het goede antwoord geeft.";
    case 22:
        return "Met de [Escape]-toets stopt U en ziet U een overzicht van de fouten.";
    default:
        return "";
    }
}

} // namespace topoquiz
