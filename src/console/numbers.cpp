/*
 * Produces the random sequence and writes numbers as text at the cursor.
 */
#include "console/console.h"
#include "console/internal.h"

#include <cstdint>
#include <cstring>

namespace topoquiz {

namespace {

std::uint64_t randomState = 0;

} // namespace

// Random numbers: splitmix64, 53 bits to the fraction.

void randomize(double seed) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    // The seed's bit pattern sets the whole state, so equal seeds repeat the same sequence.
    randomState = bits ^ 0x5DEECE66DULL;
}

double random() {
    std::uint64_t z = (randomState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The result is at least 0 and always below 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// Numbers.

void formatNumber(std::string_view pattern, long value) {
    // Only the pattern's length counts: "##" turns 7 into " 7", while 123 is written in full.
    std::string digits = std::to_string(value);
    if (digits.size() < pattern.size()) digits.insert(0, pattern.size() - digits.size(), ' ');
    writeText(digits);
}

std::string numberText(long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // The space holds the place of a minus sign.
    return (value < 0 ? "-" : " ") + digits;
}

void writeNumber(long value) { writeText(numberText(value) + " "); }

void internal::resetRandom() { randomState = 0; }

} // namespace topoquiz
