// --atlas and --atlases: choosing the place list before the screen opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace topoquiz {

// Makes the built-in list of that name, or else the list in that file, the one the game
// plays. Returns what is wrong ("file:line: ..." for each fault of the file), or nothing
// when the list is chosen.
std::vector<std::string> chooseAtlasOption(std::string_view nameOrFile);

// The high-score file of a list: TOPOQUIZ.HS for the classic one, else TOPOQUIZ-NAME.HS
// beside it, NAME the built-in name or the file's name without folder and extension, in
// capitals and filename-safe characters only.
std::string highScoreFileOf(std::string_view nameOrFile);

// The list's name as the test results give it: "klassiek" for the classic one, a
// built-in list's name, or a file's name without folder and extension.
std::string listNameOf(std::string_view nameOrFile);

// The lines --atlases prints: each built-in list's name, title and size.
std::string builtInAtlasList();

} // namespace topoquiz
