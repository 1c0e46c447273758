#include "board/picker.h"

#include "board/mapboard.h"
#include "console/console.h"
#include "console/cp437.h"
#include "learning/practice.h"
#include "places/places.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "ui/frame.h"
#include "ui/text.h"
#include "ui/waiting.h"

#include <string>

namespace topoquiz {

namespace {

// The column from which a text stands centred in the 30 columns of the left panel.
int centredColumn(const std::string& text) { return 16 - static_cast<int>(text.size()) / 2; }

// A letter of one of the list's choices: A-Z with the classic list.
bool isLetter(const std::string& key) {
    return key.size() == 1 && key[0] >= 'A' && key[0] < 'A' + choiceCount;
}

std::string upperCase(std::string key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

// A country's name line: one space, the name and spaces up to 14 cells.
std::string nameLine(int country) {
    const std::string& name = countryNames[country];
    return " " + name + std::string(13 - name.size(), ' ');
}

void drawQuestion(const std::string& placeName) {
    setColour(15, 0);
    writeLineAt(7, 1, frameTop(28));
    for (int row = 8; row <= 10; ++row) writeLineAt(row, 1, frameSide(28));
    writeLineAt(11, 1, frameBottom(28));
    writeLineAt(9, centredColumn(placeName), placeName);
    writeLineAt(13, 1, frameTop(28));
    writeLineAt(14, 1, frameSide(28));
    writeLineAt(15, 1, frameBottom(28));
    setColour(7, 0);
    writeAt(14, 7, cp437("Kies het land:"));
}

} // namespace

void askQuestion(bool& judgedRight, char& askedLetter) {
    const Place& place = placeTable[chooseQuestionPlace()];
    askedLetter = countryLetter(place.placeCountry);
    drawQuestion(place.placeName);

    // A letter that came back with the time already out is judged and marked all the
    // same; the game flow still counts the question as late.
    const std::string key = readAnswerKey();
    if (isLetter(key)) {
        const char letter = key[0];
        judgedRight = letter == askedLetter;
        noteChosenLetter(letter);
        setColour(15, 0);
        if (mapBoardShown()) {
            // The map shows the choice once the answer is judged.
        } else if (letter <= 'M') {
            writeAt(letter - 58, 35, cp437("════>"));
        } else {
            writeAt(letter - 71, 57, cp437("════>"));
        }
    }
    setColour(7, 0);
}

// The key is read before the time is tested, so a key found at the poll where the
// time has run out comes back as it is: not echoed, and an Esc there is no quit.
std::string readAnswerKey() {
    setColour(15, 0);
    moveCursor(14, 24, true);
    std::string key;
    while (true) {
        key = upperCase(readKey());
        if (timeLeft < 0) return key;
        if (key == keys::escape) {
            quitRequested = true;
            return key;
        }
        if (isLetter(key)) break;
        if (key == "?" && mapBoardShown()) {
            toggleMapLegend(); // the names of the choices, over the map
            setColour(15, 0);
            moveCursor(14, 24, true);
            continue;
        }
        if (!key.empty()) shortBeep();
    }
    setColour(15, 0);
    moveCursor(14, 24, false);
    writeText(key);
    beep(700, 1);
    beep(500, 1);
    return key;
}

void showCorrectCountry() {
    if (mapBoardShown()) {
        showAnswerOnMap(questionLetter());
        return;
    }
    const int country = rightLetter - 64;
    setColour(0, 7);
    if (rightLetter <= 'M') {
        writeAt(6 + country, 43, nameLine(country));
    } else {
        writeAt(6 + country - 13, 65, nameLine(country));
    }
}

void resetCountryList() {
    if (mapBoardShown()) {
        clearAnswerOnMap();
        return;
    }
    for (int i = 1; i <= 13; ++i) {
        setColour(7, 0);
        writeAt(6 + i, 35, "     ");
        setColour(7, 0);
        writeAt(6 + i, 43, nameLine(i));
        setColour(7, 0);
        writeAt(6 + i, 57, "     ");
        setColour(7, 0);
        writeAt(6 + i, 65, nameLine(13 + i));
    }
}

void showMessage(std::string_view text) {
    const std::string message(text);
    setColour(15, 0);
    writeLineAt(18, centredColumn(message), message);
}

void clearMessage() {
    setColour(15, 0);
    writeAt(18, 1, std::string(32, ' '));
}

} // namespace topoquiz
