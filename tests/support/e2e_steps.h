// Steps of a real game in the pseudo-terminal, as a player takes them: through the
// screens before a game, reading the question off the board, answering it. Shared by the
// end-to-end tests and the benchmark. A step that fails returns false and leaves what it
// waited for, with the screen, in terminal.failure.
#pragma once

#include "e2e/pty_terminal.h"

#include <string>
#include <string_view>

namespace topoquiz {

// The letter of the country a first-level place lies in, or 0 for any other name. The
// program is tested from outside only, so the test keeps its own copy of that level.
char levelOneCountryLetter(std::string_view placeName);

// Any letter but the given one.
char wrongLetter(char rightLetter);

// Pumps output until a "░" stands in the rows and columns given: the screen's waiting
// loop runs, so keys typed from now on are no longer thrown away as typed too early.
bool waitForSparkle(PtyTerminal& terminal, int top, int bottom, int leftColumn, int rightColumn,
                    double timeoutSeconds);

// Title, no instructions: the player-count menu sparkles.
bool reachPlayerCountMenu(PtyTerminal& terminal);

// Pumps output until the turn announcement sparkles.
bool waitForTurnAnnouncement(PtyTerminal& terminal, double timeoutSeconds);
// One player chosen in the menu: the announcement sparkles.
bool reachTurnAnnouncement(PtyTerminal& terminal);
// Space on the turn announcement once its sparkles run.
bool passTurnAnnouncement(PtyTerminal& terminal, double timeoutSeconds);

// Title, no instructions, one player, through the turn announcement.
bool startOnePlayerGame(PtyTerminal& terminal);

// The picker waits for a letter: the cursor shown on the answer prompt and a place name
// in the question box.
bool questionShown(PtyTerminal& terminal);
bool waitForQuestion(PtyTerminal& terminal, double timeoutSeconds);

// The name in the middle of the question box, without the spaces around it.
std::string questionPlace(PtyTerminal& terminal);

// The right country's name line in black on light grey, in either column of the list.
bool countryMarked(PtyTerminal& terminal);

// Esc gives the game up at its next check; the title's waiting loop then runs.
bool giveUpGame(PtyTerminal& terminal);

} // namespace topoquiz
