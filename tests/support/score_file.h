// TOPOQUIZ.HS in the tests' hands: records made byte by byte, the file written and read.
#pragma once

#include <cstdint>
#include <string>

namespace topoquiz {

// One record: the name cut or padded with spaces to 15 bytes, then the score's low 32
// bits in four bytes, least significant first.
std::string record(const std::string& name, std::int64_t score);

// Ten records A..J with scores 100, 90, ..., 10.
std::string sampleTable();

// The file in the current directory, written or read whole.
void writeFileBytes(const std::string& bytes);
std::string fileBytes();

} // namespace topoquiz
