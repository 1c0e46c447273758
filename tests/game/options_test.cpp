// The command line, without a terminal: what each argument list prints and returns.
#include "console/cp437.h"
#include "game/options.h"
#include "highscores/file.h"
#include "highscores/list_file.h"
#include "highscores/posixfile.h"
#include "learning/atlas_option.h"
#include "learning/learning.h"
#include "learning/toets.h"
#include "places/places.h"
#include "support/doc_example.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace topoquiz {

namespace {

// mute and window go into handleOptions() by reference with these defaults, so a value of true
// afterwards can only have been set by that call.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
    bool mute = false;
    bool window = false;
};

// Builds argv as main() would receive it: the program name first, a null pointer last and not
// counted in argc. The pointers refer to the strings inside arguments, so that vector must not
// change once they have been taken.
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

// A start is silent: both streams must stay empty. Repeating --mute is the same as giving it once,
// and a lone "--" ends the options without adding an argument.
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
    // Names match in full and short options are not bundled: -hm is reported whole rather than
    // read as -h and -m, and --mutex=1 is not taken for --mute with a value. After "--" even
    // --window and --help are plain arguments, which the program does not accept.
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
        // The flags stay false even when a valid --mute came before the mistake, as in the last
        // case, so a failed command line leaves no partial result with the caller.
        EXPECT_FALSE(outcome.mute);
        EXPECT_FALSE(outcome.window);
    }
}

// Reading stops at the first --help or --version. That is why --help --bogus still succeeds, and
// why --version --help prints the version only. An earlier --mute is dropped, since no game
// starts.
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
            // regex_match must cover the whole output, so the three-part number and the final
            // newline are both required and nothing may follow them. The number itself is left
            // open so that a new release does not break the test.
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
        // size() counts bytes, so a character outside ASCII would weigh more than the one column
        // it takes on the screen.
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
    // The learning options are kept in globals, so whatever one command line sets would still hold
    // for the next. gtest calls this once after each test; tests that run several command lines
    // also call it themselves before each one.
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
    // The level stays 1 and the table TOPOQUIZ.HS unless an option changes them. Naming klassiek
    // explicitly gives the same result as naming no list, while another built-in list brings its
    // own title and its own high-score file.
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
        // The expected title is written in UTF-8 here, while the atlas holds its title in code
        // page 437, hence the conversion before comparing.
        EXPECT_EQ(chosenAtlas().title, cp437(c.title));
        EXPECT_EQ(std::string(highScoreFileName), c.highScoreFile);
    }
}

TEST_F(LearningOptions, MistakesInTheLearningOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // A level must be written plainly: "01" is refused although its value lies in range. A missing
    // value and an empty one are different mistakes, so --atlas and --atlas= have their own
    // messages. A shortened name such as --oefen is not completed to --oefenen.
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

// --toets with its levels, and --opnieuw, as the game reads them; each needs the other
// options it goes with.
TEST_F(LearningOptions, TheTestAndThePracticeMemoryOptions) {
    // The defaults describe a start with no test and no fresh memory, from level 1 in the classic
    // list. last has meaning only for a test, and the loop compares it only then.
    struct Case {
        std::vector<std::string> arguments;
        std::string error; // "" when the game starts
        bool test = false, fresh = false;
        short first = 1, last = 0;
        std::string list = "klassiek";
    };
    // Without --level a test runs from 1 to 10; a single level such as 4 gives 4 to 4, and 2-5
    // gives 2 to 5. Options that depend on each other may come in either order: --level=2-5 before
    // --toets is accepted, so whether a range is allowed can be settled only after the last word
    // has been read. A range must not run backwards, pass 10 or lack its end.
    const Case cases[] = {
        {{"--toets"}, "", true, false, 1, 10},
        {{"--test", "--level", "4"}, "", true, false, 4, 4},
        {{"--level=2-5", "--toets", "--atlas", "nederland"}, "", true, false, 2, 5, "nederland"},
        {{"--toets", "--level", "3-3"}, "", true, false, 3, 3},
        {{"--toets", "--practice"}, "", true, false, 1, 10},
        {{"--practice", "--opnieuw"}, "", false, true},
        {{"--fresh", "--oefenen"}, "", false, true},
        {{"--level", "2-5"}, "topoquiz: a range of levels goes with --toets only"},
        {{"--toets", "--level", "5-2"}, "topoquiz: invalid level '5-2' (1 to 10)"},
        {{"--toets", "--level", "2-11"}, "topoquiz: invalid level '2-11' (1 to 10)"},
        {{"--toets", "--level", "2-"}, "topoquiz: invalid level '2-' (1 to 10)"},
        {{"--opnieuw"}, "topoquiz: option '--opnieuw' goes with --practice"},
        {{"--toets", "--practice", "--fresh"},
         "topoquiz: a test asks every place once: '--opnieuw' goes without --toets"},
        {{"--toets=1"}, "topoquiz: option '--toets' doesn't allow an argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        TearDown();
        const Outcome outcome = run(c.arguments);
        if (!c.error.empty()) {
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.err, c.error + "\n" + hintLine);
            // After a mistake the globals are not compared; the TearDown() at the top of the next
            // round resets whatever they hold.
            continue;
        }
        // The same value the earlier tests call startTheGame: an empty argument list gives it in
        // both forms.
        EXPECT_EQ(outcome.status, -1);
        EXPECT_EQ(outcome.out + outcome.err, "");
        EXPECT_EQ(testMode, c.test);
        EXPECT_EQ(freshPractice, c.fresh);
        EXPECT_EQ(startLevel, c.first);
        if (c.test) {
            EXPECT_EQ(testLastLevel, c.last);
        }
        EXPECT_EQ(testListName, c.list);
    }
}

// The whole text is compared, so adding a place or a choice to a built-in list means updating the
// counts here. Names are padded to 18 columns. --practice comes after the word that ends the
// reading and therefore has no effect.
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

namespace {

// A folder of its own for the files a test makes, removed at the end.
struct ListFolder {
    // The process id separates test programs running at the same time; the random number separates
    // folders made one after another within one process.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("topoquiz-atlas-" + std::to_string(getpid()) +
                                                  "-" + std::to_string(std::random_device{}()));
    ListFolder() { std::filesystem::create_directories(path); }
    ~ListFolder() { std::filesystem::remove_all(path); }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is returned. A file already there is overwritten. Subfolders in name must exist
    // beforehand, because opening a stream does not create them.
    std::string file(const std::string& name, const std::string& text) const {
        const std::string file = (path / name).string();
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

// Newline is allowed because messages end with it. The cast matters where char is signed: a byte
// from 0x80 up would otherwise be negative and count as below 0x20, so ordinary UTF-8 text would
// be reported.
bool hasControlBytes(const std::string& text) {
    for (char byte : text)
        if ((static_cast<unsigned char>(byte) < 0x20 && byte != '\n') || byte == 0x7F) return true;
    return false;
}

} // namespace

// A list with faults stops before anything is shown: its faults on stderr, status 2.
TEST_F(LearningOptions, AFaultyListFileGivesItsFaultsAndStatus2) {
    const ListFolder folder;
    const std::string file =
        folder.file("fout.txt", "titel: Fout\n[keuzes]\nNoord\n[niveau 1]\nA = Zuid\n"
                                "[niveau 2]\nB = Noord\n[niveau 3]\nC = Noord\n[niveau 4]\n"
                                "D = Noord\n[niveau 5]\nE = Noord\n[niveau 6]\nF = Noord\n"
                                "[niveau 7]\nG = Noord\n[niveau 8]\nH = Noord\n[niveau 9]\n"
                                "I = Noord\n[niveau 10]\nJ = Noord\n");
    const Outcome faulty = run({"--atlas", file});
    EXPECT_EQ(faulty.status, 2);
    EXPECT_EQ(faulty.out, "");
    EXPECT_EQ(faulty.err,
              file + ":4: level 1 has no places\n" + file + ":5: unknown choice 'Zuid'\n");

    // Each "buiten" line stands before the first section and is a fault of its own, and the ten
    // levels are all missing: 1010 faults. With 960 left over, 50 are shown, followed by one line
    // with the count.
    std::string lines = "titel: Veel\n";
    for (int k = 1; k <= 1000; ++k) lines += "buiten\n";
    lines += "[keuzes]\nNoord\n";
    const Outcome many = run({"--atlas", folder.file("veel.txt", lines)});
    EXPECT_EQ(many.status, 2);
    std::istringstream shown(many.err);
    std::vector<std::string> shownLines;
    for (std::string line; std::getline(shown, line);) shownLines.push_back(line);
    // An ASSERT, because the next line calls back(), which needs at least one line.
    ASSERT_EQ(shownLines.size(), static_cast<std::size_t>(maxFaultsKept + 1));
    EXPECT_EQ(shownLines.back(), "... and 960 more faults"); // 1000 lines and 10 levels
    // Neither refused list may have switched the high-score file.
    EXPECT_EQ(std::string(highScoreFileName), "TOPOQUIZ.HS");
}

// Whatever stands under the name given, the game neither hangs nor aborts: one line
// saying why, with what was typed shown escaped, and status 2.
TEST_F(LearningOptions, AListThatCannotBeReadGivesOneLineAndStatus2) {
    const ListFolder folder;
    const std::string base = folder.path.string();
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The kind
    // of file therefore has to be settled without such a wait, or the test would hang.
    const std::string fifo = base + "/pijp.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The two links point at each other, so following either one never reaches a file. Their
    // targets are relative and resolve inside the folder.
    std::filesystem::create_symlink("lus2.txt", folder.path / "lus1.txt");
    std::filesystem::create_symlink("lus1.txt", folder.path / "lus2.txt");
    const std::string plain = folder.file("gewoon.txt", "titel: T\n");
    const std::string large = folder.file("groot.txt", "");
    // One byte over the limit, the smallest size that must be refused. Growing the file this way
    // saves writing a megabyte of text.
    std::filesystem::resize_file(large, largestListFile + 1);
    struct Case {
        std::string file, problem;
    };
    // The reason is the system's own error text where a call fails, and the program's own words
    // for the wrong kind of file or too large a one. Only a name that does not exist also gets the
    // pointer to --atlases, since it may be a misspelt built-in list.
    const Case cases[] = {
        {base + "/weg.txt",
         "No such file or directory (topoquiz --atlases lists the built-in ones)"},
        {base, "not a regular file"},
        {fifo, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {base + "/lus1.txt", "Too many levels of symbolic links"},
        {plain + "/binnen.txt", "Not a directory"},
        {large, "larger than 1048576 bytes"},
        // The kernel gives its size as 0 and fails the first read.
        {"/proc/self/mem", "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome outcome = run({"--atlas", c.file});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "topoquiz: atlas '" + c.file + "': cannot be read: " + c.problem + "\n");
    }
    // A folder the player may not search: root may search any, so the look is made as
    // another user there.
    std::filesystem::create_directories(folder.path / "dicht");
    const std::string shut = folder.file("dicht/lijst.txt", "titel: T\n");
    // Without the execute bit a folder cannot be passed through, so the file inside is out of
    // reach although its own mode is not the obstacle. The base folder is opened to everyone on
    // the next line, so that "dicht" is the only barrier for the other user. The file had to be
    // written before this.
    ASSERT_EQ(chmod((folder.path / "dicht").c_str(), 0600), 0);
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The user is changed in a child process because root cannot take its rights back after
    // setuid(); the test program itself must keep them for the remaining tests and the cleanup.
    // The answer returns through the pipe.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        // The group goes first: once the user has been given up, the process no longer has the
        // right to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
        const std::string problem = readNamedFile(shut.c_str(), largestListFile).problem;
        // _exit() skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be flushed twice. Status 0 means the whole message was written.
        _exit(write(report[1], problem.data(), problem.size()) ==
                      static_cast<ssize_t>(problem.size())
                  ? 0
                  : 1);
    }
    // The parent must close its own write end, or read() below would never see the end of the data
    // and would wait forever.
    close(report[1]);
    std::string problem;
    char buffer[256];
    // read() may return the message in pieces; 0 means the child has closed its end, and a
    // negative value also ends the loop.
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
        problem.append(buffer, static_cast<std::size_t>(got));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(problem, "Permission denied");
    // Search permission is put back so that the folder's destructor can enter "dicht" and delete
    // what is in it, also when the tests do not run as root.
    chmod((folder.path / "dicht").c_str(), 0755);

    // Control bytes appear as a backslash, x and two hex digits: ESC becomes \x1b and BEL \x07,
    // while the printable characters between them stay as typed.
    const Outcome escaped = run({"--atlas", base + "/\x1b]0;PWNED\a.txt"});
    EXPECT_EQ(escaped.err, "topoquiz: atlas '" + base +
                               "/\\x1b]0;PWNED\\x07.txt': cannot be read: No such file or "
                               "directory (topoquiz --atlases lists the built-in ones)\n");
    EXPECT_EQ(std::string(highScoreFileName), "TOPOQUIZ.HS");
}

// A list's bytes and what was typed reach the terminal as escapes, never as they are.
TEST_F(LearningOptions, ControlCharactersFromOutsideAreNeverPrinted) {
    const ListFolder folder;
    // Mixes several ESC sequences with BEL, a carriage return and the byte 0x9B. It is placed in
    // the title, the place, the choice and the options, and the file name holds an ESC as well,
    // because fault lines quote that name too.
    const std::string esc = "\x1b[2J\x1b[31m\x1b]0;PWNED\a\x1b]52;c;SGVsbG8K\a\r\x9b";
    const std::string file = folder.file("esc\x1b[2J.txt", "titel: T" + esc + "\n[niveau 1]\n" +
                                                               esc + " = " + esc + "\n");
    const std::vector<std::vector<std::string>> commandLines = {{"--atlas", file},
                                                                {"--level", "1" + esc},
                                                                {"--level=" + esc},
                                                                {"--bogus" + esc},
                                                                {esc},
                                                                {"--atlas", esc + ".txt"}};
    for (const std::vector<std::string>& arguments : commandLines) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err, "");
        EXPECT_FALSE(hasControlBytes(outcome.err)) << outcome.err;
        // The escaped form has to be present, so a message that merely left the input out would
        // not pass.
        EXPECT_NE(outcome.err.find("\\x1b"), std::string::npos) << outcome.err;
    }
}

// As GNU tools do: what could not be printed is no success.
TEST(Options, StandardOutputThatCannotBeWrittenGivesStatus1AndOneLine) {
    // A plain streambuf has no buffer space, so the first character written goes straight to
    // overflow(). Its end-of-file result puts the stream in a failed state, much like output to a
    // full disk.
    struct Full : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } full;
    for (const char* option : {"--help", "--version", "--atlases"}) {
        SCOPED_TRACE(option);
        std::ostream out(&full);
        std::ostringstream err;
        const char* argv[] = {"topoquiz", option, nullptr};
        bool mute = false;
        bool window = false;
        EXPECT_EQ(handleOptions(2, argv, out, err, mute, window), 1);
        const std::string message = err.str();
        // rfind() with position 0 tests for a prefix, leaving the rest of the line free to name a
        // cause.
        EXPECT_EQ(message.rfind("topoquiz: cannot write to standard output", 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

// Only the name of a list reaches the high-score file's name, never its folder; a
// file's table is never a built-in list's, and two lists of one name have their own.
TEST_F(LearningOptions, EachListHasATableOfItsOwnUnderASafeName) {
    const std::pair<const char*, const char*> builtIn[] = {
        {"klassiek", "TOPOQUIZ.HS"},
        {"nederland", "TOPOQUIZ-NEDERLAND.HS"},
        {"europa-noordwest", "TOPOQUIZ-EUROPA-NOORDWEST.HS"},
    };
    for (const auto& [list, file] : builtIn) EXPECT_EQ(highScoreFileOf(list), file) << list;

    // The classic list chosen: the hash part is the same for every name here.
    const std::string hash = highScoreFileOf("x.txt").substr(11, 8);
    EXPECT_EQ(highScoreFileOf("x.txt"), "TOPOQUIZ-X." + hash + ".HS");
    // The folder and the last extension are dropped, letters become capitals, accents fall away
    // where a plain letter is known, and other characters turn into an underscore: lijst_2.v1.txt
    // gives LIJST_2_V1. Nothing left gives ATLAS, and 32 characters is the limit, so 26 + 10
    // letters lose the last four. One literal is split before its "d", which would otherwise be
    // read as part of the hex escape.
    const std::pair<const char*, std::string> files[] = {
        {"provincies.txt", "PROVINCIES"},
        {"nederland.txt", "NEDERLAND"},
        {"/home/juf/lijsten/Mijn lijst.txt", "MIJN_LIJST"},
        {"../../etc/passwd", "PASSWD"},
        {"lijst_2.v1.txt", "LIJST_2_V1"},
        {"Zuid-Hollandse plaatsen.txt", "ZUID-HOLLANDSE_PLAATSEN"},
        {"België.txt", "BELGIE"},
        {"\xC3\xA9 \xC3\xBC.txt", "E_U"}, // é ü: one character each
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA.txt",
         "_OD_"},                // Łódź
        {"caf\xE9.txt", "CAF_"}, // Latin-1, not UTF-8: one byte, one _
        {"/", "ATLAS"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghij.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.txt",
         std::string(32, 'E')}, // 34 characters, cut to 32 characters
    };
    for (const auto& [list, name] : files)
        EXPECT_EQ(highScoreFileOf(list), "TOPOQUIZ-" + name + "." + hash + ".HS") << list;

    // A file of the same name as a built-in list, or of another list, keeps its own table.
    const ListFolder folder;
    const std::filesystem::path other = folder.path / "ander";
    std::filesystem::create_directories(other);
    // One place for each of the ten levels, since a level without places is a fault and the list
    // would be refused.
    const std::string levels = "[niveau 1]\nA = Noord\n[niveau 2]\nB = Noord\n[niveau 3]\n"
                               "C = Noord\n[niveau 4]\nD = Noord\n[niveau 5]\nE = Noord\n"
                               "[niveau 6]\nF = Noord\n[niveau 7]\nG = Noord\n[niveau 8]\n"
                               "H = Noord\n[niveau 9]\nI = Noord\n[niveau 10]\nJ = Noord\n";
    const std::string mine =
        folder.file("nederland.txt", "titel: Mijn\n[keuzes]\nNoord\n" + levels);
    // K lands in level 10, the section still open at the end of the text. Title and choices equal
    // those of the first list; only the folder and this one place differ.
    const std::string moved = folder.file("ander/nederland.txt", "titel: Mijn\n[keuzes]\nNoord\n" +
                                                                     levels + "K = Noord\n");
    // Kept under another name at first, because ander/nederland.txt is already taken by the list
    // above.
    const std::string theirs =
        folder.file("ander/nederland.txt.bak", "titel: Hun\n[keuzes]\nNoord\n" + levels);
    std::vector<std::string> tables;
    for (const std::string& file : {mine, moved, theirs + ""}) {
        SCOPED_TRACE(file);
        TearDown();
        std::string list = file;
        if (file == theirs) {
            list = (other / "nederland.txt").string();
            // Overwrites the second list, which works only because that one has already been read:
            // this entry has to stay last in the loop.
            std::filesystem::copy_file(theirs, list,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const Outcome outcome = run({"--atlas", list});
        // An ASSERT, so that the comparisons by index after the loop find all three tables.
        ASSERT_EQ(outcome.status, -1) << outcome.err;
        tables.push_back(highScoreFileName);
        EXPECT_TRUE(
            std::regex_match(tables.back(), std::regex("TOPOQUIZ-NEDERLAND\\.[0-9A-F]{8}\\.HS")))
            << tables.back();
    }
    EXPECT_NE(tables[0], "TOPOQUIZ-NEDERLAND.HS");
    EXPECT_EQ(tables[0], tables[1]); // the same title and choices, one more place
    EXPECT_NE(tables[0], tables[2]); // another list under the same file name

    // The name docs/atlas.md gives its complete example.
    TearDown();
    const std::string example = folder.file("noorden.txt", atlasDocExample());
    ASSERT_EQ(run({"--atlas", example}).status, -1);
    // The full name is fixed here, hash included. A change in how the hash is computed would make
    // the game look for existing tables under new names, and this line would show it.
    EXPECT_EQ(std::string(highScoreFileName), "TOPOQUIZ-NOORDEN.185C1130.HS");
}

} // namespace topoquiz

namespace topoquiz {

TEST_F(LearningOptions, KaartAndMapAskForTheMapOfAListThatHasOne) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool map;
        std::string err;
    };
    // This message stands alone, without the hint line, because the command line is well formed
    // and only the chosen list falls short.
    const std::string noMap = "topoquiz: the place list has no map (a 'kaart:' line names one)\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("topoquiz-nomap-" + std::to_string(getpid()) + ".txt");
    {
        // The inner block closes the stream, so the list is completely written before the first
        // run reads it.
        std::ofstream out(file);
        out << "titel: Zonder kaart\n[keuzes]\nNoord\n";
        for (int level = 1; level <= 10; ++level)
            out << "[niveau " << level << "]\nP" << level << " = Noord\n";
    }
    // --kaart may come before the --atlas it applies to, so whether there is a map can be judged
    // only once the list is known. When the list has none, mapWanted ends up false although the
    // option was given.
    const Case cases[] = {
        {{}, -1, false, ""},
        {{"--kaart"}, -1, true, ""},
        {{"--map", "--atlas", "nederland"}, -1, true, ""},
        {{"--atlas=europa-noordwest", "--practice", "--kaart"}, -1, true, ""},
        {{"--kaart", "--atlas", file.string()}, 2, false, noMap},
        {{"--kaart=ja"},
         2,
         false,
         "topoquiz: option '--kaart' doesn't allow an argument\n" + hintLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        TearDown();
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(mapWanted, c.map);
    }
    // The loop uses EXPECT only, so a failing case does not return early and the file is still
    // removed.
    std::filesystem::remove(file);
}

} // namespace topoquiz
