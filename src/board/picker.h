// The country picker: the question box, the answer by letter, and the marks and
// messages of the feedback.
#pragma once
#include <string>
#include <string_view>
namespace topoquiz {
void askQuestion(short& answerRight, char& answerLetter);
std::string readAnswerKey();
void showCorrectCountry();
void resetCountryList();
void showMessage(std::string_view text);
void clearMessage();
} // namespace topoquiz
