// The high-score file as the tests write and read it on disk.
#pragma once

#include "highscores/file.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace topoquiz::scorefile {

// One record: the name cut or padded with spaces to 15 bytes, the score little-endian.
inline std::string record(const std::string& name, std::int64_t score) {
    std::string bytes = name.substr(0, nameBytes);
    bytes.resize(nameBytes, ' ');
    const auto bits = static_cast<std::uint32_t>(score);
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((bits >> (8 * k)) & 0xFF);
    return bytes;
}

// Ten records A..J with scores 100, 90, ..., 10.
inline std::string tensTable() {
    std::string bytes;
    for (int n = 1; n <= highScoreCount; ++n)
        bytes += record(std::string(1, char('A' + n - 1)), 110 - 10 * n);
    return bytes;
}

inline void writeFileBytes(const std::string& bytes) {
    std::ofstream(highScoreFileName, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string fileBytes() {
    std::ifstream file(highScoreFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace topoquiz::scorefile
