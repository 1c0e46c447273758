/*
 * Builds high-score records as raw bytes and moves whole files in binary mode, so that no byte is
 * translated on the way.
 */
#include "support/score_file.h"

#include <fstream>
#include <iterator>

namespace topoquiz {

std::string record(const std::string& name, std::int64_t score) {
    std::string bytes = name.substr(0, nameBytes);
    bytes.resize(nameBytes, ' ');
    // The cast wraps a negative score: -1 becomes four bytes of 0xFF.
    const auto bits = static_cast<std::uint32_t>(score);
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((bits >> (8 * k)) & 0xFF);
    return bytes;
}

std::string sampleTable() {
    std::string bytes;
    for (int n = 1; n <= highScoreCount; ++n)
        bytes += record(std::string(1, char('A' + n - 1)), 110 - 10 * n);
    return bytes;
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace topoquiz
