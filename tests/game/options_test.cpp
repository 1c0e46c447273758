// The command line, without a terminal: what each argument list prints and returns.
#include "console/cp437.h"
#include "game/options.h"
#include "highscores/file.h"
#include "highscores/list_file.h"
#include "learning/atlas_option.h"
#include "learning/learning.h"
#include "places/places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace topoquiz {

namespace {

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
    bool mute = false;
    bool window = false;
};

Outcome run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "topoquiz");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = handleOptions(static_cast<int>(arguments.size()), argv.data(), out, err,
                                   outcome.mute, outcome.window);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

const std::string hintLine = "Try 'topoquiz --help'.\n";

} // namespace

TEST(Options, ArgumentListsThatStartTheGame) {
    struct Case {
        std::vector<std::string> arguments;
        bool mute;
        bool window;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"--mute"}, true, false},
        {{"--mute", "--mute"}, true, false},
        {{"--"}, false, false},
        {{"--mute", "--"}, true, false},
        {{"--window"}, false, true},
        {{"--window", "--mute"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, startTheGame);
        EXPECT_EQ(outcome.mute, c.mute);
        EXPECT_EQ(outcome.window, c.window);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(Options, MistakesGiveOneLineAndTheHintOnStderrAndStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--bogus"}, "topoquiz: unrecognized option '--bogus'"},
        {{"-x"}, "topoquiz: unrecognized option '-x'"},
        {{"-hm"}, "topoquiz: unrecognized option '-hm'"},
        {{"--HELP"}, "topoquiz: unrecognized option '--HELP'"},
        {{"--mute=yes"}, "topoquiz: option '--mute' doesn't allow an argument"},
        {{"--help=all"}, "topoquiz: option '--help' doesn't allow an argument"},
        {{"--mutex=1"}, "topoquiz: unrecognized option '--mutex=1'"},
        {{"--window=big"}, "topoquiz: option '--window' doesn't allow an argument"},
        {{"--", "--window"}, "topoquiz: unexpected argument '--window'"},
        {{"TOPOQUIZ.HS"}, "topoquiz: unexpected argument 'TOPOQUIZ.HS'"},
        {{"-"}, "topoquiz: unexpected argument '-'"},
        {{""}, "topoquiz: unexpected argument ''"},
        {{"--", "--help"}, "topoquiz: unexpected argument '--help'"},
        // The first word that decides wins, as with getopt.
        {{"--mute", "--bogus", "--help"}, "topoquiz: unrecognized option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.message + "\n" + hintLine);
        EXPECT_FALSE(outcome.mute);
        EXPECT_FALSE(outcome.window);
    }
}

TEST(Options, HelpAndVersionPrintOnStdoutAndStatus0) {
    struct Case {
        std::vector<std::string> arguments;
        bool help;
    };
    const Case cases[] = {
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--mute", "--help"}, true},
        {{"--help", "--bogus"}, true},
        {{"--help", "--version"}, true},
        {{"--version"}, false},
        {{"--version", "--help"}, false},
        {{"--version", "extra"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_FALSE(outcome.mute);
        if (c.help) {
            EXPECT_EQ(outcome.out, usageText());
        } else {
            EXPECT_TRUE(
                std::regex_match(outcome.out, std::regex("topoquiz [0-9]+\\.[0-9]+\\.[0-9]+\n")))
                << outcome.out;
        }
    }
}

TEST(Options, UsageNamesTheOptionsTheKeysAndTheHighScoreFile) {
    const std::string usage = usageText();
    for (const char* needle : {"--help", "--version", "--mute", "--window", "F11", "TOPOQUIZ.HS",
                               "current directory", "80 columns by 25", "title screen",
                               "J: yes  N: no", "1 or 2", "A-Z", "Backspace", "Enter", "Esc"}) {
        EXPECT_NE(usage.find(needle), std::string::npos) << needle;
    }
    std::istringstream lines(usage);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_LE(count, 40) << "the help must fit a screen or two";
    EXPECT_EQ(usage.back(), '\n');
}

} // namespace topoquiz

namespace topoquiz {

namespace {

// What the learning options leave behind, put back for the tests that follow.
struct LearningOptions : ::testing::Test {
    void TearDown() override {
        resetLearning();
        resetPlaces();
        useHighScoreFile("TOPOQUIZ.HS");
    }
};

} // namespace

TEST_F(LearningOptions, SetThePracticeTheReviewTheLevelAndTheList) {
    struct Case {
        std::vector<std::string> arguments;
        bool practice, review;
        short level;
        std::string title, highScoreFile;
    };
    const Case cases[] = {
        {{"--practice"}, true, false, 1, "Europa (klassiek)", "TOPOQUIZ.HS"},
        {{"--oefenen", "--mute"}, true, false, 1, "Europa (klassiek)", "TOPOQUIZ.HS"},
        {{"--review", "--level", "7"}, false, true, 7, "Europa (klassiek)", "TOPOQUIZ.HS"},
        {{"--level=10"}, false, false, 10, "Europa (klassiek)", "TOPOQUIZ.HS"},
        {{"--atlas", "klassiek"}, false, false, 1, "Europa (klassiek)", "TOPOQUIZ.HS"},
        {{"--atlas", "nederland", "--practice"},
         true,
         false,
         1,
         "Nederland: de twaalf provincies",
         "TOPOQUIZ-NEDERLAND.HS"},
        {{"--atlas=europa-zuidoost", "--level", "1"},
         false,
         false,
         1,
         "Europa zuidoost (grenzen van nu)",
         "TOPOQUIZ-EUROPA-ZUIDOOST.HS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        TearDown();
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, startTheGame);
        EXPECT_EQ(outcome.out + outcome.err, "");
        EXPECT_EQ(practiceMode, c.practice);
        EXPECT_EQ(reviewWanted, c.review);
        EXPECT_EQ(startLevel, c.level);
        EXPECT_EQ(chosenAtlas().title, cp437(c.title));
        EXPECT_EQ(std::string(highScoreFileName), c.highScoreFile);
    }
}

TEST_F(LearningOptions, MistakesInTheLearningOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--level", "0"}, "topoquiz: invalid level '0' (1 to 10)"},
        {{"--level", "11"}, "topoquiz: invalid level '11' (1 to 10)"},
        {{"--level=01"}, "topoquiz: invalid level '01' (1 to 10)"},
        {{"--level", "drie"}, "topoquiz: invalid level 'drie' (1 to 10)"},
        {{"--level"}, "topoquiz: option '--level' requires an argument"},
        {{"--atlas"}, "topoquiz: option '--atlas' requires an argument"},
        {{"--atlas="}, "topoquiz: option '--atlas' needs a name or a file"},
        {{"--practice=1"}, "topoquiz: option '--practice' doesn't allow an argument"},
        {{"--atlases=all"}, "topoquiz: option '--atlases' doesn't allow an argument"},
        {{"--oefen"}, "topoquiz: unrecognized option '--oefen'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.message + "\n" + hintLine);
    }
}

TEST_F(LearningOptions, AtlasesListsTheBuiltInListsAndStops) {
    const Outcome outcome = run({"--atlases", "--practice"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out,
              "klassiek          Europa (klassiek): 26 choices, 334 places\n"
              "nederland         Nederland: de twaalf provincies: 12 choices, 245 places\n"
              "europa-noordwest  Europa noordwest (grenzen van nu): 21 choices, 224 places\n"
              "europa-zuidoost   Europa zuidoost (grenzen van nu): 21 choices, 221 places\n");
    EXPECT_FALSE(practiceMode);
}

// A list with faults stops before anything is shown: every fault on stderr, status 2.
TEST_F(LearningOptions, AFaultyListFileGivesEveryFaultAndStatus2) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("topoquiz-atlas-" + std::to_string(getpid()) +
                                                  "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "fout.txt").string();
    std::ofstream(file) << "titel: Fout\n[keuzes]\nNoord\n[niveau 1]\nA = Zuid\n"
                           "[niveau 2]\nB = Noord\n[niveau 3]\nC = Noord\n[niveau 4]\n"
                           "D = Noord\n[niveau 5]\nE = Noord\n[niveau 6]\nF = Noord\n"
                           "[niveau 7]\nG = Noord\n[niveau 8]\nH = Noord\n[niveau 9]\n"
                           "I = Noord\n[niveau 10]\nJ = Noord\n";
    const Outcome faulty = run({"--atlas", file});
    EXPECT_EQ(faulty.status, 2);
    EXPECT_EQ(faulty.out, "");
    EXPECT_EQ(faulty.err,
              file + ":4: level 1 has no places\n" + file + ":5: unknown choice 'Zuid'\n");
    const Outcome missing = run({"--atlas", (folder / "weg.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "topoquiz: atlas '" + (folder / "weg.txt").string() +
                               "': no such file (topoquiz --atlases lists the built-in ones)\n");
    const Outcome folderGiven = run({"--atlas", folder.string()});
    EXPECT_EQ(folderGiven.status, 2);
    EXPECT_NE(folderGiven.err.find("not a regular file"), std::string::npos);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(std::string(highScoreFileName), "TOPOQUIZ.HS");
}

// Only the name of a list reaches the high-score file's name, never its folder.
TEST(HighScoreFileOfAList, IsBesideTheClassicOneUnderASafeName) {
    const std::pair<const char*, const char*> cases[] = {
        {"klassiek", "TOPOQUIZ.HS"},
        {"nederland", "TOPOQUIZ-NEDERLAND.HS"},
        {"europa-noordwest", "TOPOQUIZ-EUROPA-NOORDWEST.HS"},
        {"provincies.txt", "TOPOQUIZ-PROVINCIES.HS"},
        {"/home/juf/lijsten/Mijn lijst.txt", "TOPOQUIZ-MIJN_LIJST.HS"},
        {"../../etc/passwd", "TOPOQUIZ-PASSWD.HS"},
        {"lijst_2.v1.txt", "TOPOQUIZ-LIJST_2_V1.HS"},
        {"Zuid-Hollandse plaatsen.txt", "TOPOQUIZ-ZUID-HOLLANDSE_PLAATSEN.HS"},
        {"België.txt", "TOPOQUIZ-BELGI__.HS"},
        {"/", "TOPOQUIZ-ATLAS.HS"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghij.txt",
         "TOPOQUIZ-ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF.HS"},
    };
    for (const auto& [list, file] : cases) EXPECT_EQ(highScoreFileOf(list), file) << list;
}

} // namespace topoquiz
