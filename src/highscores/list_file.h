// Which file keeps the high scores: each place list has a table of its own.
#pragma once

#include <string>

namespace topoquiz {

// From now on the table is read from and stored in this file of the current directory.
void useHighScoreFile(const std::string& name);

} // namespace topoquiz
