// The instructions' lines that the learning options make untrue, said for them.
#pragma once

#include <string>

namespace topoquiz {

// The line for this row of the instructions page, or "" where the classic line holds.
std::string learningInstructionLine(int row);

} // namespace topoquiz
