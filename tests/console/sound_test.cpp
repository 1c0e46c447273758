#include "console/console.h"
#include "game/play_game.h"
#include "sim/fixture.h"

namespace topoquiz {
namespace {

using SoundTest = SimTest;

TEST_F(SoundTest, FiveBeepsReturnAtOnceAndSoundOneAfterAnother) {
    for (int f : {750, 600, 450, 300, 150}) beep(f, 2);
    EXPECT_EQ(sim.time, 0);
    ASSERT_EQ(sim.tones.size(), 5u);
    double tick = 1 / ticksPerSecond;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(sim.tones[i].start, 2 * i * tick, 1e-9);
        EXPECT_NEAR(sim.tones[i].end, 2 * (i + 1) * tick, 1e-9);
    }
    EXPECT_EQ(sim.tones[4].frequencyHz, 150);
}

// The tone that sounds has left the queue: 32 more may wait behind it.
TEST_F(SoundTest, AFullQueueMakesBeepWaitForTheNextToneToStart) {
    for (int i = 0; i < 33; ++i) beep(400, 1);
    EXPECT_EQ(sim.time, 0);
    EXPECT_EQ(tonesWaiting(), 32);
    beep(500, 1);
    EXPECT_NEAR(sim.time, 1 / ticksPerSecond, 1e-9);
    EXPECT_EQ(tonesWaiting(), 32);
    EXPECT_NEAR(sim.tones.back().start, 33 / ticksPerSecond, 1e-9);
}

TEST_F(SoundTest, ForegroundTuneWaitsForTheQueueToPlayOut) {
    playTune("T120 O2 L4 A B");
    // Two quarter notes at 120 a minute: one second, each sounding for 7/8 of its half.
    EXPECT_NEAR(sim.time, 1.0, 1e-9);
    ASSERT_EQ(sim.tones.size(), 2u);
    EXPECT_NEAR(sim.tones[0].frequencyHz, 440.0, 1e-9);
    EXPECT_NEAR(sim.tones[1].frequencyHz, 123.7 * 4, 1e-9);
    EXPECT_NEAR(sim.tones[0].end - sim.tones[0].start, 0.5 * 7 / 8, 1e-9);
    EXPECT_NEAR(sim.tones[1].start, 0.5, 1e-9);
}

TEST_F(SoundTest, LevelCompleteTuneReturnsAtOnceAndLeavesBackgroundMode) {
    playTune(levelCompleteTune);
    EXPECT_EQ(sim.time, 0);
    // C F A >C <A >C sound; the five N0 rests only take time.
    std::vector<double> expected = {528, 704, 880, 1056, 880, 1056};
    ASSERT_EQ(sim.tones.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(sim.tones[i].frequencyHz, expected[i], 1e-9) << i;
    // L16 notes at T200 last 240/(200*16) s; the last is a half note.
    double sixteenth = 240.0 / (200 * 16);
    EXPECT_NEAR(sim.tones[1].start, 2 * sixteenth, 1e-9);
    EXPECT_NEAR(sim.tones[5].end - sim.tones[5].start, 240.0 / (200 * 2) * 7 / 8, 1e-9);

    playTune("T120 L4 C");
    EXPECT_EQ(sim.time, 0) << "background mode stays for later tunes";
}

TEST_F(SoundTest, OctavesStayWithinZeroToSixAndLowerCaseCounts) {
    playTune("o6 > c");
    playTune("O0 < C");
    playTune("N0");
    ASSERT_EQ(sim.tones.size(), 2u);
    EXPECT_NEAR(sim.tones[0].frequencyHz, 66.0 * 64, 1e-9);
    EXPECT_NEAR(sim.tones[1].frequencyHz, 66.0, 1e-9);
}

TEST_F(SoundTest, SpacesAreIgnoredEvenInsideNumbers) {
    playTune("t 1 20 l1 6 o 2 a");
    ASSERT_EQ(sim.tones.size(), 1u);
    EXPECT_NEAR(sim.tones[0].frequencyHz, 440.0, 1e-9);
    EXPECT_NEAR(sim.time, 240.0 / (120 * 16), 1e-9) << "a sixteenth at tempo 120";
}

TEST_F(SoundTest, TheTimelineKeepsItsTimingWithoutASoundDevice) {
    // The queue is the game's own: its waits depend on no device at all.
    beep(300, 10);
    playTune("MF T255 L64 C");
    EXPECT_NEAR(sim.time, 10 / ticksPerSecond + 240.0 / (255 * 64), 1e-9);
}

} // namespace
} // namespace topoquiz
