// The learning options on the real program: a faulty place list stops it before the
// terminal is touched; practice on the Dutch list runs to its review.
#include "e2e/pty_terminal.h"
#include "support/e2e_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>

namespace topoquiz {
namespace {

std::vector<std::string> filesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end()); // the directory's own order is no order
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
    // A wrong province on purpose, so that the review has a fault to show; the next
    // question follows it. The program is tested from outside, so the test keeps its own
    // copy of the provinces, A to L, and of the first level's places. X goes just before the wrong
    // letter: the picker reads keys in order, so the letter it echoes tells whether it took X.
    const char* const provinces[] = {"Groningen",    "Friesland",  "Drenthe",     "Overijssel",
                                     "Flevoland",    "Gelderland", "Utrecht",     "Noord-Holl.",
                                     "Zuid-Holland", "Zeeland",    "Noord-Brab.", "Limburg"};
    const std::map<std::string, char> levelOne = {
        {"Groningen", 'A'},  {"Leeuwarden", 'B'},       {"Assen", 'C'},     {"Zwolle", 'D'},
        {"Enschede", 'D'},   {"Lelystad", 'E'},         {"Almere", 'E'},    {"Arnhem", 'F'},
        {"Nijmegen", 'F'},   {"Apeldoorn", 'F'},        {"Utrecht", 'G'},   {"Amersfoort", 'G'},
        {"Amsterdam", 'H'},  {"Haarlem", 'H'},          {"Rotterdam", 'I'}, {"Den Haag", 'I'},
        {"Middelburg", 'J'}, {"'s-Hertogenbosch", 'K'}, {"Eindhoven", 'K'}, {"Tilburg", 'K'},
        {"Breda", 'K'},      {"Maastricht", 'L'}};
    const std::string place = questionPlace(*terminal);
    const auto known = levelOne.find(place);
    ASSERT_NE(known, levelOne.end()) << "not a first-level place: \"" << place << "\"";
    const char wrong = wrongLetter(known->second);
    sendBytes(*terminal, "x" + std::string(1, static_cast<char>(std::tolower(wrong))));
    ASSERT_TRUE(pumpUntil(
        *terminal, [&] { return textAt(*terminal, 14, 24, 1) != " "; }, 10))
        << screenText(*terminal);
    ASSERT_EQ(textAt(*terminal, 14, 24, 1), std::string(1, wrong)) << "X is no province's letter";
    ASSERT_TRUE(waitForQuestion(*terminal, 15)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 22, 68, 7), "OEFENEN");

    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "OVERZICHT VAN DE FOUTEN", 10))
        << screenText(*terminal);
    ASSERT_TRUE(waitForText(*terminal, 25, 30, "Druk op de spatiebalk", 10))
        << screenText(*terminal);
    // The fault's row: place, its province, the one chosen.
    const std::string right = provinces[known->second - 'A'];
    const std::size_t width = std::max<std::size_t>(16, place.size() + 2);
    std::string faultRow = std::string(5, ' ') + place + std::string(width - place.size(), ' ') +
                           right + std::string(13 - right.size(), ' ') +
                           "(U: " + provinces[wrong - 'A'] + ")";
    faultRow.resize(80, ' ');
    EXPECT_EQ(rowText(*terminal, 9), faultRow) << screenText(*terminal);
    EXPECT_EQ(rowText(*terminal, 10), std::string(80, ' '));
    EXPECT_EQ(textAt(*terminal, 23, 6, 17), "Goed: 0   Fout: 1");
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
    // The fault is kept beside the list's high scores for the next practice.
    EXPECT_EQ(
        filesIn(terminal->workingDirectory),
        (std::vector<std::string>{"TOPOQUIZ-NEDERLAND-OEFENEN.TXT", "TOPOQUIZ-NEDERLAND.HS"}));
    std::ifstream memory(terminal->workingDirectory + "/TOPOQUIZ-NEDERLAND-OEFENEN.TXT");
    std::string comment, line, rest;
    std::getline(memory, comment);
    std::getline(memory, line);
    EXPECT_TRUE(comment.starts_with("#")) << comment;
    EXPECT_EQ(line, place + " = " + right);
    EXPECT_FALSE(std::getline(memory, rest)) << rest;
}

// A whole test on the real program with a list of two places: the grade, the review, the
// name, the line in TOPOQUIZ-TOETS.CSV, and --resultaten printing it.
TEST(e2eLearning, ATestRunsToItsGradeAndItsLineInTheResults) {
    PtyOptions options;
    char folder[] = "/tmp/tqXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    options.workingDirectory = folder;
    std::string list =
        "titel: Twee\n[keuzes]\nNoord\nZuid\n[niveau 1]\nHoog = Noord\nLaag = Zuid\n";
    for (int level = 2; level <= 10; ++level)
        list +=
            "[niveau " + std::to_string(level) + "]\nVerder" + std::to_string(level) + " = Noord\n";
    std::ofstream(std::string(folder) + "/twee.txt") << list;
    options.arguments = {"--mute", "--toets", "--level", "1", "--atlas", "twee.txt"};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    sendBytes(*terminal, " ");
    ASSERT_TRUE(waitForText(*terminal, 16, 29, "Wilt U instrukties? (J/N)", 10))
        << screenText(*terminal);
    sendBytes(*terminal, "n");
    ASSERT_TRUE(passTurnAnnouncement(*terminal, 10)) << screenText(*terminal);
    // One right answer and one wrong: 1 + 9 × 1/2 = 5,5.
    std::vector<std::string> asked;
    for (int question = 1; question <= 2; ++question) {
        ASSERT_TRUE(waitForQuestion(*terminal, 15)) << screenText(*terminal);
        asked.push_back(questionPlace(*terminal));
        EXPECT_EQ(textAt(*terminal, 22, 63, 15),
                  "Gedaan: " + std::to_string(question - 1) + " van 2");
        const bool north = asked.back() == "Hoog";
        sendBytes(*terminal, (question == 1) == north ? "a" : "b");
        ASSERT_TRUE(pumpUntil(
            *terminal, [&] { return textAt(*terminal, 14, 24, 1) != " "; }, 10));
    }
    const std::string missed = asked[1];
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Hoog", "Laag"}));
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "Cijfer: 5,5", 20)) << screenText(*terminal);
    EXPECT_EQ(textAt(*terminal, 12, 35, 13), "Goed: 1 van 2");
    const auto pressUntil = [&](const std::string& key, const std::string& text) {
        for (int attempt = 1; attempt <= 10; ++attempt) {
            sendBytes(*terminal, key);
            if (waitForTextAnywhere(*terminal, text, 0.5)) return true;
        }
        return false;
    };
    ASSERT_TRUE(pressUntil(" ", "OVERZICHT VAN DE FOUTEN")) << screenText(*terminal);
    ASSERT_TRUE(pressUntil(" ", "Voer uw naam in")) << screenText(*terminal);
    sendBytes(*terminal, "Els, de \"Wit\"\r");
    ASSERT_TRUE(waitForTextAnywhere(*terminal, "De uitslag staat in TOPOQUIZ-TOETS.CSV", 10))
        << screenText(*terminal);
    // Space again only while the screen still stands: on the title it would start a game.
    bool atTitle = false;
    for (int attempt = 1; attempt <= 10 && !atTitle; ++attempt) {
        if (waitForTextAnywhere(*terminal, "De uitslag staat in", 0)) sendBytes(*terminal, " ");
        atTitle = waitForTitle(*terminal, 0, 0, 1);
    }
    ASSERT_TRUE(atTitle) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    terminal.reset();

    std::ifstream file(std::string(folder) + "/TOPOQUIZ-TOETS.CSV", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    const std::string header = "\xEF\xBB\xBF"
                               "Datum en tijd,Naam,Lijst,Niveaus,Goed,Totaal,Cijfer,Fouten\r\n";
    ASSERT_TRUE(bytes.starts_with(header)) << bytes;
    const std::string line = bytes.substr(header.size());
    ASSERT_GT(line.size(), 16u);
    EXPECT_EQ(line.substr(16), ",\"Els, de \"\"Wit\"\"\",twee,1,1,2,\"5,5\"," + missed + "\r\n");

    // --resultaten, from outside any terminal, in that directory.
    const std::string command =
        "cd " + std::string(folder) + " && " + TOPOQUIZ_BINARY + " --resultaten twee < /dev/null";
    FILE* results = popen(command.c_str(), "r");
    ASSERT_NE(results, nullptr);
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, results)) printed += buffer;
    EXPECT_EQ(pclose(results), 0);
    EXPECT_TRUE(
        printed.starts_with("Datum en tijd     Naam           Lijst  Niveaus  Goed  Totaal  "
                            "Cijfer  Fouten\n"))
        << printed;
    EXPECT_NE(
        printed.find("Els, de \"Wit\"  twee   1        1     2       5,5     " + missed + "\n"),
        std::string::npos)
        << printed;
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace topoquiz
