// --atlas and --atlases: choosing the place list before the screen opens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace topoquiz {

// Far more than 350 places need; a larger file is not a place list.
constexpr std::size_t largestListFile = 1 << 20;

// Makes the built-in list of that name, or else the list fileText holds (the file of
// that name, as the game read it), the one the game plays. Returns what is wrong
// ("file:line: ..." for each fault shown, then how many more there are), or nothing
// when the list is chosen.
std::vector<std::string> chooseAtlasOption(std::string_view nameOrFile,
                                           std::string_view fileText = {});

// The high-score file of a list: TOPOQUIZ.HS for the classic one, TOPOQUIZ-NAME.HS
// beside it for another built-in one. A file's table is TOPOQUIZ-STEM.HASH.HS: STEM its
// name without folder and extension, each character a capital A-Z (accents dropped),
// a digit, '-' or '_'; HASH eight hex digits of the chosen list's title and choices.
// The dot before the hash keeps it apart from every built-in list's table, and two
// lists of one file name apart from each other.
std::string highScoreFileOf(std::string_view nameOrFile);

// The lines --atlases prints: each built-in list's name, title and size.
std::string builtInAtlasList();

} // namespace topoquiz
