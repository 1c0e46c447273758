/*
 * Checks turn rotation, the countdown and the choice of places by setting the game's shared
 * globals directly and calling the functions that change them. The place tests seed the generator
 * with randomize before drawing, then compare the drawn sequence with the bounds of the level and
 * with the last 20 draws.
 */
#include "console/console.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"

#include <set>

namespace topoquiz {

namespace {

using GameState = SimTest;

TEST_F(GameState, NextPlayerGoesRoundThePlayersInTheGame) {
    struct Case {
        int count;
        std::vector<int> turns; // currentPlayer after each call, starting from 2
    };
    for (const Case& c : {Case{1, {1, 1, 1}}, Case{2, {1, 2, 1, 2}}}) {
        playerCount = c.count;
        // Starting from 2 also covers the one-player game, where the current number lies past the
        // count and has to come back to 1.
        currentPlayer = 2;
        std::vector<int> turns;
        for (std::size_t i = 0; i < c.turns.size(); ++i) {
            nextPlayer();
            turns.push_back(currentPlayer);
        }
        EXPECT_EQ(turns, c.turns) << c.count << " players";
    }
}

TEST_F(GameState, TimeLeftFirstFallsBelowZeroAtTheTwoHundredthTick) {
    // The expected remainder amounts to about 0.1 a tick: 20 less 199 ticks leaves roughly 0.1, so
    // the 200th tick lands just under zero.
    timeLeft = 20;
    for (int run = 1; run <= 199; ++run) onTick();
    EXPECT_GT(timeLeft, 0.0f);
    EXPECT_NEAR(timeLeft, 0.09996f, 1e-5f); // the rounding of single precision adds up
    onTick();
    EXPECT_LT(timeLeft, 0.0f);
}

// Draws for the current player and checks every place against the last 20 drawn.
std::vector<int> drawPlaces(int count) {
    std::vector<int> drawn;
    for (int i = 1; i <= count; ++i) {
        const int place = choosePlace();
        // The second bound keeps the index within the vector during the first 20 draws.
        for (std::size_t back = 1; back <= 20 && back <= drawn.size(); ++back)
            EXPECT_NE(place, drawn[drawn.size() - back])
                << "draw " << i << " repeats a recent place";
        drawn.push_back(place);
    }
    return drawn;
}

TEST_F(GameState, ChoosePlaceDrawsFromTheLevelAndNeverRepeatsTheLastTwenty) {
    randomize(7);
    for (int level : {1, 2, 7, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        players[1].level = static_cast<short>(level);
        currentPlayer = 1;
        const std::vector<int> drawn = drawPlaces(300);
        const int first = levelStart(level) + 1;
        const int last = levelStart(level) + placesPerLevel[level];
        const std::set<int> distinct(drawn.begin(), drawn.end());
        EXPECT_EQ(*distinct.begin(), first);
        EXPECT_EQ(*distinct.rbegin(), last);
        EXPECT_EQ(static_cast<int>(distinct.size()), last - first + 1) << "every place comes up";
        // The history runs from oldest to newest: after 300 draws entry 1 equals drawn[280] and
        // entry 20 equals drawn[299].
        for (int i = 1; i <= 20; ++i) EXPECT_EQ(recentPlaces[i], drawn[drawn.size() - 21 + i]);
    }
}

TEST_F(GameState, RecentPlacesCountBothPlayersQuestions) {
    randomize(3);
    players[1].level = 2; // level 2 has 25 places, so 20 kept out leave only 5
    players[2].level = 2;
    std::vector<int> drawn;
    for (int i = 1; i <= 200; ++i) {
        // Odd rounds give player 2 and even rounds player 1, so neighbouring draws belong to
        // different players.
        currentPlayer = static_cast<short>(1 + i % 2);
        drawn.push_back(choosePlace());
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t back = 1; back <= 20 && back <= i; ++back)
            ASSERT_NE(drawn[i], drawn[i - back]) << "draw " << i + 1;
}

TEST_F(GameState, BeyondLevelTenEveryPlaceMayBeAsked) {
    randomize(11);
    players[1].level = 11;
    currentPlayer = 1;
    // The draws must be many enough for every place of the whole list to turn up at least once.
    const std::vector<int> drawn = drawPlaces(4000);
    const std::set<int> distinct(drawn.begin(), drawn.end());
    EXPECT_EQ(*distinct.begin(), 1);
    EXPECT_EQ(*distinct.rbegin(), placeCount);
    EXPECT_EQ(static_cast<int>(distinct.size()), placeCount);
}

} // namespace

} // namespace topoquiz
