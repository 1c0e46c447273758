// Games that share one high-score file: each save puts this run's new entries into the
// table as it stands on disk at that moment, so no game wipes what another one stored.
#include "sim/fixture.h"

#include "console/console.h"
#include "highscores/file.h"
#include "highscores/posixfile.h"
#include "highscores/score_screen.h"
#include "state/state.h"
#include "support/score_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace topoquiz {

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// A table as "A100 B90 ...": each name without its padding ("-" when blank), its score.
std::string tableText(const std::string& bytes) {
    std::string text;
    for (int n = 1; n <= highScoreCount; ++n) {
        const std::string rec = bytes.substr((n - 1) * recordBytes, recordBytes);
        std::uint32_t bits = 0;
        for (int k = recordBytes - 1; k >= nameBytes; --k)
            bits = (bits << 8) | static_cast<unsigned char>(rec[k]);
        const std::string name = trimmed(rec.substr(0, nameBytes));
        text += (n > 1 ? " " : "") + (name.empty() ? "-" : name) +
                std::to_string(static_cast<std::int32_t>(bits));
    }
    return text;
}

// Rows 12-21 of the high-score screen in the same form.
std::string shownTable() {
    std::string text;
    for (int row = 12; row <= 21; ++row) {
        const std::string name = trimmed(screenText(row, 30, 44));
        text +=
            (row > 12 ? " " : "") + (name.empty() ? "-" : name) + trimmed(screenText(row, 50, 56));
    }
    return text;
}

// Ten records P1..P10 with scores 300, 290, ..., 210: every one above the tens table.
std::string highTable() {
    std::string bytes;
    for (int n = 1; n <= highScoreCount; ++n)
        bytes += record("P" + std::to_string(n), 310 - 10 * n);
    return bytes;
}

// The players' part at the end of a game: the names at the prompts, top first (before
// the first one, what another game does meanwhile), and space in the final wait.
struct EndOfGame {
    std::vector<std::string> names;
    std::function<void()> meanwhile;
    bool finalWait = false;
    std::string shown; // the table on the screen during the final wait

    void act(SimDevice& device) {
        if (screenText(25, 30, 44) == "Voer uw naam in" && screenModel().cursorVisible) {
            if (meanwhile) std::exchange(meanwhile, nullptr)();
            device.type(names.empty() ? "" : names.front());
            device.press(keys::enter);
            if (!names.empty()) names.erase(names.begin());
        } else if (screenText(25, 30, 50) == "Druk op de spatiebalk" && !finalWait) {
            finalWait = true;
            shown = shownTable();
            device.press(keys::space, 0.5);
        }
    }
};

class SharedFileTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 3600;
        installFileErrorTrap();
    }

    // One game ends with these scores; the players type these names.
    EndOfGame endGame(std::vector<int> scores, std::vector<std::string> names,
                      std::function<void()> meanwhile = nullptr) {
        EndOfGame end;
        end.names = std::move(names);
        end.meanwhile = std::move(meanwhile);
        sim.onIdle = [&end](SimDevice& device) { end.act(device); };
        playerCount = static_cast<int>(scores.size());
        for (int p = 1; p <= playerCount; ++p) players[p].score = scores[p - 1];
        recordHighScores();
        sim.onIdle = nullptr;
        return end;
    }
};

TEST_F(SharedFileTest, SaveMergesIntoTheTableOnDiskNow) {
    // The table with ties of the exchange-sort examples.
    const int tieScores[] = {100, 90, 90, 80, 50, 50, 40, 30, 20, 10};
    std::string tieTable;
    for (int n = 1; n <= highScoreCount; ++n)
        tieTable += record(std::string(1, char('A' + n - 1)), tieScores[n - 1]);

    struct Case {
        const char* what;
        std::string storedMeanwhile; // by another game while the name was typed; "" deletes
        std::vector<int> scores;
        std::string expected;
    };
    const Case cases[] = {
        {"ties fall as the exchange sort lets them",
         tieTable,
         {90},
         "A100 B90 C90 N90 D80 F50 E50 G40 H30 I20"},
        {"another game pushes this entry out of the ten",
         highTable(),
         {15},
         "P1300 P2290 P3280 P4270 P5260 P6250 P7240 P8230 P9220 P10210"},
        // Put in the other way round, 305's sort carries 250 past P6's equal score.
        {"both players' entries in the order they were made",
         highTable(),
         {305, 250},
         "N305 P1300 P2290 P3280 P4270 P5260 P6250 M250 P7240 P8230"},
        // Player 1's entry went in first and got the first name: it stays above the other.
        {"equal scores of both players fall in the order the entries were made",
         highTable(),
         {250, 250},
         "P1300 P2290 P3280 P4270 P5260 P6250 N250 M250 P7240 P8230"},
        {"the file was deleted", "", {95}, "N95 -0 -0 -0 -0 -0 -0 -0 -0 -0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTerminal();
        resetHighScores();
        installFileErrorTrap();
        writeFileBytes(sampleTable());
        loadHighScores();

        EndOfGame end = endGame(c.scores, {"N", "M"}, [&] {
            if (c.storedMeanwhile.empty())
                std::filesystem::remove(highScoreFileName);
            else
                writeFileBytes(c.storedMeanwhile);
        });
        EXPECT_TRUE(end.finalWait);
        EXPECT_FALSE(highScoreFileFailed);
        const std::string stored = fileBytes();
        ASSERT_EQ(stored.size(), 190u);
        EXPECT_EQ(tableText(stored), c.expected);
        EXPECT_EQ(end.shown, c.expected) << "the final wait shows the merged table";
    }
}

// Only the entries made since the last save are put in: what another game pushed out or
// a deleted file took away stays away.
TEST_F(SharedFileTest, LaterSavesLeaveOutWhatOthersRemoved) {
    writeFileBytes(sampleTable());
    loadHighScores();
    endGame({95}, {"EEN"});
    EXPECT_EQ(tableText(fileBytes()), "A100 EEN95 B90 C80 D70 E60 F50 G40 H30 I20");

    writeFileBytes(highTable()); // EEN is out of the ten
    endGame({250}, {"TWEE"});
    EXPECT_EQ(tableText(fileBytes()),
              "P1300 P2290 P3280 P4270 P5260 P6250 TWEE250 P7240 P8230 P9220");

    std::filesystem::remove(highScoreFileName);
    EndOfGame end = endGame({230}, {"DRIE"}); // enters this run's table as entry 10
    EXPECT_EQ(tableText(fileBytes()), "DRIE230 -0 -0 -0 -0 -0 -0 -0 -0 -0");
    EXPECT_EQ(end.shown, "DRIE230 -0 -0 -0 -0 -0 -0 -0 -0 -0");
}

// Where each program holds the file in memory (a browser's tabs), the guard brings this
// run's copy up to date before the save opens it and is left only once the file is
// stored and closed, also when the save fails.
std::vector<std::string> guardSteps;

TEST_F(SharedFileTest, GuardedSaveReadsTheCopyTheGuardBroughtIn) {
    writeFileBytes(sampleTable());
    loadHighScores();
    guardSteps.clear();
    guardSaves(
        [] {
            guardSteps.push_back("enter");
            writeFileBytes(highTable()); // what another tab stored meanwhile
        },
        [] { guardSteps.push_back("leave " + tableText(fileBytes())); });
    EndOfGame end = endGame({250}, {"TWEE"});
    const std::string merged = "P1300 P2290 P3280 P4270 P5260 P6250 TWEE250 P7240 P8230 P9220";
    EXPECT_EQ(tableText(fileBytes()), merged);
    EXPECT_EQ(end.shown, merged);
    EXPECT_EQ(guardSteps, (std::vector<std::string>{"enter", "leave " + merged}));

    guardSteps.clear();
    failFileStep(FileStep::openReadWrite, EISDIR); // silent: no message, no save
    endGame({260}, {"DRIE"});
    EXPECT_EQ(guardSteps, (std::vector<std::string>{"enter", "leave " + tableText(highTable())}));
}

// A run whose start-up read failed without a message still takes in, at its save, the
// table the file holds by then; with nothing in the file yet it stores its own table.
TEST_F(SharedFileTest, RunWhoseStartUpReadFailedStillMerges) {
    struct Case {
        const char* what;
        std::function<void()> beforeLoad, meanwhile;
        std::string expected; // the stored bytes
    };
    auto highTableWith = [](const std::string& entry, int position) {
        const std::string table = highTable();
        return table.substr(0, (position - 1) * recordBytes) + entry +
               table.substr((position - 1) * recordBytes,
                            (highScoreCount - position) * recordBytes);
    };
    std::string ownTable = record("N", 250);
    for (int n = 2; n <= highScoreCount; ++n) ownTable += record("", 0);
    const Case cases[] = {
        {"the link's directory is made, and another game stores there",
         [] { std::filesystem::create_symlink("missing/TOPOQUIZ.HS", highScoreFileName); },
         [] {
             std::filesystem::create_directory("missing");
             writeFileBytes(highTable());
         },
         highTableWith(record("N", 250), 7)},
        {"the start-up read failed",
         [] {
             writeFileBytes(highTable());
             failFileStep(FileStep::read, EAGAIN);
         },
         nullptr, highTableWith(record("N", 250), 7)},
        {"the link's directory is made, with no file in it yet",
         [] { std::filesystem::create_symlink("missing/TOPOQUIZ.HS", highScoreFileName); },
         [] { std::filesystem::create_directory("missing"); }, ownTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("missing");
        std::filesystem::remove(highScoreFileName);
        resetTerminal();
        resetHighScores();
        installFileErrorTrap();
        c.beforeLoad();
        loadHighScores();
        clearFileFailures();
        ASSERT_EQ(highScoreTable[1].entryScore, 0) << "the start-up read failed";

        EndOfGame end = endGame({250}, {"N"}, c.meanwhile);
        EXPECT_TRUE(end.finalWait);
        EXPECT_FALSE(highScoreFileFailed);
        EXPECT_EQ(fileBytes(), c.expected);
        EXPECT_EQ(end.shown, tableText(c.expected)) << "the final wait shows the stored table";
    }
}

// A game in a process of its own.
struct GameProcess {
    pid_t pid = -1;
    int goPipe = -1;
};

class GameProcessTest : public SharedFileTest {
  protected:
    // The game loads the table at once, then, at the word of go(), ends a one-player game
    // with this score and name. It exits 0 when it reached its final wait with high
    // scores still on.
    GameProcess startGameProcess(int score, const std::string& name) {
        int ready[2], go[2];
        if (pipe(ready) != 0) return {};
        if (pipe(go) != 0) {
            close(ready[0]);
            close(ready[1]);
            return {};
        }
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            close(go[1]);
            int status = 3;
            try {
                loadHighScores();
                char byte = 0;
                if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
                EndOfGame end = endGame({score}, {name});
                status = end.finalWait && !highScoreFileFailed ? 0 : 1;
            } catch (...) {
            }
            _exit(status);
        }
        close(ready[1]);
        close(go[0]);
        char byte = 0;
        const bool loaded = child > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!loaded) {
            close(go[1]);
            return {};
        }
        return {child, go[1]};
    }
};

void go(GameProcess& game) {
    char byte = 0;
    EXPECT_EQ(write(game.goPipe, &byte, 1), 1);
    close(game.goPipe);
}

void expectGameEnded(const GameProcess& game) {
    int status = 0;
    ASSERT_EQ(waitpid(game.pid, &status, 0), game.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the game ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GameProcessTest, TwoGamesInOneDirectoryKeepBothEntries) {
    enum Order { firstThenSecond, secondThenFirst, atOnce };
    for (Order order : {firstThenSecond, secondThenFirst, atOnce}) {
        SCOPED_TRACE(order == firstThenSecond   ? "first saves first"
                     : order == secondThenFirst ? "second saves first"
                                                : "both save at once");
        writeFileBytes(sampleTable());
        // Both have read the table before either saves.
        GameProcess first = startGameProcess(95, "EEN");
        GameProcess second = startGameProcess(55, "TWEE");
        ASSERT_GT(first.pid, 0);
        ASSERT_GT(second.pid, 0);
        if (order == atOnce) {
            go(first);
            go(second);
            expectGameEnded(first);
            expectGameEnded(second);
        } else {
            GameProcess& early = order == firstThenSecond ? first : second;
            GameProcess& late = order == firstThenSecond ? second : first;
            go(early);
            expectGameEnded(early);
            go(late);
            expectGameEnded(late);
        }
        EXPECT_EQ(tableText(fileBytes()), "A100 EEN95 B90 C80 D70 E60 TWEE55 F50 G40 H30");
    }
}

} // namespace

} // namespace topoquiz
