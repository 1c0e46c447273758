#pragma once
namespace topoquiz {
void showTitleScreen();

// One step of the title's animation: both credits drawn and moved on a column, a
// pause of 0.1 s, ten twinkle tries on the block title.
void titleStep(int& firstCredit, int& secondCredit);
} // namespace topoquiz
