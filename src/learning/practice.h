// Practice: a place answered wrong comes back after three to six other questions until
// it is answered right; a place answered right does not come back before the other
// places of its level.
#pragma once

#include "learning/learning.h"

#include <vector>

namespace topoquiz {

// The place of the next question: the practice's choice in practice, else choosePlace().
// Either way it is noted among the recent places and as the place of the question.
int chooseQuestionPlace();

// The letter the player gave for the question, as the picker judged it.
void noteChosenLetter(char letter);

// The question's outcome, once it is known; the review and the practice take note.
void noteOutcome(QuestionOutcome outcome);

// The places a practice asks before any other (those the last practice left wrong);
// they are also what it remembers until they are answered right.
void askFirst(const std::vector<int>& places);
// The places answered wrong and not answered right since, the ones asked first included.
std::vector<int> placesToRemember();
// The place table number of the question asked last, 0 before the first, and the
// letter given for it (0 when none came).
int questionPlace();
char questionLetter();

// How many questions the practice has asked; a missed place is due again at one of them.
int practiceQuestionNumber();

} // namespace topoquiz
