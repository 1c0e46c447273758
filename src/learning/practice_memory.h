// What a practice remembers for the next one: the places answered wrong and not yet
// answered right since, as a text a person can read and edit, one place per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace topoquiz {

// "Lyon = Frankrijk" for each place, UTF-8, after a comment line.
std::string practiceMemoryText(const std::vector<int>& places);

// The places of the chosen list that the text names, in its order, each once. A line
// may give the name alone; a line that names no place of the list (a damaged file, an
// edited list) is passed over, and so is everything after the first places a list
// can hold.
std::vector<int> readPracticeMemory(std::string_view text);

// The file beside the high-score file: TOPOQUIZ.HS keeps TOPOQUIZ-OEFENEN.TXT,
// TOPOQUIZ-NAME.HS keeps TOPOQUIZ-NAME-OEFENEN.TXT.
std::string practiceMemoryFileOf(std::string_view highScoreFile);

} // namespace topoquiz
