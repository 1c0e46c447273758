#pragma once

namespace topoquiz {

// Title screen, instructions, player count, a game, high scores, until Esc on the
// title screen; then the cleared screen of the program's end.
void mainLoop();

} // namespace topoquiz
