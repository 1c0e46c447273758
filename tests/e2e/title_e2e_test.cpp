// The built program in a real pseudo-terminal: what a player's terminal shows of the
// title screen, and how the terminal is given back.
#include "e2e/pty_terminal.h"
#include "support/clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace topoquiz {
namespace {

constexpr const char* pressSpace = "Druk op de spatiebalk";

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; i++) text += piece;
    return text;
}

// Every cell of a run of text in one colour pair, as PC palette numbers.
void expectColours(PtyTerminal& terminal, int row, int column, int length, int foreground,
                   int background) {
    for (int i = 0; i < length; i++) {
        TerminalCell cell = cellAt(terminal, row, column + i);
        EXPECT_EQ(pcColour(cell.foreground), foreground)
            << "row " << row << " column " << column + i;
        EXPECT_EQ(pcColour(cell.background), background)
            << "row " << row << " column " << column + i;
        EXPECT_FALSE(cell.blink) << "row " << row << " column " << column + i;
    }
}

void expectTitleText(PtyTerminal& terminal, int rowOffset, int columnOffset) {
    auto at = [&](int row, int column, int length) {
        return textAt(terminal, row + rowOffset, column + columnOffset, length);
    };
    EXPECT_EQ(at(1, 1, 77), "██" + repeated("▀", 73) + "██");
    EXPECT_EQ(at(2, 1, 77),
              "█▒     Reykjavik         Brussel          Dublin            Luxemburg      ▒█");
    EXPECT_EQ(at(3, 1, 77),
              "█▒   Berlijn       Lissabon         Parijs       Madrid        Boekarest   ▒█");
    EXPECT_EQ(at(4, 1, 77),
              "█▒       Oslo        Londen          Rome               Amsterdam          ▒█");
    EXPECT_EQ(at(5, 1, 77), "██" + repeated("▄", 73) + "██");
    EXPECT_EQ(at(20, 1, 80), repeated("═", 80));
    EXPECT_EQ(at(22, 1, 80), repeated("═", 80));
    EXPECT_EQ(at(24, 30, 21), pressSpace);
    EXPECT_EQ(at(25, 34, 13), "[Esc] = Einde");
    // The block title: five spaces, then only block characters and spaces.
    for (int row = 10; row <= 14; row++) {
        EXPECT_EQ(at(row, 1, 5), "     ") << "row " << row;
        std::string blocks = at(row, 6, 67);
        for (const char* glyph : {"█", "▀", "▄", "▌", "▐"}) {
            for (std::size_t found = blocks.find(glyph); found != std::string::npos;
                 found = blocks.find(glyph)) {
                blocks.erase(found, std::string(glyph).size());
            }
        }
        EXPECT_EQ(blocks.find_first_not_of(' '), std::string::npos) << "row " << row;
    }
    EXPECT_NE(at(11, 1, 72).find("█"), std::string::npos);
}

TEST(e2eTitle, ShowsTheTitleInItsColoursAndEscGivesTheTerminalBack) {
    PtyHandle terminal = startProgram();
    ASSERT_GT(terminal->pid, 0);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);

    EXPECT_TRUE(terminal->alternateScreen);
    EXPECT_FALSE(terminal->cursorVisible);
    expectTitleText(*terminal, 0, 0);
    expectColours(*terminal, 1, 1, 77, 7, 0);
    expectColours(*terminal, 4, 1, 77, 7, 0);
    expectColours(*terminal, 20, 1, 80, 15, 0);
    expectColours(*terminal, 22, 1, 80, 15, 0);
    expectColours(*terminal, 24, 30, 21, 15, 0);
    expectColours(*terminal, 25, 34, 13, 7, 0);
    // Bright white is its own colour here, not bold light grey.
    EXPECT_FALSE(cellAt(*terminal, 24, 30).bold);
    // Without a sound card ALSA complains on stderr; none of it may reach the screen.
    EXPECT_EQ(screenText(*terminal).find("ALSA"), std::string::npos) << screenText(*terminal);

    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    ASSERT_TRUE(WIFEXITED(terminal->status)) << terminal->status;
    EXPECT_EQ(WEXITSTATUS(terminal->status), 0);
    EXPECT_FALSE(terminal->alternateScreen);
    EXPECT_TRUE(terminal->cursorVisible);
    // The main screen is as it was before the program: empty.
    EXPECT_EQ(screenText(*terminal).find_first_not_of(" \n"), std::string::npos)
        << screenText(*terminal);
}

TEST(e2eTitle, LargerTerminalShowsTheScreenCentred) {
    PtyOptions options;
    options.rows = 31;
    options.columns = 100;
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal, 3, 10)) << screenText(*terminal);
    expectTitleText(*terminal, 3, 10);
    expectColours(*terminal, 24 + 3, 30 + 10, 21, 15, 0);
    EXPECT_EQ(rowText(*terminal, 1), std::string(100, ' '));
    EXPECT_EQ(textAt(*terminal, 20 + 3, 1, 10), std::string(10, ' '));
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);
}

TEST(e2eTitle, MonochromeSendsNoColourAndMarksBrightTextBold) {
    PtyOptions options;
    options.environment = {{"NO_COLOR", "1"}};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    expectTitleText(*terminal, 0, 0);
    for (int row = 1; row <= 25; row++) {
        for (int column = 1; column <= 80; column++) {
            TerminalCell cell = cellAt(*terminal, row, column);
            ASSERT_EQ(cell.foreground, -1) << "row " << row << " column " << column;
            ASSERT_EQ(cell.background, -1) << "row " << row << " column " << column;
        }
    }
    EXPECT_TRUE(cellAt(*terminal, 24, 30).bold);  // 15 on 0
    EXPECT_TRUE(cellAt(*terminal, 20, 1).bold);   // 15 on 0
    EXPECT_FALSE(cellAt(*terminal, 25, 34).bold); // 7 on 0
    EXPECT_FALSE(cellAt(*terminal, 2, 8).bold);   // the banner, 7 on 0
    EXPECT_FALSE(cellAt(*terminal, 24, 30).reverse);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);
    EXPECT_FALSE(terminal->alternateScreen);
}

// A terminal of 8 colours and 64 colour pairs: bright colours by bold, and light grey on
// black (the terminal's pair 0 there) still explicit.
TEST(e2eTitle, EightColourTerminalShowsBrightColoursAsBold) {
    PtyOptions options;
    options.environment = {{"TERM", "xterm"}};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    expectTitleText(*terminal, 0, 0);
    TerminalCell bright = cellAt(*terminal, 24, 30);
    EXPECT_EQ(bright.foreground, 7);
    EXPECT_EQ(bright.background, 0);
    EXPECT_TRUE(bright.bold);
    TerminalCell grey = cellAt(*terminal, 25, 34);
    EXPECT_EQ(grey.foreground, 7);
    EXPECT_EQ(grey.background, 0);
    EXPECT_FALSE(grey.bold);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);
}

// SDL's disk driver stands in for a sound card: a refused key on the title sounds the
// short refusal tone, 200 Hz for two clock ticks, as a square wave; five keys at once
// sound five of them one after another, as one unbroken tone.
TEST(e2eTitle, RefusedKeysSoundTheShortToneThroughTheSoundDevice) {
    for (const std::string keys : {"a", "abcde"}) {
        SCOPED_TRACE(keys);
        char pattern[] = "/tmp/topoquiz-e2e-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string soundFile = std::string(pattern) + "/sound.raw";
        PtyOptions options;
        options.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", soundFile}};
        PtyHandle terminal = startProgram(options);
        ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
        sendBytes(*terminal, keys);
        // Ten steps of the title take 20 clock ticks: the five tones of 2 have sounded.
        ASSERT_TRUE(waitForCreditSteps(*terminal, 10));
        sendBytes(*terminal, "\x1b");
        ASSERT_TRUE(waitForExit(*terminal, 10));
        EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);

        std::vector<std::int16_t> samples;
        if (FILE* file = std::fopen(soundFile.c_str(), "rb")) {
            std::int16_t sample;
            while (std::fread(&sample, sizeof sample, 1, file) == 1) samples.push_back(sample);
            std::fclose(file);
        }
        std::filesystem::remove_all(pattern);
        ASSERT_FALSE(samples.empty()) << "no sound was written";
        std::size_t first = 0;
        while (first < samples.size() && samples[first] == 0) first++;
        std::size_t last = samples.size();
        while (last > first && samples[last - 1] == 0) last--;
        ASSERT_LT(first, last) << "only silence";
        double rate = 44100;
        double tones = static_cast<double>(keys.size());
        // Within one buffer of the stream (512 samples): a busy machine may start the
        // stream's next buffer a little late, never drop or repeat a tick of tone.
        EXPECT_NEAR(static_cast<double>(last - first) / rate, ticksToSeconds(tones * 2),
                    512 / rate);
        // Half periods of 200 Hz are 110.25 samples; a piece of the tone played twice or
        // skipped would show as one of another length.
        std::size_t runStart = first;
        for (std::size_t i = first + 1; i <= last; i++) {
            if (i < last) {
                ASSERT_EQ(std::abs(samples[i]), std::abs(samples[first])) << "sample " << i;
            }
            if (i == last) {
                EXPECT_LE(i - runStart, 111u) << "the last half period"; // the tone may end in one
            } else if ((samples[i] > 0) != (samples[i - 1] > 0)) {
                EXPECT_TRUE(i - runStart == 110 || i - runStart == 111)
                    << "a half period of " << i - runStart << " samples at " << runStart;
                runStart = i;
            }
        }
    }
}

// With --mute the sound device is never opened; the game goes on the same.
TEST(e2eTitle, MuteOpensNoSoundDevice) {
    char pattern[] = "/tmp/topoquiz-e2e-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string soundFile = std::string(pattern) + "/sound.raw";
    PtyOptions options;
    options.arguments = {"--mute"};
    options.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", soundFile}};
    PtyHandle terminal = startProgram(options);
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    sendBytes(*terminal, "a");
    // Two steps of the title: it has read the key and played its refusal tone by then.
    ASSERT_TRUE(waitForCreditSteps(*terminal, 2)) << screenText(*terminal);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);
    EXPECT_FALSE(std::filesystem::exists(soundFile));
    std::filesystem::remove_all(pattern);
}

// An arrow key starts with the Esc character; the title must take it for one refused key.
TEST(e2eTitle, ArrowAndAccentedKeysAreNotEsc) {
    PtyHandle terminal = startProgram();
    ASSERT_TRUE(waitForTitle(*terminal)) << screenText(*terminal);
    pressArrowUp(*terminal);
    sendBytes(*terminal, "\x1b[B\x1bOC"); // down and right in both cursor-key modes
    typeCharacter(*terminal, U'é');
    typeCharacter(*terminal, U'←'); // its code page picture shares code 27 with Esc
    // Two steps of the title: it has read the keys (an Esc after its 25 ms) by then.
    EXPECT_TRUE(waitForCreditSteps(*terminal, 2));
    EXPECT_FALSE(terminal->exited) << "the program took a key for Esc";
    EXPECT_EQ(textAt(*terminal, 24, 30, 21), pressSpace);
    sendBytes(*terminal, "\x1b");
    ASSERT_TRUE(waitForExit(*terminal, 10));
    EXPECT_TRUE(WIFEXITED(terminal->status) && WEXITSTATUS(terminal->status) == 0);
}

} // namespace
} // namespace topoquiz
