// The name editor: key sequences and the text, edit position and field they leave.
#include "sim/fixture.h"

#include "console/console.h"
#include "console/cp437.h"
#include "highscores/editor.h"

#include <vector>

namespace topoquiz {

namespace {

// Splits by bytes, which suits ASCII only: a UTF-8 "é" would become two keys. The code page 437
// case therefore builds its keys with cp437 instead.
std::vector<std::string> letters(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.push_back(std::string(1, c));
    return keys;
}

// Lets a case be written as typed letters followed by special keys. The left list is taken by
// value, so it can be extended and returned without changing the caller's list.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of the table: the keys to send, and what must stand on the screen just before Enter and
// come back after it.
struct EditorCase {
    const char* what;
    std::vector<std::string> keys;
    std::string text;  // returned at the Enter that follows the keys (UTF-8)
    int cursorColumn;  // where the cursor waits after the keys; the field starts at 30
    std::string cells; // columns 30-45: the field and the cell just past it (UTF-8)
};

using K = std::vector<std::string>;
// These two must stay above the table: objects in one file are initialised from top to bottom, and
// the table copies their contents.
const std::string fifteen = "ABCDEFGHIJKLMNO";
const std::string blank16(16, ' ');

// The cursor column is 30 plus the edit position, so "AB" and Right give 33: two letters and the
// space that Right added. Each cells string is 16 long, one more than the field, to catch writing
// past its end. For Insert in a full text, Home and Right lead to column 31, the space goes in
// before B, and O drops off the end.
const EditorCase editorCases[] = {
    {"Enter at once", {}, "", 30, blank16},
    {"four letters", letters("ANNA"), "ANNA", 34, "ANNA" + std::string(12, ' ')},
    {"the sixteenth letter is ignored", letters(fifteen + "P"), fifteen, 45, fifteen + " "},
    {"Right at the end types a space", letters("AB") + K{keys::right}, "AB ", 33,
     "AB" + std::string(14, ' ')},
    {"Right on the last of fifteen passes the field, then stops",
     letters(fifteen) + K{keys::left, keys::right, keys::right}, fifteen, 45, fifteen + " "},
    {"Insert on an empty field", {keys::insert}, " ", 30, blank16},
    {"Insert in a full text loses the last character",
     letters(fifteen) + K{keys::home, keys::right, keys::insert}, "A BCDEFGHIJKLMN", 31,
     "A BCDEFGHIJKLMN "},
    {"Insert at the end of a text does nothing", letters("AB") + K{keys::insert}, "AB", 32,
     "AB" + std::string(14, ' ')},
    {"Home then a letter overwrites", letters("ABC") + K{keys::home, "X"}, "XBC", 31,
     "XBC" + std::string(13, ' ')},
    {"typing in the middle overwrites", letters("ABCD") + K{keys::home, keys::right, "X", "Y"},
     "AXYD", 33, "AXYD" + std::string(12, ' ')},
    {"Left and End", letters("ABC") + K{keys::left, keys::left, keys::end}, "ABC", 33,
     "ABC" + std::string(13, ' ')},
    {"Backspace at the start changes nothing", letters("AB") + K{keys::home, keys::backspace}, "AB",
     30, "AB" + std::string(14, ' ')},
    {"Backspace removes the character before",
     letters("ABCD") + K{keys::home, keys::right, keys::backspace}, "BCD", 30,
     "BCD" + std::string(13, ' ')},
    {"Backspace at the end of fifteen", letters(fifteen) + K{keys::backspace}, "ABCDEFGHIJKLMN", 44,
     "ABCDEFGHIJKLMN  "},
    {"Delete removes the character at the position",
     letters("ABCD") + K{keys::home, keys::right, keys::del}, "ACD", 31,
     "ACD" + std::string(13, ' ')},
    {"Delete at the end changes nothing", letters("AB") + K{keys::del}, "AB", 32,
     "AB" + std::string(14, ' ')},
    {"Delete on an empty text", {keys::del}, "", 30, blank16},
    {"Delete on the first of fifteen", letters(fifteen) + K{keys::home, keys::del},
     "BCDEFGHIJKLMNO", 30, "BCDEFGHIJKLMNO  "},
    {"Tab, Up, Down and F1 are ignored",
     letters("AB") + K{"\t", keys::up, keys::down, keys::functionKey(1)}, "AB", 32,
     "AB" + std::string(14, ' ')},
    {"a code page 437 letter is a letter",
     {cp437("é"), cp437("ü")},
     "éü",
     32,
     "éü" + std::string(14, ' ')},
};

// Keys a millisecond apart, as typed: more than the keyboard's fifteen at once would be
// lost. Returns the moment of the last.
double typeApart(SimDevice& device, const std::vector<std::string>& keys) {
    // The delay grows before each press, so four keys arrive 1, 2, 3 and 4 ms from now. With no
    // keys the current time is returned.
    double delay = 0;
    for (const std::string& key : keys) device.press(key, delay += 0.001);
    return device.time + delay;
}

class NameEditorTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        // The tests pass simulated time while waiting for keys, so the watchdog gets a wide limit.
        sim.watchdog = 3600;
        setColour(15, 0);
        moveCursor(12, 30, false);
    }
};

TEST_F(NameEditorTest, KeySequencesLeaveTheirTextPositionAndField) {
    for (const EditorCase& c : editorCases) {
        SCOPED_TRACE(c.what);
        // The terminal reset also undoes what SetUp prepared, so colour and cursor are set again
        // for each case.
        resetTerminal();
        setColour(15, 0);
        moveCursor(12, 30, false);
        // Column 0 lies outside the field, so a hook that never got as far as looking fails the
        // check below.
        int seenColumn = 0;
        bool seenVisible = false;
        std::string seenCells;
        int phase = 0;
        double typed = 0;
        // The hook works in two steps: it sends the keys once the cursor shows, and when they have
        // been handled it notes the screen and presses Enter. Keys sent before the cursor shows
        // would be thrown away with the old ones.
        sim.onIdle = [&](SimDevice& device) {
            if (!screenModel().cursorVisible) return; // still emptying the keyboard
            if (phase == 0) {
                typed = typeApart(device, c.keys);
                phase = 1;
            } else if (phase == 1 && device.time > typed) {
                // Noted before Enter is pressed, because Enter hides the cursor and moves it back
                // to column 30.
                seenColumn = cursorColumn();
                seenVisible = screenModel().cursorVisible;
                seenCells = screenText(12, 30, 45);
                device.press(keys::enter);
                phase = 2;
            }
        };
        // Blocks until the hook has pressed Enter, so everything the hook notes is filled in when
        // this returns.
        std::string result = editLine(15, "");
        EXPECT_EQ(utf8(result), c.text);
        EXPECT_EQ(seenColumn, c.cursorColumn);
        EXPECT_TRUE(seenVisible);
        EXPECT_EQ(cursorRow(), 12);
        EXPECT_EQ(seenCells, c.cells);
        // After Enter the cursor is hidden at the start of the field.
        EXPECT_EQ(cursorColumn(), 30);
        EXPECT_FALSE(screenModel().cursorVisible);
    }
}

// With a full text the cell just past the end of the text is the one just past the
// field: Backspace blanks it even when it removes nothing, Delete past the field does not.
TEST_F(NameEditorTest, CellPastAFullFieldIsBlankedOnlyByBackspaceOrDeleteInTheField) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string text;
        std::string cells; // columns 30-45 at the Enter that follows the keys
    };
    // The cell blanked is the one at column 30 plus the length of the text after the key.
    // Backspace at the start leaves 15 letters and blanks column 45, where the X stands; Backspace
    // at the end leaves 14 and blanks column 44, so the X survives.
    const Case cases[] = {
        {"Backspace at the start of fifteen", letters(fifteen) + K{keys::home, keys::backspace},
         fifteen, fifteen + " "},
        {"Delete just past fifteen", letters(fifteen) + K{keys::del}, fifteen, fifteen + "X"},
        {"Backspace at the end of fifteen blanks only the freed cell",
         letters(fifteen) + K{keys::backspace}, "ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTerminal();
        setColour(15, 0);
        moveCursor(12, 45, false);
        // A marker in the cell just past the field, which shows whether the editor touched it.
        writeText("X");
        moveCursor(12, 30, false);
        std::string seenCells;
        int phase = 0;
        double typed = 0;
        sim.onIdle = [&](SimDevice& device) {
            if (!screenModel().cursorVisible) return;
            if (phase == 0) {
                typed = typeApart(device, c.keys);
                phase = 1;
            } else if (phase == 1 && device.time > typed) {
                seenCells = screenText(12, 30, 45);
                device.press(keys::enter);
                phase = 2;
            }
        };
        EXPECT_EQ(editLine(15, ""), c.text);
        EXPECT_EQ(seenCells, c.cells);
    }
}

// Esc ends the editor by itself, without Enter, and the result is a full field of spaces, not an
// empty string. A caller can thus tell it from Enter on an empty field.
TEST_F(NameEditorTest, EscGivesFifteenSpacesWhateverWasTyped) {
    sim.onIdle = [pressed = false](SimDevice& device) mutable {
        if (!pressed && screenModel().cursorVisible) {
            // Five keys at once fit in the keyboard, so they need no spacing here.
            for (const std::string& key : letters("ANNA") + K{keys::escape}) device.press(key);
            pressed = true;
        }
    };
    EXPECT_EQ(editLine(15, ""), std::string(15, ' '));
}

// The hook types AB and Enter only after the cursor shows, so a result of "ZZAB" would mean that
// the old keys had been kept.
TEST_F(NameEditorTest, KeysTypedBeforeTheEditorAreThrownAway) {
    sim.type("ZZ");
    sim.onIdle = [pressed = false](SimDevice& device) mutable {
        if (!pressed && screenModel().cursorVisible) {
            device.type("AB\r");
            pressed = true;
        }
    };
    EXPECT_EQ(editLine(15, ""), "AB");
}

TEST_F(NameEditorTest, FieldIsClearedAndDrawnInTheCurrentColours) {
    // Eighteen letters fill columns 30 to 47, three more than the field, and are drawn before the
    // colour changes. The last three must keep both their letters and their old colour.
    writeText("XXXXXXXXXXXXXXXXXX");
    moveCursor(12, 30, false);
    setColour(14, 1);
    sim.onIdle = [pressed = false](SimDevice& device) mutable {
        if (!pressed && screenModel().cursorVisible) {
            device.type("AB\r");
            pressed = true;
        }
    };
    EXPECT_EQ(editLine(15, ""), "AB");
    EXPECT_EQ(screenText(12, 30, 47), "AB" + std::string(13, ' ') + "XXX");
    // Index 29 is column 30, since the row strings count from 0. The digits are hexadecimal
    // colours: e is 14, the colour set above, and f is 15 from SetUp.
    EXPECT_EQ(foregroundRow(12).substr(29, 18), std::string(15, 'e') + "fff");
    EXPECT_EQ(backgroundRow(12).substr(29, 15), std::string(15, '1'));
}

} // namespace

} // namespace topoquiz
