// The real program in a window on a virtual X display: whole games played with keys from
// xdotool and read back from the window's pixels, full screen, and closing the window.
#include "support/e2e_steps.h"
#include "support/score_file.h"
#include "ui/icon.h"
#include "window_e2e/x_display.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace topoquiz {
namespace {

class WindowE2eTest : public ::testing::Test, public WindowPlayer {
  protected:
    void SetUp() override {
        if (!xToolsInstalled()) {
            // Where the project's deps step ran, the tools are there: never skip there.
            const char* ci = std::getenv("CI");
            if (ci != nullptr && ci[0] != '\0') FAIL() << "Xvfb, xdotool or xwd missing";
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (make deps installs them)";
        }
        std::string why;
        ASSERT_TRUE(startXDisplay(display, why)) << why;
    }
    void TearDown() override {
        endWindowGame(game);
        stopXDisplay(display);
    }

    bool start(const std::vector<std::string>& arguments = {}) {
        std::string why;
        bool started = startWindowGame(display, game, arguments, why);
        EXPECT_TRUE(started) << why;
        return started;
    }

    // Title, no instructions, one player; one right answer and three faults; the name
    // field of the high-score table waits with its cursor.
    void playToTheNameField(int nameRow) {
        std::string why;
        ASSERT_TRUE(startOnePlayerGame(why)) << why << "\n" << screen.dump();

        ASSERT_TRUE(waitForQuestion(10)) << screen.dump();
        char right = levelOneCountryLetter(questionPlace());
        ASSERT_NE(right, 0) << "not a first-level place: \"" << questionPlace() << "\"";
        sendKeys(display, game, std::string(1, static_cast<char>(std::tolower(right))));
        ASSERT_TRUE(waitForText(18, 13, "G O E D", 10)) << screen.dump();
        EXPECT_EQ(screen.text(3, 5, 20), "SCORE 1 :     10");

        for (int fault = 1; fault <= 3; fault++) {
            SCOPED_TRACE("fault " + std::to_string(fault));
            ASSERT_TRUE(waitForQuestion(20)) << screen.dump();
            EXPECT_EQ(screen.text(22, 68, 77), "Fouten: " + std::to_string(fault - 1) + " ");
            right = levelOneCountryLetter(questionPlace());
            ASSERT_NE(right, 0) << "not a first-level place: \"" << questionPlace() << "\"";
            sendKeys(display, game,
                     std::string(1, static_cast<char>(std::tolower(wrongLetter(right)))));
            ASSERT_TRUE(waitForText(18, 13, "F O U T", 10)) << screen.dump();
            if (fault < 3) {
                ASSERT_TRUE(passTurnAnnouncement(15)) << screen.dump();
            }
        }
        ASSERT_TRUE(waitForText(16, 30, "UW SPEL IS AFGELOPEN", 15)) << screen.dump();
        ASSERT_TRUE(waitForText(10, 30, "HOOGSTE SCORES", 10)) << screen.dump();
        ASSERT_TRUE(waitForText(25, 30, "Voer uw naam in", 3)) << screen.dump();
        // Keys typed before the field waits are thrown away: type once it shows the cursor.
        ASSERT_TRUE(waitForScreen(
            display, game, 5,
            [&](const ReadScreen& shown) {
                return shown.cursorRow == nameRow && shown.cursorColumn == 30;
            },
            screen))
            << screen.dump();
    }
};

// Started from a desktop: no terminal, a display. The name is stored with its é, and
// closing the window afterwards ends the program and leaves the stored score alone.
TEST_F(WindowE2eTest, WholeGameWithoutATerminalStoresTheNameAndClosingKeepsIt) {
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(playToTheNameField(12));
    sendKeys(display, game, "R e n eacute e Return");
    ASSERT_TRUE(waitForText(25, 30, "Druk op de spatiebalk", 5)) << screen.dump();
    EXPECT_EQ(screen.text(12, 30, 44), "Renée          ");
    EXPECT_EQ(screen.text(12, 50, 56), "     10");
    std::string stored = fileBytes(game.directory + "/TOPOQUIZ.HS");
    ASSERT_EQ(stored.size(), 190u);
    EXPECT_EQ(stored.substr(0, 19), std::string("Ren\x82"
                                                "e          \x0a\x00\x00\x00",
                                                19));

    closeWindow(display, game);
    ASSERT_TRUE(waitForGameExit(game, 10));
    EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0)
        << game.status << " " << gameErrors(game);
    EXPECT_EQ(fileBytes(game.directory + "/TOPOQUIZ.HS"), stored);
    EXPECT_EQ(gameErrors(game), "");
}

TEST_F(WindowE2eTest, ClosingTheWindowMidNameStoresNothing) {
    // A table with one score in it (above the new one), which the game must leave as it is.
    char directory[] = "/tmp/topoquiz-window-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    game.directory = directory;
    std::string before = record("Anna", 50) + std::string(171, '\0');
    writeFileBytes(game.directory + "/TOPOQUIZ.HS", before);
    ASSERT_TRUE(start());
    ASSERT_NO_FATAL_FAILURE(playToTheNameField(13));
    EXPECT_EQ(screen.text(12, 30, 33), "Anna") << screen.dump();
    EXPECT_EQ(screen.text(13, 50, 56), "     10") << screen.dump();
    sendKeys(display, game, "H a l");
    ASSERT_TRUE(waitForText(13, 30, "Hal", 3)) << screen.dump();

    closeWindow(display, game);
    ASSERT_TRUE(waitForGameExit(game, 10));
    EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0)
        << game.status << " " << gameErrors(game);
    EXPECT_EQ(fileBytes(game.directory + "/TOPOQUIZ.HS"), before);
}

// The X server gone: the program ends at once with one line of its own, status 1, and
// the score file as it was.
TEST_F(WindowE2eTest, ALostDisplayEndsTheProgramInOneLine) {
    char directory[] = "/tmp/topoquiz-window-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    game.directory = directory;
    std::string before = record("Anna", 50) + std::string(171, '\0');
    writeFileBytes(game.directory + "/TOPOQUIZ.HS", before);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle()) << screen.dump();
    stopXDisplay(display);
    ASSERT_TRUE(waitForGameExit(game, 10));
    EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 1) << game.status;
    EXPECT_EQ(gameErrors(game), "topoquiz: the window's display went away\n");
    EXPECT_EQ(fileBytes(game.directory + "/TOPOQUIZ.HS"), before);
}

// A question lasts 200 ticker runs, about 22 s of game time, and the late message follows
// a 2 s pause; 6 s with the window taken off the display may not count.
TEST_F(WindowE2eTest, QuestionTimeStandsStillWhileTheWindowIsOffTheDisplay) {
    ASSERT_TRUE(start());
    std::string why;
    ASSERT_TRUE(startOnePlayerGame(why)) << why << "\n" << screen.dump();
    ASSERT_TRUE(waitForQuestion(10)) << screen.dump();
    double asked = secondsNow();

    runXdotool(display, "windowunmap " + game.window);
    usleep(6000000);
    runXdotool(display, "windowmap " + game.window);
    // Drawn whole again once it is back. The cursor blinks, and each reading of the
    // window takes its time on a busy machine, so a few readings may all miss it.
    ASSERT_TRUE(waitForQuestion(10)) << screen.dump();

    ASSERT_TRUE(waitForText(18, 7, "T I J D   I S   O M", 30)) << screen.dump();
    double lasted = secondsNow() - asked;
    // Counted, the 6 s would end it near 24 s; 3 s of them may pass before the program
    // sees the window go on a machine kept busy.
    EXPECT_GT(lasted, 21.97 + 2 + 6 - 3);
}

// --window opens it at twice the picture's rows on a 1080p display; made wider, the
// window shows the 4:3 picture between black bars; Esc on the title ends the program.
TEST_F(WindowE2eTest, WindowOpensAtTwiceTheRowsAndKeepsThePictureAt4To3) {
    ASSERT_TRUE(start({"--window", "--mute"}));
    ASSERT_TRUE(waitForTitle()) << screen.dump();
    bool ok = false;
    int width = 0, height = 0;
    screen = readGameWindow(display, game, ok, &width, &height);
    ASSERT_TRUE(ok);
    EXPECT_EQ(width, 1067);
    EXPECT_EQ(height, 800);
    EXPECT_EQ(screen.text(24, 30, 50), "Druk op de spatiebalk");
    EXPECT_EQ(screen.foregrounds(24).substr(29, 21), "ffff.ff.ff.ffffffffff");

    // Its own icon, for the window manager and task bar.
    std::vector<unsigned long> icon = windowIcon(display, game);
    std::vector<unsigned long> expected{iconSize, iconSize};
    for (std::uint32_t pixel : iconPixels()) expected.push_back(pixel);
    EXPECT_EQ(icon, expected);

    // All of it on the display, where xwd can take its pixels.
    runXdotool(display,
               "windowmove " + game.window + " 0 0 windowsize " + game.window + " 1600 900");
    bool blackOutside = false;
    ASSERT_TRUE(waitForScreen(
        display, game, 5,
        [&](const ReadScreen& shown) {
            readGameWindow(display, game, ok, &width, &height, &blackOutside);
            return width == 1600 && height == 900 && blackOutside &&
                   shown.text(24, 30, 50) == "Druk op de spatiebalk";
        },
        screen))
        << width << "x" << height << "\n"
        << screen.dump();
    ASSERT_TRUE(waitForTitle()) << screen.dump();

    sendKeys(display, game, "Escape");
    ASSERT_TRUE(waitForGameExit(game, 10));
    EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0)
        << game.status << " " << gameErrors(game);
}

// Under a window manager F11 fills the screen with the 4:3 picture between black bars,
// and Alt+Enter brings the window back; the game stays on its screen throughout.
// A display of 256 colours has no pixels for the window's true colours: the program says
// so in one line and ends, touching no file.
TEST(WindowE2e8Bit, AnEightBitDisplayIsRefusedInOneLine) {
    if (!xToolsInstalled()) GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    WindowPlayer player;
    std::string why;
    ASSERT_TRUE(startXDisplay(player.display, why, 8)) << why;
    EXPECT_FALSE(startWindowGame(player.display, player.game, {"--window", "--mute"}, why));
    EXPECT_TRUE(player.game.exited);
    EXPECT_TRUE(WIFEXITED(player.game.status) && WEXITSTATUS(player.game.status) == 1)
        << player.game.status;
    std::string errors = gameErrors(player.game);
    EXPECT_EQ(errors.rfind("topoquiz: no window: the display has 256 colours", 0), 0u) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(player.game.directory)) {
        EXPECT_EQ(entry.path().filename(), "stderr.txt");
        files++;
    }
    EXPECT_EQ(files, 1);
    endWindowGame(player.game);
    stopXDisplay(player.display);
}

TEST_F(WindowE2eTest, F11AndAltEnterToggleFullScreenUnderAWindowManager) {
    if (!windowManagerInstalled()) {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && ci[0] != '\0') FAIL() << "openbox missing";
        GTEST_SKIP() << "openbox missing (make deps installs it)";
    }
    std::string why;
    ASSERT_TRUE(startWindowManager(display, why)) << why;
    ASSERT_TRUE(start({"--window", "--mute"}));
    ASSERT_TRUE(waitForTitle()) << screen.dump();

    auto sized = [&](int wantedWidth, int wantedHeight) {
        bool ok = false, blackOutside = false;
        int width = 0, height = 0;
        bool reached = waitForScreen(
            display, game, 5,
            [&](const ReadScreen&) {
                screen = readGameWindow(display, game, ok, &width, &height, &blackOutside);
                return ok && width == wantedWidth && height == wantedHeight && blackOutside &&
                       screen.text(24, 30, 50) == "Druk op de spatiebalk";
            },
            screen);
        EXPECT_TRUE(reached) << width << "x" << height << "\n" << screen.dump();
        return reached;
    };
    sendKeys(display, game, "F11");
    ASSERT_TRUE(sized(1920, 1080));
    sendKeys(display, game, "alt+Return");
    ASSERT_TRUE(sized(1067, 800));
    sendKeys(display, game, "F11");
    ASSERT_TRUE(sized(1920, 1080));
    sendKeys(display, game, "F11");
    ASSERT_TRUE(sized(1067, 800));
    ASSERT_TRUE(waitForTitle()) << screen.dump();

    sendKeys(display, game, "Escape");
    ASSERT_TRUE(waitForGameExit(game, 10));
    EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0)
        << game.status << " " << gameErrors(game);
}

} // namespace
} // namespace topoquiz
