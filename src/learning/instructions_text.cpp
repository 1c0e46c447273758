#include "learning/instructions_text.h"

#include "learning/learning.h"

namespace topoquiz {

std::string learningInstructionLine(int row) {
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
