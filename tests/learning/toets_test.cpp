// The test (--toets) on the simulated device: every place once, the grade, the review,
// the name, and the results file with its quoting, its lock and its disk errors.
#include "console/console.h"
#include "console/cp437.h"
#include "game/learning_files.h"
#include "game/mainloop.h"
#include "game/options.h"
#include "game/script.h"
#include "highscores/file.h"
#include "highscores/posixfile.h"
#include "highscores/results_file.h"
#include "learning/learning.h"
#include "learning/toets.h"
#include "places/atlas.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "support/score_file.h"
#include "support/screens.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace topoquiz {

namespace {

// Seven places on level 1, one on each other level.
void chooseListOfSeven() {
    std::string text = "titel: Zeven\n[keuzes]\nNoord\nZuid\nOost\n[niveau 1]\n";
    for (int i = 1; i <= 7; ++i) text += "Plaats" + std::to_string(i) + " = Zuid\n";
    for (int level = 2; level <= 10; ++level)
        text +=
            "[niveau " + std::to_string(level) + "]\nVerder" + std::to_string(level) + " = Noord\n";
    const AtlasReading reading = readAtlas(text, "zeven.txt");
    ASSERT_TRUE(reading.faults.empty());
    chooseAtlas(reading.atlas);
    storeCountryNames();
    loadPlaces();
}

TEST(Grade, IsOnePlusNineTimesTheShareRightInTenthsWithAComma) {
    struct Case {
        int right, total;
        const char* grade;
    };
    const Case cases[] = {
        {0, 7, "1,0"}, {7, 7, "10,0"}, {5, 7, "7,4"}, {1, 2, "5,5"},
        {2, 3, "7,0"}, {1, 20, "1,5"}, // 1,45 rounds up
        {6, 7, "8,7"}, {1, 7, "2,3"},  {0, 0, "1,0"}, {333, 334, "10,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gradeText(c.right, c.total), c.grade) << c.right << " of " << c.total;
}

TEST(ResultsCsv, FieldsAreQuotedAsSpreadsheetsReadThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"Jan", "Jan"},
        {"de Vries, Jan", "\"de Vries, Jan\""},
        {"Jan \"JJ\"", "\"Jan \"\"JJ\"\"\""},
        {"7,4", "\"7,4\""},
        {"twee\nregels", "\"twee\nregels\""},
        {"=SOM(A1:A9)", "'=SOM(A1:A9)"},
        {"+31", "'+31"},
        {"-1", "'-1"},
        {"@x, y", "\"'@x, y\""},
        {"België", "België"},
        {"", ""},
    };
    std::vector<std::string> fields;
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(csvField(text), field) << text;
        fields.push_back(text);
    }
    // Read back, a line holds its fields (the formula guard stays, as a spreadsheet shows it).
    const std::vector<std::vector<std::string>> read =
        readCsv(csvLine(fields) + csvLine({"a", ""}));
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string expected =
            std::string(1, fields[i].empty() ? ' ' : fields[i][0]).find_first_of("=+-@") == 0
                ? "'" + fields[i]
                : fields[i];
        EXPECT_EQ(read[0][i], expected);
    }
    EXPECT_EQ(read[1], (std::vector<std::string>{"a", ""}));
}

class Toets : public SimTest {
  protected:
    Script script;
    std::string name = "Jan \"J\", Vries"; // 14 characters: a comma and quotes
    std::vector<std::string> progress;     // the status bar's end at each question
    std::vector<std::string> resultRows;   // rows 12 and 14 of the result screen
    int diskMessages = 0;
    int namesAsked = 0;
    bool messageShown = false;
    double lastPress = -10;

    void press(SimDevice& device, const std::string& key) {
        device.press(key);
        lastPress = device.time;
    }

    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 4 * 3600;
        installFileErrorTrap();
        chooseListOfSeven();
        testMode = true;
        startLevel = 1;
        testLastLevel = 1;
        testListName = "zeven";
    }

    void play() {
        follow(sim, script);
        auto player = sim.onIdle;
        sim.onIdle = [this, player](SimDevice& device) {
            // A key that came while the screen threw old keys away is pressed again.
            const bool pressAgain = device.time - lastPress > 1.5;
            if (screenText(9, 35, 45) == "TOETS KLAAR") {
                if (resultRows.empty()) resultRows = {screenRow(12), screenRow(14)};
                if (pressAgain) press(device, keys::space);
                return;
            }
            if (screenText(25, 30, 44) == "Voer uw naam in" && screenModel().cursorVisible &&
                screenText(10, 30, 43) != "HOOGSTE SCORES") {
                ++namesAsked;
                device.type(name);
                device.press(keys::enter);
                return;
            }
            if (screenShows("DE UITSLAG KAN NIET BEWAARD WORDEN") &&
                screenShows("DRUK OP EEN WILLEKEURIGE TOETS")) {
                if (!messageShown) ++diskMessages;
                messageShown = true;
                if (pressAgain) press(device, "x");
                return;
            }
            messageShown = false;
            if (screenShows("De uitslag staat in TOPOQUIZ-TOETS.CSV") &&
                screenText(25, 30, 50) == "Druk op de spatiebalk") {
                if (pressAgain) press(device, keys::space);
                return;
            }
            if (screenKind() == ScreenKind::question &&
                (script.places.empty() || script.places.back() != recentPlaces[20]))
                progress.push_back(screenText(22, 62, 77));
            player(device);
        };
        mainLoop();
        sim.onIdle = nullptr;
    }

    std::vector<std::vector<std::string>> results() { return readCsv(fileBytes(resultsFileName)); }
};

TEST_F(Toets, EveryPlaceOnceThenTheGradeTheReviewTheNameAndTheResultsLine) {
    script.menuKeys = " N"; // title, no instructions; a test asks no player count
    script.answers = "RRWRRLR";
    play();

    EXPECT_FALSE(script.ranOut);
    std::vector<int> asked = script.places;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "each of level 1's places once";
    // Neither the wrong nor the late answer ended anything, and no level was climbed.
    EXPECT_EQ(labelsSeen(script, {"game over", "announce", "review", "high scores"}),
              (std::vector<std::string>{"announce SPELER 1 NIVEAU 1", "review"}));
    EXPECT_EQ(players[1].level, 1);
    ASSERT_EQ(progress.size(), 7u);
    EXPECT_EQ(progress[0], " Gedaan: 0 van 7");
    EXPECT_EQ(progress[6], " Gedaan: 6 van 7");
    ASSERT_EQ(resultRows.size(), 2u);
    EXPECT_NE(resultRows[0].find("Goed: 5 van 7"), std::string::npos) << resultRows[0];
    EXPECT_NE(resultRows[1].find("Cijfer: 7,4"), std::string::npos) << resultRows[1];
    EXPECT_EQ(namesAsked, 1);
    EXPECT_EQ(diskMessages, 0);

    const std::string bytes = fileBytes(resultsFileName);
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"
                                  "Datum en tijd,Naam,Lijst,Niveaus,Goed,Totaal,Cijfer,Fouten\r\n"))
        << bytes;
    EXPECT_NE(bytes.find(",\"Jan \"\"J\"\", Vries\",zeven,1,5,7,\"7,4\","), std::string::npos)
        << bytes;
    const auto rows = results();
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string>& line = rows[1];
    ASSERT_EQ(line.size(), 8u);
    EXPECT_TRUE(
        std::regex_match(line[0], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}")))
        << line[0];
    const std::string faults = utf8(placeTable[script.places[2]].placeName) + "; " +
                               utf8(placeTable[script.places[5]].placeName);
    EXPECT_EQ(std::vector<std::string>(line.begin() + 1, line.end()),
              (std::vector<std::string>{name, "zeven", "1", "5", "7", "7,4", faults}));
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    EXPECT_EQ(highScoreTable[1].entryScore, 0) << "a test enters no high score";
}

TEST_F(Toets, ALevelRangeAsksThosePlacesAndGivenUpRecordsNothing) {
    startLevel = 2;
    testLastLevel = 4;
    script.menuKeys = " N N";
    script.answers = "WWW"
                     "RE"; // a whole test of three places, then one given up
    play();

    ASSERT_EQ(script.places.size(), 5u);
    std::vector<int> first(script.places.begin(), script.places.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{8, 9, 10})) << "the places of levels 2 to 4";
    const auto rows = results();
    ASSERT_EQ(rows.size(), 2u) << "the test given up keeps no line";
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 3, rows[1].begin() + 7),
              (std::vector<std::string>{"2-4", "0", "3", "1,0"}));
}

// With --practice the test has no clock, and it is still a test: it leaves the
// practice's memory alone.
TEST_F(Toets, WithPracticeItWaitsAsLongAsItTakes) {
    practiceMode = true;
    script.menuKeys = " N";
    script.answers = "DDDDDDW";
    script.longWait = 120; // far past a question's 22 seconds
    play();

    ASSERT_EQ(script.places.size(), 7u);
    EXPECT_EQ(labelsSeen(script, {"message T I J D"}).size(), 0u);
    ASSERT_EQ(resultRows.size(), 2u);
    EXPECT_NE(resultRows[1].find("Cijfer: 8,7"), std::string::npos) << resultRows[1];
    EXPECT_EQ(results().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists("TOPOQUIZ-ZEVEN-OEFENEN.TXT"));
    EXPECT_FALSE(std::filesystem::exists("TOPOQUIZ-OEFENEN.TXT"));
}

// A results file that cannot be written: the message once, and the game goes on.
TEST_F(Toets, AFileThatCannotBeWrittenGetsTheMessageOnce) {
    std::filesystem::create_directory(resultsFileName); // no file can be there
    script.menuKeys = " N N";
    script.answers = "RRRRRRR"
                     "WWWWWWW";
    play();

    EXPECT_EQ(namesAsked, 2) << "two tests to their end";
    EXPECT_EQ(diskMessages, 1);
    EXPECT_TRUE(resultsFileFailed);
    EXPECT_TRUE(std::filesystem::is_directory(resultsFileName));
    EXPECT_NE(firstSeen(script, "title"), -1);
    EXPECT_EQ(labelsSeen(script, {"title"}).size(), 3u) << "back to the title after each test";
}

// A full disk takes back what it let in, so the file keeps its lines whole.
TEST_F(Toets, AFullDiskLeavesTheFileAsItWas) {
    ASSERT_TRUE(appendResult({"a", "b"}));
    const std::string before = fileBytes(resultsFileName);
    failFileStep(FileStep::write, ENOSPC);
    sim.onIdle = [this](SimDevice& device) {
        if (screenShows("DE UITSLAG KAN NIET BEWAARD WORDEN")) {
            ++diskMessages;
            device.press(" ");
        }
    };
    EXPECT_FALSE(appendResult({"c", "d"}));
    EXPECT_FALSE(appendResult({"e", "f"}));
    sim.onIdle = nullptr;
    EXPECT_EQ(diskMessages, 1);
    EXPECT_EQ(fileBytes(resultsFileName), before);
    clearFileFailures();
    // A file whose last line lost its line end gets one before the next line.
    writeFileBytes(resultsFileName, before + "x,y");
    EXPECT_TRUE(appendResult({"g", "h"}));
    EXPECT_EQ(results().back(), (std::vector<std::string>{"g", "h"}));
    EXPECT_EQ(results().size(), 4u);
}

// Two pupils finishing at once, each in a process of its own: both lines stay.
TEST_F(Toets, TwoFinishingAtOnceBothKeepTheirLine) {
    constexpr int pupils = 2;
    constexpr int rounds = 20; // each appends this many lines, racing the other
    pid_t children[pupils];
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    for (int p = 0; p < pupils; ++p) {
        children[p] = fork();
        if (children[p] == 0) {
            close(go[1]);
            char byte;
            if (read(go[0], &byte, 1) != 0) _exit(2); // the pipe's end is the start signal
            bool all = true;
            for (int r = 1; r <= rounds; ++r)
                all =
                    appendResult({"leerling" + std::to_string(p + 1), std::to_string(r), "a,b"}) &&
                    all;
            _exit(all ? 0 : 1);
        }
        ASSERT_GT(children[p], 0);
    }
    close(go[0]);
    close(go[1]); // both start at once
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const auto rows = results();
    ASSERT_EQ(rows.size(), 1u + pupils * rounds);
    EXPECT_EQ(rows[0], resultsHeader()) << "one header, written by whoever came first";
    for (int p = 0; p < pupils; ++p)
        for (int r = 1; r <= rounds; ++r)
            EXPECT_EQ(std::count(rows.begin(), rows.end(),
                                 std::vector<std::string>{"leerling" + std::to_string(p + 1),
                                                          std::to_string(r), "a,b"}),
                      1)
                << p + 1 << " " << r;
}

// --resultaten: the file as a table, aligned, one list's lines with a name, and what
// the file holds never reaching the terminal as control bytes.
TEST_F(Toets, ResultsPrintsAnAlignedTable) {
    writeFileBytes(resultsFileName,
                   "\xEF\xBB\xBF"
                   "Datum en tijd,Naam,Lijst,Niveaus,Goed,Totaal,Cijfer,Fouten\r\n"
                   "2026-03-02 10:15,Anna,nederland,1,5,7,\"7,4\",Assen; Zwolle\r\n"
                   "2026-03-02 10:20,\"Bo\x1b[2J\xe2\x80\xae\",klassiek,1-10,334,334,\"10,0\",\r\n"
                   "2026-03-03 09:00,Eé\xff,Nederland,2,0,7,\"1,0\",\r\n");
    const char* argv[] = {"topoquiz", "--resultaten", "nederland", nullptr};
    std::ostringstream out, err;
    bool mute = false, window = false;
    EXPECT_EQ(handleOptions(3, argv, out, err, mute, window), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "Datum en tijd     Naam    Lijst      Niveaus  Goed  Totaal  Cijfer  Fouten\n"
              "2026-03-02 10:15  Anna    nederland  1        5     7       7,4     Assen; Zwolle\n"
              "2026-03-03 09:00  Eé\\xff  Nederland  2        0     7       1,0     \n");
    const std::string all = resultsTable(fileBytes(resultsFileName), "");
    EXPECT_NE(all.find("Bo\\x1b[2J\\u202e  "), std::string::npos) << all;
    EXPECT_EQ(all.find('\x1b'), std::string::npos);

    std::filesystem::remove(resultsFileName);
    const char* alone[] = {"topoquiz", "--results", nullptr};
    std::ostringstream none, noneErr;
    EXPECT_EQ(handleOptions(2, alone, none, noneErr, mute, window), 1);
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(noneErr.str(),
              "topoquiz: TOPOQUIZ-TOETS.CSV: no test results in this directory yet\n");
}

} // namespace

} // namespace topoquiz
