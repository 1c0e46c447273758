#include "console/console.h"
#include "sim/fixture.h"
#include "support/clock.h"

#include <cmath>

namespace topoquiz {
namespace {

using TimingTest = SimTest;

int runs = 0;
void countRun() { ++runs; }

TEST_F(TimingTest, PauseLastsWholeTicksRoundedToTheNearest) {
    struct Case {
        double seconds;
        int ticks;
    };
    for (Case c :
         {Case{0.5, 9}, Case{1, 18}, Case{2, 36}, Case{0.1, 2}, Case{3, 55}, Case{4, 73}}) {
        double before = sim.time;
        pause(c.seconds);
        EXPECT_NEAR(secondsToTicks(sim.time - before), c.ticks, 1e-6) << c.seconds << " s";
    }
}

TEST_F(TimingTest, TickerRuns200TimesIn400TicksAndOnlyWhileOn) {
    runs = 0;
    startTicker(0.1, countRun);
    pause(400 / ticksPerSecond / 2); // ticker still off: no runs
    EXPECT_EQ(runs, 0);
    startTicker(0.1, countRun);
    tickerOn();
    pause(400 / ticksPerSecond);
    EXPECT_EQ(runs, 200);
    tickerOff();
    pause(1);
    EXPECT_EQ(runs, 200);
}

TEST_F(TimingTest, TickerRunsAtPollingPointsOnlyAndCatchesUpEveryInterval) {
    runs = 0;
    startTicker(0.1, countRun);
    tickerOn();
    sim.time += 10 / ticksPerSecond + 1e-7; // five intervals pass without a poll
    EXPECT_EQ(runs, 0);
    readKey();
    EXPECT_EQ(runs, 5);
    tickerOff();
}

TEST_F(TimingTest, StartTickerRestartsTheCountSoTheFirstRunComesAFullIntervalLater) {
    runs = 0;
    startTicker(0.1, countRun);
    tickerOn();
    pause(1 / ticksPerSecond); // one tick into the interval
    startTicker(0.1, countRun);
    pause(1 / ticksPerSecond);
    EXPECT_EQ(runs, 0);
    pause(1 / ticksPerSecond);
    EXPECT_EQ(runs, 1);
    tickerOff();
}

TEST_F(TimingTest, ReadKeyFirstEmptyPollReturnsAtOnceThenSleepsInsteadOfSpinning) {
    EXPECT_EQ(readKey(), "");
    EXPECT_EQ(sim.time, 0) << "the first empty poll does not wait";
    EXPECT_EQ(readKey(), "");
    EXPECT_GT(sim.time, 0) << "a second empty poll in a row sleeps";
    EXPECT_LE(sim.time, 1.0 / 60 + 1e-9);

    // A pause between two polls means the game is pacing itself: no extra sleep.
    pause(0.1);
    double afterPause = sim.time;
    EXPECT_EQ(readKey(), "");
    EXPECT_EQ(sim.time, afterPause);

    // Empty polls in a row each sleep until the next frame or clock tick, whichever
    // comes first: between 60 and about 78 wake-ups a second, never a spin.
    for (int i = 0; i < 1000; ++i) readKey();
    EXPECT_LE(sim.time - afterPause, 1000 / 60.0 + 1e-6);
    EXPECT_GE(sim.time - afterPause, 1000 / (60 + ticksPerSecond));
    EXPECT_GE(sim.presents, 1000) << "the screen is presented whenever the game waits";
}

// Paced to sleep while the screen stands still (the page): a still wait wakes once a
// clock tick, or only at the ticker's runs while it is on, and each run comes at its
// tick as before; a loop that draws between polls gets its frames.
TEST_F(TimingTest, PacedToSleepWhileStillAWaitWakesOnlyWhenSomethingCanChange) {
    paceIdling(1.0 / 60, true);
    const double tick = 1 / ticksPerSecond;
    struct Case {
        const char* what;
        bool ticker;
        bool draws;
        double fewest, most; // wake-ups in 200 clock ticks
    };
    for (Case c : {Case{"still, no ticker", false, false, 199, 201},
                   Case{"still, ticker every 2 ticks", true, false, 99, 101},
                   Case{"drawing each pass", false, true, 200 * 60 / ticksPerSecond, 200 * 4.5}}) {
        SCOPED_TRACE(c.what);
        runs = 0;
        startTicker(0.1, countRun);
        if (c.ticker) tickerOn();
        const double start = sim.time;
        const int waitsBefore = sim.waits;
        int pass = 0;
        while (sim.time - start < 200 * tick - 1e-9) {
            readKey();
            if (c.draws) {
                moveCursor(1, 1, false);
                writeText(std::to_string(pass++ % 10));
            }
        }
        tickerOff();
        const int wakes = sim.waits - waitsBefore;
        EXPECT_GE(wakes, c.fewest);
        EXPECT_LE(wakes, c.most);
        if (c.ticker) {
            EXPECT_NEAR(runs, 100, 1) << "the ticker keeps its pace";
        }
    }
    EXPECT_EQ(readKey(), "");
    sim.press("a", 0.01);
    const double before = sim.time;
    EXPECT_EQ(readKey(), "a") << "a key still ends the sleep at once";
    EXPECT_LE(sim.time - before, 0.01 + 1e-9);
}

TEST_F(TimingTest, AKeyArrivingDuringASleepIsReturnedAtOnce) {
    readKey();
    sim.press("a", 0.005);
    EXPECT_EQ(readKey(), "a");
    EXPECT_NEAR(sim.time, 0.005, 1e-9);
    EXPECT_TRUE(!keyWaiting());
}

TEST_F(TimingTest, KeysWaitInOrderAndKeyWaitingDoesNotTakeThem) {
    sim.press("x");
    sim.press(keys::left);
    sim.press(keys::escape);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), "x");
    EXPECT_EQ(readKey(), keys::left);
    EXPECT_EQ(readKey().size(), 1u);
    EXPECT_EQ(readKey(), "");
    EXPECT_EQ(keys::functionKey(1), std::string("\0;", 2));
    EXPECT_EQ(keys::functionKey(10), std::string("\0D", 2));
}

TEST_F(TimingTest, ClockSecondsCountsFromMidnightInTicks) {
    sim.midnightOffset = 3600.03;
    double seconds = clockSeconds();
    EXPECT_LE(seconds, 3600.03);
    EXPECT_GT(seconds, 3600.03 - 1 / ticksPerSecond);
    EXPECT_NEAR(std::fmod(seconds * ticksPerSecond, 1.0), 0, 1e-6);
}

TEST_F(TimingTest, RandomIsUniformInTheUnitIntervalAndRepeatsForASeed) {
    randomize(42);
    double first = random();
    int buckets[10] = {};
    for (int i = 0; i < 100000; ++i) {
        double r = random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++buckets[static_cast<int>(r * 10)];
    }
    for (int count : buckets) EXPECT_NEAR(count, 10000, 500);
    randomize(42);
    EXPECT_EQ(random(), first);
    randomize(43);
    EXPECT_NE(random(), first);
}

} // namespace
} // namespace topoquiz
