// TOPOQUIZ.HS in the tests' hands: records made byte by byte, the file written and read.
// Only the header's constants come from the game, so the tests of the real program
// link this without the game.
#pragma once

#include "highscores/file.h"

#include <cstdint>
#include <string>

namespace topoquiz {

// One record: the name cut or padded with spaces to 15 bytes, then the score's low 32
// bits in four bytes, least significant first.
std::string record(const std::string& name, std::int64_t score);

// Ten records A..J with scores 100, 90, ..., 10.
std::string sampleTable();

// A file written or read whole; a missing file reads as no bytes.
void writeFileBytes(const std::string& path, const std::string& bytes);
std::string fileBytes(const std::string& path);

// The game's high-score file in the current directory.
inline void writeFileBytes(const std::string& bytes) { writeFileBytes(highScoreFileName, bytes); }
inline std::string fileBytes() { return fileBytes(highScoreFileName); }

} // namespace topoquiz
