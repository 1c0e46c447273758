// The learning options on the real program: a faulty place list stops it before the
// terminal is touched; practice on the Dutch list runs to its review.
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace topoquiz {
namespace {

std::vector<std::string> filesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(e2eLearning, AFaultyListStopsTheProgramBeforeTheScreenIsTouched) {
    char folder[] = "/tmp/tqXXXXXX"; // short, so that each fault fits a row
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/f.txt";
    std::ofstream(file) << "titel: Fout\n[keuzes]\nNoord\n[niveau 1]\nA = Zuid\n"
                           "[niveau 2]\nGdańsk = Noord\n";

    PtyOptions options;
    options.arguments = {"--atlas", file};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForExit(*terminal, 10)) << screenText(*terminal);
    pumpFor(*terminal, 0.1);

    ASSERT_TRUE(WIFEXITED(terminal->status)) << terminal->status;
    EXPECT_EQ(WEXITSTATUS(terminal->status), 2);
    EXPECT_FALSE(terminal->alternateScreen);
    const std::string lines[] = {
        file + ":4: level 1 has no places",
        file + ":5: unknown choice 'Zuid'",
        file + ":7: 'ń' in place 'Gdańsk' cannot be shown in code page 437",
        file + ":7: level 3 has no places",
    };
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(rowText(*terminal, row).substr(0, lines[row - 1].size()), lines[row - 1])
            << screenText(*terminal);
    EXPECT_EQ(filesIn(terminal->workingDirectory), std::vector<std::string>{})
        << "no high-score file: start-up never ran";
    std::filesystem::remove_all(folder);
}

// Twelve provinces, no clock: a letter past L is refused, a fault ends nothing, Esc
// shows the review, and the scores belong to the Dutch list's own file.
TEST(e2eLearning, PracticeOnTheDutchListRunsToItsReview) {
    PtyOptions options;
    options.arguments = {"--mute", "--practice", "--atlas", "nederland"};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    sendBytes(*terminal, " ");
    ASSERT_TRUE(waitForText(*terminal, 16, 29, "Wilt U instrukties? (J/N)", 10) &&
                waitForSparkle(*terminal, 14, 18, 25, 57, 10))
        << screenText(*terminal);
    sendBytes(*terminal, "n");
    ASSERT_TRUE(waitForText(*terminal, 14, 36, "SPELER  1", 10)) << screenText(*terminal);
    ASSERT_TRUE(passTurnAnnouncement(*terminal, 10)) << screenText(*terminal);
    ASSERT_TRUE(waitForQuestion(*terminal, 10)) << screenText(*terminal);

    EXPECT_EQ(textAt(*terminal, 22, 68, 7), "OEFENEN");
    EXPECT_EQ(textAt(*terminal, 18, 41, 10), "L. Limburg");
    EXPECT_EQ(textAt(*terminal, 19, 41, 2), "  ");
    // X and then A: the picker reads keys in order, so the letter it echoes tells whether
    // it took X. The first place not in Groningen makes A a fault; the next question
    // follows it.
    const std::string place = questionPlace(*terminal);
    sendBytes(*terminal, "xa");
    ASSERT_TRUE(pumpUntil(
        *terminal, [&] { return textAt(*terminal, 14, 24, 1) != " "; }, 10))
        << screenText(*terminal);
    ASSERT_EQ(textAt(*terminal, 14, 24, 1), "A") << "X is no province's letter";
    ASSERT_TRUE(waitForQuestion(*terminal, 15)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 22, 68, 7), "OEFENEN");

    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "OVERZICHT VAN DE FOUTEN", 10))
        << screenText(*terminal);
    ASSERT_TRUE(waitForText(*terminal, 25, 30, "Druk op de spatiebalk", 10))
        << screenText(*terminal);
    const bool wasRight = rowText(*terminal, 23).find("Goed: 1") != std::string::npos;
    if (!wasRight) {
        EXPECT_EQ(textAt(*terminal, 9, 6, static_cast<int>(place.size())), place);
    }
    // A key typed before the review's wait begins is thrown away: space until it goes on.
    bool wentOn = false;
    for (int attempt = 1; attempt <= 10 && !wentOn; ++attempt) {
        sendBytes(*terminal, " ");
        wentOn = waitForText(*terminal, 25, 34, "[Esc] = Einde", 0.5);
    }
    ASSERT_TRUE(wentOn) << screenText(*terminal);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_EQ(filesIn(terminal->workingDirectory),
              std::vector<std::string>{"TOPOQUIZ-NEDERLAND.HS"});
}

} // namespace
} // namespace topoquiz
