/*
 * Edits a string in memory and redraws all of it in the field before each key, so the editing
 * branches change only the text, the position and two flags, and the next pass shows the result.
 * The position counts from 1 and may stand one past the last character, where typing appends. Only
 * Enter and Esc end the loop.
 */
#include "highscores/editor.h"

#include "console/console.h"

#include <algorithm>

namespace topoquiz {

std::string editLine(int maxLength, const std::string& initialText) {
    const int fieldRow = cursorRow();
    const int fieldColumn = cursorColumn();
    std::string text = initialText;
    // Keys typed before the field was ready are dropped, or they would edit the text or end the
    // input at once.
    while (!readKey().empty()) {
    }
    // "ABC" in a field of 5 starts at position 4; a full field starts at 6, where typing adds
    // nothing.
    int position = std::min(static_cast<int>(text.size()) + 1, maxLength + 1);
    moveCursor(fieldRow, fieldColumn, false);
    writeText(std::string(maxLength, ' '));

    bool blankPastEnd = false;
    for (;;) {
        int length = static_cast<int>(text.size());
        if (blankPastEnd) {
            // A removed character's last copy still stands just past the end.
            moveCursor(fieldRow, fieldColumn + length, false);
            writeText(" ");
        }
        moveCursor(fieldRow, fieldColumn, false);
        writeText(text);
        moveCursor(fieldRow, fieldColumn + position - 1, true);

        std::string key;
        while (key.empty()) key = readKey();
        blankPastEnd = false;

        bool typeSpace = false;
        if (key == keys::enter) {
            moveCursor(fieldRow, fieldColumn, false);
            return text;
        } else if (key == keys::escape) {
            return std::string(maxLength, ' ');
        } else if (key == keys::left) {
            if (position > 1) --position;
        } else if (key == keys::right) {
            // Past the text there is nothing to step over, so the key types a space and the text
            // never has a gap.
            if (position <= length)
                ++position;
            else
                typeSpace = true;
        } else if (key == keys::home) {
            position = 1;
        } else if (key == keys::end) {
            position = length + 1;
        } else if (key == keys::backspace) {
            blankPastEnd = true;
            if (length > 0 && position > 1) {
                // The character left of the cursor has index position - 2: at position 3, "ABC"
                // becomes "AC".
                text.erase(position - 2, 1);
                --position;
            }
        } else if (key == keys::del) {
            blankPastEnd = position <= maxLength;
            if (position <= maxLength && position <= length) text.erase(position - 1, 1);
        } else if (key == keys::insert) {
            if (position == 1 || position <= length) {
                // The cursor stays on the new space; a full text loses its last character.
                text.insert(position - 1, 1, ' ');
                if (static_cast<int>(text.size()) > maxLength) text.resize(maxLength);
            }
        }

        // Typing always overwrites; the text grows only at its end.
        bool character = key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32;
        // The cast above lets codes from 128 up count as characters where char is signed.
        if ((character || typeSpace) && position <= maxLength) {
            char typed = typeSpace ? ' ' : key[0];
            if (position == length + 1)
                text += typed;
            else
                text[position - 1] = typed;
            ++position;
        }
    }
}

} // namespace topoquiz
