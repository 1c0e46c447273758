// Which place the next question asks: one of the current player's level, none of the
// last twenty asked.
#pragma once

namespace topoquiz {

extern short recentPlaces[21]; // 1-20, oldest first, 0 = empty

// Chooses the place and notes it among the recent ones.
int choosePlace();

void forgetRecentPlaces();

} // namespace topoquiz
