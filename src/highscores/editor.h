// The one text input of the game: a line typed into a field at the cursor.
#pragma once

#include <string>

namespace topoquiz {

// Edits a line in the maxLength cells from the cursor on. Returns the text at Enter,
// unpadded, or maxLength spaces at Esc.
std::string editLine(int maxLength, const std::string& initialText);

} // namespace topoquiz
