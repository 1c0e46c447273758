// The learning options' files around a game: the practice's memory of faults, and the
// end of a test with its line in the results file.
#pragma once

namespace topoquiz {

// Before a practice: the places its last one left wrong are asked first (with
// --opnieuw they are forgotten instead).
void startRememberedPractice();
// After a practice: what it leaves wrong is stored for the next one, safely.
void keepPracticeFaults();

// After a finished test: the grade, the review of faults, the pupil's name and the
// results line.
void finishTest();

void resetLearningFiles();

} // namespace topoquiz
