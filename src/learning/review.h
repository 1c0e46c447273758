// The review of faults: every place answered wrong or late in the last game, in order,
// with its right country and the one chosen, and the counts of right and wrong answers.
// In a game of two, each player has a review of their own.
#pragma once

#include <vector>

namespace topoquiz {

struct ReviewFault {
    short place = 0;  // its number in the place table
    char chosen = 0;  // the letter given, or 0 when the answer was late
    short player = 1; // whose fault it is
};

struct AnswerCounts {
    int right = 0;
    int wrong = 0; // late answers count as wrong
};

extern std::vector<ReviewFault> faultsMade;
extern AnswerCounts answersOf[3]; // [1] and [2]: each player's answers

// Whether the review follows the game that just ended: always after a practice in which
// a question was answered, and after a classic game that every player finished when
// --review was given.
bool reviewDue();

// One screen per player, or two when their faults do not fit on one; space or Esc goes on.
void showReview();

} // namespace topoquiz
