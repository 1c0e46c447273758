// The opt-in ways to learn, as the command line sets them: practice without the clock,
// the review of faults, the level to start from. Without options all stay off.
#pragma once

namespace topoquiz {

extern bool practiceMode;  // --practice: no clock, a fault ends nothing, Esc ends it
extern bool reviewWanted;  // --review: the faults are shown after a classic game too
extern short startLevel;   // --level: the level every player starts a game on, 1 unless given
extern bool freshPractice; // --opnieuw: the last practice's faults are forgotten, not asked
extern bool mapWanted;     // --kaart, --map: the question board is the list's map

// What the last question came to, for the practice and the review.
enum class QuestionOutcome { right, wrong, late };

// A new game: no faults noted, nothing waiting to come back.
void startLearning();

// The settings to their start values, and the notes of the last game forgotten.
void resetLearning();

} // namespace topoquiz
