// The fixture of every test on the simulated device: fresh program-wide state, the
// simulated device in place, and the screen readable as text.
#pragma once

#include "sim/sim_device.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace topoquiz {

// Row r (1-25) of the screen model as UTF-8 text, 80 characters.
std::string screenRow(int row);
// Columns first..last of a row as UTF-8 text.
std::string screenText(int row, int first, int last);
// Row r as one hexadecimal digit per cell: the foreground (0-f) ...
std::string foregroundRow(int row);
// ... and the background (0-7), with blinking cells shown as their background + 8.
std::string backgroundRow(int row);
// The whole screen as 25 lines of text, for failure messages.
std::string screenDump();
// A text repeated count times, and a run of spaces: the rows the tests expect.
std::string repeat(const std::string& text, int count);
inline std::string spaces(int count) { return std::string(count, ' '); }
// True when the text (UTF-8) stands anywhere on the screen.
bool screenShows(const std::string& text);

class SimTest : public ::testing::Test {
  protected:
    SimDevice sim;
    // Brings all program-wide state to its start values, uses sim, loads the country
    // names and the place table (without drawing), and keeps the high-score file away
    // from the disk.
    void SetUp() override;
    void TearDown() override;
};

} // namespace topoquiz
