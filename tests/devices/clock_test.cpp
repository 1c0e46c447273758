// The one "cannot be seen, so the clock stands still" rule that every device follows.
#include "devices/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace topoquiz {
namespace {

TEST(HiddenRule, TheClockStandsStillWhileAnythingHidesTheGameAndRunsWhenAllIsShown) {
    startClock();
    HiddenRule minimised;
    HiddenRule tooSmall;
    EXPECT_FALSE(minimised.follow(false)); // shown already: nothing to draw anew
    EXPECT_FALSE(clockFrozen());

    EXPECT_FALSE(minimised.follow(true));
    EXPECT_FALSE(minimised.follow(true)); // told twice, frozen once
    EXPECT_TRUE(clockFrozen());
    double stood = gameClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(gameClock(), stood);

    // Two reasons at once: the clock runs again only when both are gone.
    tooSmall.follow(true);
    EXPECT_TRUE(minimised.follow(false)); // seen again: drawn whole
    EXPECT_TRUE(clockFrozen());
    EXPECT_TRUE(tooSmall.follow(false));
    EXPECT_FALSE(clockFrozen());
    EXPECT_FALSE(tooSmall.hidden());

    // Closing a device while hidden lets the clock go.
    tooSmall.follow(true);
    tooSmall.release();
    EXPECT_FALSE(clockFrozen());
    EXPECT_GE(gameClock(), stood);
}

} // namespace
} // namespace topoquiz
