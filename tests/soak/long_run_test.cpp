// A program left running for weeks: the clock, the ticker and the waits must go on as
// on the first day, however large the clock's count has grown.
#include "sim/fixture.h"

#include "console/console.h"

#include <cmath>
#include <stdexcept>

namespace topoquiz {

namespace {

int tickerRuns = 0;
void countTickerRun() { ++tickerRuns; }

class LongRunTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 1e12;
        // A wait that never lets the clock move would spin for ever: stop it.
        sim.onIdle = [](SimDevice& device) {
            if (device.waits > 100000) throw std::runtime_error("the clock stands still");
        };
    }
    // The program has run this long: the clock starts there.
    void startAt(double seconds) {
        sim.time = seconds;
        resetTerminal();
        sim.waits = 0;
    }
};

TEST_F(LongRunTest, QuestionTimeRunsOutAfter200TickerRunsOnAnyDay) {
    for (double days : {0.5, 6.0, 12.0, 60.0, 400.0}) {
        SCOPED_TRACE(std::to_string(days) + " days");
        startAt(days * 24 * 3600);
        tickerRuns = 0;
        const double start = sim.time;
        startTicker(0.1, countTickerRun);
        tickerOn();
        // The picker's loop: poll until the 200th run.
        EXPECT_NO_THROW({
            while (tickerRuns < 200) readKey();
        });
        tickerOff();
        EXPECT_EQ(tickerRuns, 200);
        EXPECT_NEAR((sim.time - start) * ticksPerSecond, 400, 1.01);
    }
}

TEST_F(LongRunTest, PausesAndKeyWaitsEndOnAnyDay) {
    for (double days : {6.0, 12.0, 60.0, 400.0}) {
        SCOPED_TRACE(std::to_string(days) + " days");
        startAt(days * 24 * 3600);
        const double start = sim.time;
        EXPECT_NO_THROW(pause(2));
        EXPECT_NEAR((sim.time - start) * ticksPerSecond, 36, 1.01);

        // A key wait with nothing typed sleeps from frame to frame until the key comes.
        sim.press("x", 5);
        std::string key;
        EXPECT_NO_THROW({
            while (key.empty()) key = readKey();
        });
        EXPECT_EQ(key, "x");
    }
}

} // namespace

} // namespace topoquiz
