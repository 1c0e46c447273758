// The command line, without a terminal: what each argument list prints and returns.
#include "game/options.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(outcome.status, -1);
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
