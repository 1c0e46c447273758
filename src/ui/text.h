// Writing a text at a place on the screen, and the texts more than one screen shows.
#pragma once

#include <string>
#include <string_view>

namespace topoquiz {

// Moves the hidden cursor to row, column and writes text (code page 437) there.
void writeAt(int row, int column, const std::string& text);
// The same, then ends the line as a text written with a line end does.
void writeLineAt(int row, int column, const std::string& text);

// formatNumber for a score, which a file may have made any size: a number wider than the
// pattern fills its field with "*" instead of running over what lies next to it.
void formatScore(std::string_view pattern, long value);

extern const std::string titleBlockRows[6]; // 1-5: TOPO-QUIZ in block letters, 72 columns
extern const std::string pressSpaceText;    // "Druk op de spatiebalk"

} // namespace topoquiz
