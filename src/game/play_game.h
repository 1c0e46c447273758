// One game: turns, questions, feedback, scoring and levels.
#pragma once

#include <string_view>

namespace topoquiz {

inline constexpr std::string_view levelCompleteTune =
    "T200 MB O3 L16 C N0 F N0 A N0 L8 >C N0 L16 <A N0 L2 >C";

void startNewGame();
void playGame();

} // namespace topoquiz
