// The country picker: the question box, the answer by letter, and the marks and
// messages of the feedback.
#pragma once
#include <string>
#include <string_view>
namespace topoquiz {
// Asks a place chosen for the current player. askedLetter becomes the letter of its
// country; judgedRight tells whether the player's letter was that one, and stays as it
// was when no letter came (time out, Esc).
void askQuestion(bool& judgedRight, char& askedLetter);
std::string readAnswerKey();
void showCorrectCountry();
void resetCountryList();
void showMessage(std::string_view text);
void clearMessage();
} // namespace topoquiz
