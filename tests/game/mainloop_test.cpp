/*
 * Plays whole runs of the game loop on a simulated machine and compares the screens passed, in
 * order, with the list each case expects. A case supplies keys for the screens before a game and
 * answers for the games themselves. The script must be attached with follow() before mainLoop()
 * starts, because that call returns only once the title screen has been left for good. What the
 * script saw, and the screen left behind, are checked afterwards.
 */
#include "game/mainloop.h"
#include "game/script.h"
#include "sim/fixture.h"
#include "state/state.h"

namespace topoquiz {

namespace {

struct LoopCase {
    std::string name;
    // In " N1" the space leaves the title, N skips the rules page and 1 picks one player; two
    // games need " N1 N2" because the title returns between them.
    std::string menuKeys; // one key per screen before a game; then Esc on the title
    std::string answers;
    std::vector<std::string> screens; // the screens seen, boards and messages left out
};

// gtest calls this when it reports a parameter; without it the struct would be shown as raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class MainLoop : public SimTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MainLoop, RunsFromTheTitleScreenBackToTheTitleScreen) {
    const LoopCase& c = GetParam();
    sim.watchdog = 3600;
    Script script;
    script.menuKeys = c.menuKeys;
    script.answers = c.answers;
    follow(sim, script);
    mainLoop();
    // Cleared before the checks, so no idle callback is left behind when the local script goes out
    // of scope.
    sim.onIdle = nullptr;

    EXPECT_EQ(labelsSeen(script, {"title", "instructions", "rules", "menu", "announce", "game over",
                                  "high scores"}),
              c.screens);
    EXPECT_FALSE(script.ranOut);
    // The program ends on a cleared screen in light grey on black.
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screenRow(row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(foregroundRow(row), std::string(80, '7')) << "row " << row;
        EXPECT_EQ(backgroundRow(row), std::string(80, '0')) << "row " << row;
    }
}

// A player's third W ends that player's game: WWW finishes one player, WWWWWW finishes two. Turns
// alternate, so player 2 is announced once more after player 1's game over. The name function
// turns each case name into a test name, which gtest requires to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    GameFlow, MainLoop,
    ::testing::Values(
        LoopCase{"esc_on_the_first_title", "", "", {"title"}},
        LoopCase{
            "esc_on_the_instructions_question", " \x1b", "", {"title", "instructions", "title"}},
        LoopCase{
            "esc_on_the_rules_page", " J\x1b", "", {"title", "instructions", "rules", "title"}},
        LoopCase{"esc_in_the_player_count_menu",
                 " N\x1b",
                 "",
                 {"title", "instructions", "menu", "title"}},
        LoopCase{"a_game_given_up",
                 " N1",
                 "WE",
                 {"title", "instructions", "menu", "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1", "title"}},
        LoopCase{"a_game_to_its_end",
                 " N1",
                 "WWW",
                 {"title", "instructions", "menu", "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1", "announce SPELER 1 NIVEAU 1", "game over SPELER 1",
                  "high scores", "title"}},
        LoopCase{"two_games_in_a_row",
                 " N1 N2",
                 "WWW"
                 "WWWWWW",
                 {"title",
                  "instructions",
                  "menu",
                  "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1",
                  "game over SPELER 1",
                  "high scores",
                  "title",
                  "instructions",
                  "menu",
                  "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 2 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1",
                  "announce SPELER 2 NIVEAU 1",
                  "announce SPELER 1 NIVEAU 1",
                  "game over SPELER 1",
                  "announce SPELER 2 NIVEAU 1",
                  "game over SPELER 2",
                  "high scores",
                  "title"}}),
    [](const auto& testCase) { return testCase.param.name; });

} // namespace

} // namespace topoquiz
