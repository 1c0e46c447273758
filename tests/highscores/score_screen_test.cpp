// The high-score screen: which scores enter, the exchange sort, the screen, the names
// typed for new entries, storing and the final wait.
#include "sim/fixture.h"

#include "console/console.h"
#include "console/cp437.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/posixfile.h"
#include "highscores/score_screen.h"
#include "places/places.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "support/score_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace topoquiz {

namespace {

// A dump holds UTF-8 text, so the character is appended 42 times as a string: it takes three bytes
// and could not be repeated with the char constructor of std::string. 42 is the width of the
// frame, columns 20 to 61.
const std::string shade42 = [] {
    std::string row;
    for (int k = 1; k <= 42; ++k) row += "░";
    return row;
}();

// Entries 1-10 as "A100 B90 ...": the name without its padding ("-" when empty).
std::string tableText() {
    std::string text;
    for (int n = 1; n <= highScoreCount; ++n) {
        // Trimmed in a copy, so that a test can still check the padding in the table itself
        // afterwards.
        std::string name = highScoreTable[n].entryName;
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
        text += (n > 1 ? " " : "") + (name.empty() ? "-" : name) +
                std::to_string(highScoreTable[n].entryScore);
    }
    return text;
}

// A100 B90 ... J10.
void fillTensTable() {
    // The scores run from 110 - 10 = 100 for entry 1 to 110 - 100 = 10 for entry 10, so a new
    // score has to be at least 11 to enter.
    for (int n = 1; n <= highScoreCount; ++n)
        highScoreTable[n] = {std::string(1, char('A' + n - 1)), 110 - 10 * n};
}

// Row r of a screenDump without the "|" that ends it.
std::string dumpRow(const std::string& dump, int row) {
    std::istringstream lines(dump);
    std::string line;
    // Rows count from 1, as on the screen: row 1 takes one getline, and the last line read is the
    // one returned.
    for (int k = 1; k <= row; ++k) std::getline(lines, line);
    return line.substr(0, line.size() - 1);
}

// The three tests below read fixed columns exactly as wide as the text: 30 to 50 are the 21
// characters of this line. A text that moves on the screen must move here too, or the simulated
// player stops answering.
bool finalWaitShown() { return screenText(25, 30, 50) == "Druk op de spatiebalk"; }
bool namePromptShown() {
    // The text alone is not enough: the prompt counts as waiting for input once the cursor is
    // visible as well.
    return screenText(25, 30, 44) == "Voer uw naam in" && screenModel().cursorVisible;
}
bool trapMessageShown() {
    return screenText(22, 21, 60) == "HIGH-SCORES KUNNEN NIET BEHANDELD WORDEN" &&
           screenText(23, 26, 55) == "DRUK OP EEN WILLEKEURIGE TOETS";
}

// Plays the players' part on the high-score screen: types the planned names at the
// prompts, closes the disk message with "X" and ends the final wait with endKey.
struct HighScorePlayer {
    std::vector<std::string> names; // typed as they are, then Enter
    std::string endKey = keys::space;
    std::vector<std::string> waitKeys; // pressed during the final wait, before endKey

    // Entry n stands on row 11 + n, so a prompt for entry 1 is noted as 12 and one for entry 10 as
    // 21. The size of the list is the number of prompts seen.
    std::vector<int> promptRows;
    std::string frameAtPrompt; // foregrounds of row 8, columns 20-61, while a name is typed
    std::string finalWaitScreen;
    std::string finalWaitColours[screenRows + 1]; // foregroundRow of every row
    bool sawTrapMessage = false;
    bool sawFinalWait = false;
    bool trapAnswered = false;

    void act(SimDevice& sim) {
        // Called from the idle hook, this handles at most one situation per call, the first whose
        // text is on the screen.
        if (namePromptShown()) {
            // Taken before the row is added, so the first prompt gets names[0]. A prompt beyond
            // the planned names gets a bare Enter.
            std::size_t prompt = promptRows.size();
            promptRows.push_back(cursorRow());
            // Column 20 is index 19 in the string, and 42 characters reach to column 61. A later
            // prompt overwrites the value of an earlier one.
            frameAtPrompt = foregroundRow(8).substr(19, 42);
            if (prompt < names.size()) sim.type(names[prompt]);
            sim.press(keys::enter);
        } else if (trapMessageShown() && !trapAnswered) {
            sawTrapMessage = trapAnswered = true;
            sim.press("X", 0.5);
        } else if (finalWaitShown() && !sawFinalWait) {
            // Set at the first idle moment of the wait, so the snapshot and colours below are
            // taken once and later twinkling can be compared with them, and the keys are not sent
            // again.
            sawFinalWait = true;
            finalWaitScreen = screenDump();
            // Filled from index 1 to match the screen rows; element 0 stays empty.
            for (int row = 1; row <= screenRows; ++row) finalWaitColours[row] = foregroundRow(row);
            for (const std::string& key : waitKeys) sim.press(key, 0.2);
            sim.press(endKey, 0.5);
        }
    }
};

class HighScoreTableTest : public SimTest {
  protected:
    HighScorePlayer player;
    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 3600;
        installFileErrorTrap();
        // The hook reaches the player through this, so a test may assign a fresh HighScorePlayer
        // between cases without setting the hook again.
        sim.onIdle = [this](SimDevice& device) { player.act(device); };
    }
};

// The expected orders come from comparing an entry with those after it and swapping on a strictly
// higher score. With N90, N swaps with D80, D then swaps with E50, and E lands at the end behind
// F50. E passes G40 next, which gives F50 E50 G40. A stable sort would keep E before F and fail
// here.
TEST_F(HighScoreTableTest, ExchangeSortDecidesTies) {
    const std::pair<int, std::string> cases[] = {
        {90, "A100 B90 C90 N90 D80 F50 E50 G40 H30 I20"},
        {100, "A100 N100 C90 B90 D80 F50 E50 G40 H30 I20"},
    };
    // Element 0 is filler, so that the index equals the entry number.
    const int scores[] = {0, 100, 90, 90, 80, 50, 50, 40, 30, 20, 10};
    for (const auto& [newScore, expected] : cases) {
        for (int n = 1; n <= highScoreCount; ++n)
            highScoreTable[n] = {std::string(1, char('A' + n - 1)), scores[n]};
        // The new score takes the place of J in entry 10, the entry that a new score overwrites,
        // before the sort moves it up.
        highScoreTable[10] = {"N", newScore};
        sortHighScores();
        EXPECT_EQ(tableText(), expected) << "N with " << newScore;
    }
}

TEST_F(HighScoreTableTest, ScoresEnterOnlyWhenTheyBeatEntryTen) {
    struct Case {
        const char* what;
        bool tens; // the table A100 ... J10, otherwise a table of zeros
        int playerCount, score1, score2;
        std::string table;
        std::vector<int> promptRows;
    };
    // Entry 10 is compared anew for the second player. In the fourth case 15 replaces J10, and 12
    // then fails against 15, so one prompt appears. In the last case 60 enters before 70, but
    // prompts follow the sorted table: X goes to 70 on row 12 and Y to 60 on row 13.
    const Case cases[] = {
        {"equal to entry 10", true, 1, 10, 0, "A100 B90 C80 D70 E60 F50 G40 H30 I20 J10", {}},
        {"one more than entry 10",
         true,
         1,
         11,
         0,
         "A100 B90 C80 D70 E60 F50 G40 H30 I20 X11",
         {21}},
        {"zero into zeros", false, 1, 0, 0, "-0 -0 -0 -0 -0 -0 -0 -0 -0 -0", {}},
        {"player 1 pushes out entry 10 first",
         true,
         2,
         15,
         12,
         "A100 B90 C80 D70 E60 F50 G40 H30 I20 X15",
         {21}},
        {"one player of two", true, 2, 0, 35, "A100 B90 C80 D70 E60 F50 G40 X35 H30 I20", {19}},
        {"both into zeros, top first",
         false,
         2,
         60,
         70,
         "X70 Y60 -0 -0 -0 -0 -0 -0 -0 -0",
         {12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTerminal();
        resetHighScores();
        installFileErrorTrap();
        if (c.tens) fillTensTable();
        playerCount = c.playerCount;
        players[1].score = c.score1;
        players[2].score = c.score2;
        player = HighScorePlayer{};
        // Two names are ready in all cases; a Y in the table shows that a second prompt came.
        player.names = {"X", "Y"};

        recordHighScores();
        EXPECT_EQ(tableText(), c.table);
        EXPECT_EQ(player.promptRows, c.promptRows);
        EXPECT_TRUE(player.sawFinalWait);
        // Stored as shown, the whole table every time.
        std::string stored;
        for (int n = 1; n <= highScoreCount; ++n)
            stored += record(highScoreTable[n].entryName, highScoreTable[n].entryScore);
        EXPECT_EQ(fileBytes(), stored);
    }
}

TEST_F(HighScoreTableTest, StoredPlaceholderNameTakesAPromptAndIsNotShown) {
    fillTensTable();
    // Twelve letters of placeholder and three more: a name that merely begins with the placeholder
    // is prompted for too. The entry keeps its score of 80.
    highScoreTable[3].entryName = "ZRMTIJDELIJKxyz";
    highScoreTable[5].entryName = "ZRMTIJDELIJK";
    playerCount = 1;
    player.names = {"NIEUW"};

    recordHighScores();
    EXPECT_EQ(player.promptRows, std::vector<int>{14}); // only the first of playerCount
    EXPECT_EQ(tableText(), "A100 B90 NIEUW80 D70 ZRMTIJDELIJK60 F50 G40 H30 I20 J10");
    // Entry 5 is on row 16. Its name columns are blank on the screen, while the table and the file
    // still hold the placeholder.
    EXPECT_EQ(screenText(16, 25, 56), " 5." + std::string(22, ' ') + "     60");
    EXPECT_EQ(fileBytes().substr(4 * recordBytes, recordBytes), record("ZRMTIJDELIJK", 60));
}

TEST_F(HighScoreTableTest, ScreenLayoutWhileANameIsTypedAndDuringTheFinalWait) {
    fillTensTable();
    // The table holds one byte per character in code page 437, while the dump is UTF-8; the
    // accents check the conversion on row 12 below.
    highScoreTable[1].entryName = cp437("Jérôme Dupont");
    playerCount = 1;
    players[1].score = 12;
    player.names = {"ANNA"};

    recordHighScores();
    // While the name was typed the frame stood still.
    EXPECT_EQ(player.frameAtPrompt, std::string(42, 'f'));
    EXPECT_EQ(player.promptRows, std::vector<int>{21});

    // Reads the snapshot from the start of the final wait, not the screen as it is after
    // recordHighScores returns.
    auto rowOf = [&](int row) { return dumpRow(player.finalWaitScreen, row); };
    const std::string side = "░░░";
    // A row adds up to 80 columns: 19 of margin, 3 of frame, 36 inside, 3 of frame and 19 of
    // margin. The text rows below must fill those 36, as in 7 + 13 + 11 + 5 for entry 1.
    const std::string margin(19, ' ');
    EXPECT_TRUE(rowOf(2).starts_with("█▒     Reykjavik"));
    EXPECT_EQ(rowOf(7), std::string(80, ' '));
    EXPECT_EQ(rowOf(8), margin + shade42 + margin);
    EXPECT_EQ(rowOf(9), margin + side + std::string(36, ' ') + side + margin);
    EXPECT_EQ(rowOf(10),
              margin + side + "       HOOGSTE SCORES" + std::string(15, ' ') + side + margin);
    EXPECT_EQ(rowOf(11), margin + side + std::string(36, ' ') + side + margin);
    EXPECT_EQ(rowOf(12), margin + side + "   1.  Jérôme Dupont" + std::string(11, ' ') + "100  " +
                             side + margin);
    EXPECT_EQ(rowOf(21),
              margin + side + "  10.  ANNA" + std::string(21, ' ') + "12  " + side + margin);
    EXPECT_EQ(rowOf(22), margin + side + std::string(36, ' ') + side + margin);
    EXPECT_EQ(rowOf(23), margin + shade42 + margin);
    EXPECT_EQ(rowOf(24), std::string(80, ' '));
    EXPECT_EQ(rowOf(25), std::string(29, ' ') + "Druk op de spatiebalk" + std::string(30, ' '));
}

TEST_F(HighScoreTableTest, FinalWaitTwinklesRefusesOtherKeysAndEndsOnSpaceOrEsc) {
    for (const std::string& endKey : {keys::space, keys::escape}) {
        SCOPED_TRACE(endKey == keys::space ? "space" : "Esc");
        resetTerminal();
        resetHighScores();
        installFileErrorTrap();
        // Tones of the previous pass would otherwise be counted among the refusals.
        sim.tones.clear();
        fillTensTable();
        playerCount = 1;
        player = HighScorePlayer{};
        player.endKey = endKey;
        player.waitKeys = {"a", keys::left};

        recordHighScores();
        EXPECT_TRUE(player.sawFinalWait);
        EXPECT_FALSE(quitRequested);
        EXPECT_FALSE(exitRequested);
        int refusals = 0;
        // The comparison adds 1 for a tone of 200 Hz, the refusal sound; the two keys in waitKeys
        // should give one each.
        for (const SimTone& tone : sim.tones) refusals += tone.frequencyHz == 200;
        EXPECT_EQ(refusals, 2);

        // The frame twinkled in other colours; the table inside it did not change.
        int recoloured = 0;
        for (int row = 8; row <= 23; ++row) {
            for (int column = 20; column <= 61; ++column) {
                // The frame is rows 8 and 23 in full, and three columns on either side of the rows
                // between.
                bool frame = row == 8 || row == 23 || column <= 22 || column >= 59;
                if (frame) {
                    // 176 is the code of ░ in code page 437: twinkling may change the colour of a
                    // cell but not its character.
                    EXPECT_EQ(charAt(row, column), 176);
                    // The low four bits are the foreground. The frame starts in 15, the 'f' of
                    // foregroundRow.
                    recoloured += (attributeAt(row, column) & 15) != 15;
                } else {
                    EXPECT_EQ(foregroundRow(row)[column - 1],
                              player.finalWaitColours[row][column - 1])
                        << row << "," << column;
                }
            }
        }
        EXPECT_GT(recoloured, 0);
    }
}

TEST_F(HighScoreTableTest, EmptyOrAbandonedNamesAreStoredAsSpaces) {
    playerCount = 2;
    players[1].score = 60;
    players[2].score = 70;
    // The 70 of player 2 sorts above the 60, so the empty name belongs to 70 on row 12 and the
    // abandoned one to 60 on row 13.
    player.names = {"", keys::escape + "ABC"}; // Enter at once; Esc (what follows is dropped)

    recordHighScores();
    EXPECT_EQ(player.promptRows, (std::vector<int>{12, 13}));
    // The two names differ in memory, empty against fifteen spaces, but give the same bytes in the
    // file and the same blank columns on the screen.
    EXPECT_EQ(highScoreTable[1].entryName, "");
    EXPECT_EQ(highScoreTable[2].entryName, std::string(15, ' '));
    EXPECT_EQ(fileBytes().substr(0, 2 * recordBytes), record("", 70) + record("", 60));
    EXPECT_EQ(screenText(12, 30, 44), std::string(15, ' '));
    EXPECT_EQ(screenText(13, 30, 44), std::string(15, ' '));
}

TEST_F(HighScoreTableTest, FailedSaveEndsTheScreenOnlyWhenTheOpenRaisedTheMessage) {
    struct Case {
        const char* what;
        FileStep step;
        int osError;
        bool message, finalWait;
    };
    // A refused open for lack of rights passes silently, and a failed write shows the message but
    // still reaches the final wait. A full disk at the open shows the message and leaves the
    // screen without that wait.
    const Case cases[] = {
        {"read-only file", FileStep::openReadWrite, EACCES, false, true},
        {"write fails with a media error", FileStep::write, EIO, true, true},
        {"open fails on a full disk", FileStep::openReadWrite, ENOSPC, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTerminal();
        resetHighScores();
        installFileErrorTrap();
        // Creates an empty file, so that the check of fileBytes below shows that nothing was
        // written to it.
        std::ofstream(highScoreFileName, std::ios::binary) << "";
        playerCount = 1;
        players[1].score = 50;
        player = HighScorePlayer{};
        player.names = {"ANNA"};
        failFileStep(c.step, c.osError);

        recordHighScores();
        EXPECT_EQ(player.promptRows, std::vector<int>{12});
        EXPECT_EQ(utf8(highScoreTable[1].entryName), "ANNA"); // kept for the rest of the run
        EXPECT_EQ(player.sawTrapMessage, c.message);
        EXPECT_EQ(highScoreFileFailed, c.message);
        EXPECT_EQ(player.sawFinalWait, c.finalWait);
        EXPECT_EQ(fileBytes(), "");
        if (!c.finalWait) {
            EXPECT_EQ(readKey(), "X"); // the key that closed the message waits for the title
            EXPECT_EQ(screenText(25, 1, 80), std::string(80, ' '));
        }
    }
}

// A whole run: a game of one player ends with 20 points, the score enters, a name is
// typed, the file holds it, and after the space bar the title screen follows.
TEST_F(HighScoreTableTest, WholeRunStoresTheNameOfANewEntry) {
    {
        // The inner block closes the file, and so flushes it, before the program runs.
        std::ofstream file(highScoreFileName, std::ios::binary);
        // Scores 14 down to 5, so that 20 points go straight to the top.
        for (int n = 1; n <= highScoreCount; ++n) file << record("OUD", 15 - n);
    }
    int questions = 0;
    bool nameTyped = false, spacePressed = false, titleAfterHighScores = false;
    short lastPlace = -1;
    double lastPress = -10;
    std::string lastScreen;
    // Replaces the hook from SetUp: here the whole program is played, not just the high-score
    // screen.
    sim.onIdle = [&](SimDevice& device) {
        auto pressFor = [&](const std::string& screen, const std::string& key) {
            // A key that came while the screen was still emptying the keyboard is
            // lost: press again if the screen still stands a while later.
            if (screen != lastScreen || device.time - lastPress > 1.5) {
                device.press(key, 0.1);
                lastPress = device.time;
                lastScreen = screen;
            }
        };
        if (screenText(25, 34, 46) == "[Esc] = Einde") {
            // The title appears twice. Before the space bar has ended the final wait it starts the
            // game; after that it proves the return to the title, and Esc ends the program.
            titleAfterHighScores = spacePressed;
            pressFor("title", spacePressed ? keys::escape : keys::space);
        } else if (screenText(16, 29, 53) == "Wilt U instrukties? (J/N)") {
            pressFor("instructions", "N");
        } else if (screenText(24, 30, 52) == "Kies het aantal spelers") {
            pressFor("menu", "1");
        } else if (screenText(14, 36, 41) == "SPELER") {
            pressFor("announce", keys::space);
        } else if (namePromptShown()) {
            // The flag keeps the name from being typed again if the prompt is still up at the next
            // idle moment.
            if (!nameTyped) device.type("ANNA\r");
            nameTyped = true;
        } else if (finalWaitShown()) {
            if (!spacePressed) device.press(keys::space, 0.2);
            // The cursor position identifies the picker, and a changed recentPlaces[20] marks a
            // new question, so one question gets one answer.
            spacePressed = true;
        } else if (screenModel().cursorVisible && cursorRow() == 14 && cursorColumn() == 24 &&
                   recentPlaces[20] != lastPlace) {
            // The picker waits: two right answers, then three wrong ones.
            lastScreen = "picker";
            lastPlace = recentPlaces[20];
            char right = countryLetter(placeTable[lastPlace].placeCountry);
            // Any letter but the right one will do: A, or B when A is right.
            char wrong = right == 'A' ? 'B' : 'A';
            device.press(std::string(1, ++questions <= 2 ? right : wrong));
        }
    };

    runProgram();
    EXPECT_EQ(questions, 5);
    EXPECT_TRUE(nameTyped);
    EXPECT_TRUE(titleAfterHighScores);
    EXPECT_TRUE(exitRequested);
    const std::string stored = fileBytes();
    // Ten records of 19 bytes: 15 for the name and 4 for the score.
    ASSERT_EQ(stored.size(), 190u);
    EXPECT_EQ(stored.substr(0, recordBytes), record("ANNA", 20));
    // The last record starts after nine others. Old entry 9 had 15 - 9 = 6 points; the entry with
    // 5 has dropped out.
    EXPECT_EQ(stored.substr(9 * recordBytes), record("OUD", 6)); // the old entry 9 moved down
}

} // namespace

} // namespace topoquiz
