/*
 * Repoints highScoreFileName at a copy kept here, so the caller's string may go.
 */
#include "highscores/list_file.h"

#include "highscores/file.h"

namespace topoquiz {

namespace {

std::string chosenName;

} // namespace

void useHighScoreFile(const std::string& name) {
    chosenName = name;
    highScoreFileName = chosenName.c_str();
}

} // namespace topoquiz
