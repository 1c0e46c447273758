/*
 * Implements the test fixture and the functions that read the screen model back as text. Rows and
 * columns count from 1, and the readers work on the program-wide screen, so they show what was
 * drawn whether or not it has been presented to the device. SetUp gives each test its own working
 * directory and a fresh program state, and TearDown undoes the directory.
 */
#include "sim/fixture.h"

#include "console/console.h"
#include "console/cp437.h"
#include "game/startup.h"
#include "places/places.h"

#include <filesystem>
#include <random>
#include <unistd.h>

namespace topoquiz {

namespace {

std::filesystem::path startDirectory;
std::filesystem::path testDirectory;

const char hexDigits[] = "0123456789abcdef";

} // namespace

std::string screenText(int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column)
        text += static_cast<char>(charAt(row, column));
    // Converted after the cells are gathered, so a row of 80 cells can be longer than 80 bytes.
    return utf8(text);
}

std::string screenRow(int row) { return screenText(row, 1, screenColumns); }

std::string foregroundRow(int row) {
    std::string digits;
    for (int column = 1; column <= screenColumns; ++column)
        digits += hexDigits[attributeAt(row, column) & 15];
    return digits;
}

std::string backgroundRow(int row) {
    std::string digits;
    for (int column = 1; column <= screenColumns; ++column) {
        int attribute = attributeAt(row, column);
        // Bits 4 to 6 are the background and bit 7 is blinking: attribute 0x9E gives 1 + 8 = 9
        // here and e in foregroundRow.
        digits += hexDigits[((attribute >> 4) & 7) + ((attribute & 0x80) ? 8 : 0)];
    }
    return digits;
}

std::string screenDump() {
    std::string dump;
    for (int row = 1; row <= screenRows; ++row) dump += screenRow(row) + "|\n";
    return dump;
}

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += text;
    return out;
}

bool screenShows(const std::string& text) {
    for (int row = 1; row <= screenRows; ++row)
        if (screenRow(row).find(text) != std::string::npos) return true;
    return false;
}

void SimTest::SetUp() {
    startDirectory = std::filesystem::current_path();
    std::random_device seed;
    // The process number and a random number keep test runs at the same moment out of each other's
    // directory.
    testDirectory = std::filesystem::temp_directory_path() /
                    ("topoquiz-test-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(testDirectory);
    std::filesystem::current_path(testDirectory);

    useDevice(sim);
    resetProgram();
    storeCountryNames();
    loadPlaces();
}

void SimTest::TearDown() {
    // Leaves the directory before removing it. The error code keeps a failed removal from throwing
    // and failing the test.
    std::filesystem::current_path(startDirectory);
    std::error_code ignored;
    std::filesystem::remove_all(testDirectory, ignored);
}

} // namespace topoquiz
