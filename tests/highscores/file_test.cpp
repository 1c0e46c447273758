// The high-score file on real files, the platform's errors injected into the file
// layer, and the error trap.
#include "sim/fixture.h"

#include "console/console.h"
#include "console/cp437.h"
#include "highscores/file.h"
#include "highscores/posixfile.h"
#include "highscores/score_screen.h"
#include "state/state.h"
#include "support/score_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace topoquiz {

namespace {

// The first line has 40 characters and the second 30, so centred on 80 columns they start at
// columns 21 and 26.
const std::string trapLine1 = "HIGH-SCORES KUNNEN NIET BEHANDELD WORDEN";
const std::string trapLine2 = "DRUK OP EEN WILLEKEURIGE TOETS";

// Both lines must stand in their exact place, so a half-drawn message does not count. The hook in
// answerTrapWith relies on this to know when to press.
bool trapMessageShown() {
    return screenText(22, 21, 60) == trapLine1 && screenText(23, 26, 55) == trapLine2;
}

// Each test starts with the error trap installed, so an error in the file layer leads to the
// message or to silence as it would in the program. Tests that expect the message must arrange a
// key first, because the trap waits for one.
class HighScoreFileTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 3600;
        installFileErrorTrap();
    }
    // Answers the trap's message with a key, once; the key comes a little later so
    // that the trap's own emptying of the keyboard cannot swallow it.
    void answerTrapWith(const std::string& key) {
        // The key is copied into the hook, which goes on running after this function has returned.
        // The pressed flag lives in the hook too and limits it to one key.
        sim.onIdle = [key, pressed = false](SimDevice& device) mutable {
            if (!pressed && trapMessageShown()) {
                device.press(key, 0.5);
                pressed = true;
            }
        };
    }
};

// Loading creates the file but writes no records. The first save then writes all ten, with zero
// bytes for the unused ones.
TEST_F(HighScoreFileTest, MissingFileIsCreatedEmptyAndFilledAtTheFirstSave) {
    loadHighScores();
    ASSERT_TRUE(std::filesystem::exists(highScoreFileName));
    EXPECT_EQ(std::filesystem::file_size(highScoreFileName), 0u);
    for (int n = 1; n <= highScoreCount; ++n) {
        // Unused names are 15 zero bytes, not spaces and not an empty string.
        EXPECT_EQ(highScoreTable[n].entryName, std::string(nameBytes, '\0')) << n;
        EXPECT_EQ(highScoreTable[n].entryScore, 0) << n;
    }
    EXPECT_FALSE(highScoreFileFailed);

    highScoreTable[1] = {"ANNA", 40};
    EXPECT_TRUE(saveHighScores());
    // A record is 19 bytes: 15 for the name, padded with spaces, and 4 for the score. The whole
    // table takes 190.
    std::string expected = record("ANNA", 40);
    for (int n = 2; n <= highScoreCount; ++n) expected += std::string(recordBytes, '\0');
    EXPECT_EQ(fileBytes(), expected);

    // A short name comes back as all 15 bytes, its padding included.
    resetHighScores();
    loadHighScores();
    EXPECT_EQ(highScoreTable[1].entryName, "ANNA           ");
    EXPECT_EQ(highScoreTable[1].entryScore, 40);
}

// The cut at 100 bytes falls inside a record: five full records take 95 bytes and five bytes of
// the sixth remain. What the file does not hold is read as zeros, without an error.
TEST_F(HighScoreFileTest, ShortFileReadsZerosPastItsEnd) {
    writeFileBytes(sampleTable().substr(0, 100));
    loadHighScores();
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(highScoreTable[n].entryName,
                  std::string(1, char('A' + n - 1)) + std::string(14, ' '));
        // The sample scores fall by ten from 100, so record 5 has 60.
        EXPECT_EQ(highScoreTable[n].entryScore, 110 - 10 * n);
    }
    // Record 6 starts at byte 95: five bytes of its name are in the file.
    EXPECT_EQ(highScoreTable[6].entryName, "F    " + std::string(10, '\0'));
    EXPECT_EQ(highScoreTable[6].entryScore, 0);
    for (int n = 7; n <= highScoreCount; ++n) {
        EXPECT_EQ(highScoreTable[n].entryName, std::string(nameBytes, '\0')) << n;
        EXPECT_EQ(highScoreTable[n].entryScore, 0) << n;
    }
    EXPECT_EQ(std::filesystem::file_size(highScoreFileName), 100u); // loading never writes
}

TEST_F(HighScoreFileTest, ScoresAreSignedLittleEndianAndSurviveARoundTrip) {
    struct Case {
        std::uint32_t bits;
        int score;
    };
    // The values cover the sign bit and the byte order: 0x04030201 is stored as the bytes 01 02 03
    // 04, and 0xFFFFFFFF has to come back as -1.
    const Case cases[] = {{0xFFFFFFFF, -1},
                          {0x00000010, 16},
                          {0x80000000, INT32_MIN},
                          {0x04030201, 0x04030201},
                          {0x7FFFFFFF, INT32_MAX}};
    std::string bytes;
    for (const Case& c : cases) bytes += record("X", c.bits);
    // Records 6 to 10 come from the sample, so the file has its full 190 bytes and the save can
    // give back exactly the same bytes.
    bytes += sampleTable().substr(5 * recordBytes);
    writeFileBytes(bytes);

    loadHighScores();
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(highScoreTable[n].entryScore, cases[n - 1].score) << n;
    EXPECT_TRUE(saveHighScores());
    EXPECT_EQ(fileBytes(), bytes);
}

// The file is 250 bytes long: 190 for the table and 60 that belong to no record. A save may
// replace the first part but must neither cut off nor change the rest.
TEST_F(HighScoreFileTest, SaveRewritesTheTableAndKeepsTheBytesAfterIt) {
    std::string tail;
    for (int k = 0; k < 60; ++k) tail += static_cast<char>(0xA0 + k);
    writeFileBytes(std::string(190, 'x') + tail);
    for (int n = 1; n <= highScoreCount; ++n)
        highScoreTable[n] = {std::string(1, char('A' + n - 1)), 110 - 10 * n};

    EXPECT_TRUE(saveHighScores());
    EXPECT_EQ(fileBytes(), sampleTable() + tail);
}

TEST_F(HighScoreFileTest, ControlBytesInANameReachTheScreenOnlyAsCells) {
    // The length is given because the name holds a zero byte, which would otherwise end it. The
    // literal is split before AB because A and B are hexadecimal digits and would be read as part
    // of \xff.
    const std::string name("\x1b[2J\x07\n\r\b\t\0\x7f\x9b\xff"
                           "AB",
                           15);
    writeFileBytes(record(name, 5) + sampleTable().substr(recordBytes));
    loadHighScores();
    ASSERT_EQ(highScoreTable[1].entryName, name);

    playerCount = 1;
    showHighScores();
    // Each byte must fill exactly one cell, with no control effect such as a line feed or an
    // erased screen. The cast matters where char is signed: 0xff would otherwise compare as -1.
    for (int k = 0; k < nameBytes; ++k)
        EXPECT_EQ(charAt(12, 30 + k), static_cast<unsigned char>(name[k])) << "column " << 30 + k;
    EXPECT_EQ(screenText(12, 1, 29), std::string(19, ' ') + "░░░   1.  ");
    EXPECT_EQ(screenText(12, 45, 61), std::string(11, ' ') + "5  ░░░");
    EXPECT_EQ(screenText(13, 25, 56), " 2.  B" + std::string(24, ' ') + "90");
}

// A file without write permission (EACCES) and a file on a read-only file system
// (EROFS) alike: read, never written, no message.
TEST_F(HighScoreFileTest, FileThatMayNotBeWrittenKeepsItsScoresAndIsNeverWritten) {
    for (int osError : {EACCES, EROFS}) {
        SCOPED_TRACE(std::strerror(osError));
        resetHighScores();
        installFileErrorTrap();
        writeFileBytes(sampleTable());
        // Only the open for reading and writing fails, so the scores can still be read by opening
        // the file for reading alone.
        failFileStep(FileStep::openReadWrite, osError);
        loadHighScores();
        EXPECT_EQ(highScoreTable[1].entryScore, 100);
        EXPECT_EQ(highScoreTable[10].entryName, "J" + std::string(14, ' '));

        highScoreTable[10] = {"NIEUW", 15};
        // The save reports true although nothing is written: a file that may not be written does
        // not count as a failure of the high scores.
        EXPECT_TRUE(saveHighScores());
        EXPECT_EQ(fileBytes(), sampleTable());
        EXPECT_FALSE(highScoreFileFailed);
        EXPECT_FALSE(screenShows(trapLine1));
        // No wait at all means that no message asked for a key.
        EXPECT_EQ(sim.waits, 0);
    }
}

TEST_F(HighScoreFileTest, SaveWaitsForAnotherProgramsLock) {
    writeFileBytes(std::string(190, '\0'));
    // A flock lock belongs to the open file, not to the process, so a second open in this same
    // program stands in for another program.
    int other = ::open(highScoreFileName, O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    highScoreTable[1] = {"ANNA", 40};

    // Atomic, because this thread reads it while the other may be setting it.
    std::atomic<bool> saved = false;
    std::thread saver([&] {
        saveHighScores();
        saved = true;
    });
    // Gives the other thread time to reach the lock. The save must still be waiting then, with the
    // 190 zero bytes untouched.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(), std::string(190, '\0'));
    ::flock(other, LOCK_UN);
    // The file is looked at only after the join, when the save is sure to be done.
    saver.join();
    ::close(other);
    EXPECT_EQ(fileBytes().substr(0, recordBytes), record("ANNA", 40));
}

// Each step of the file layer failing with an errno of the platform. A disk error
// shows the message and switches the high scores off; any other passes silently. In
// both cases the failing step has no effect.
TEST_F(HighScoreFileTest, EveryErrorOfThePlatformHasItsKind) {
    enum Operation { load, save };
    struct Case {
        Operation operation;
        FileStep step;
        int osError;
        bool fileExists;
        bool disk;   // the message is shown and high scores are off
        bool effect; // the table was read, or the file written
    };
    // The same error can differ by case. EROFS on opening is a disk error when there is no file,
    // since none can be created, but passes silently when the file exists. A lock that is held
    // (EWOULDBLOCK) stops a save but not a load, while a system without locks (ENOLCK) stops
    // neither. Errors from sync and close come after the data has been written, so those rows have
    // an effect even when the message is shown.
    const Case cases[] = {
        {load, FileStep::openReadWrite, ENOENT, true, false, false}, // a missing directory
        {load, FileStep::openReadWrite, ENOSPC, true, true, false},
        {load, FileStep::openReadWrite, EDQUOT, true, true, false},
        {load, FileStep::openReadWrite, EROFS, false, true, false},
        {load, FileStep::openReadWrite, EACCES, false, true, false},
        {load, FileStep::openReadWrite, EPERM, false, true, false},
        {load, FileStep::openReadWrite, ENXIO, true, true, false},
        {load, FileStep::openReadWrite, ENODEV, true, true, false},
        {load, FileStep::openReadWrite, ENOMEDIUM, true, true, false},
        {load, FileStep::openReadWrite, EIO, true, true, false},
        {load, FileStep::openReadWrite, EISDIR, true, false, false},
        {load, FileStep::openReadWrite, EMFILE, true, false, false},
        {load, FileStep::openReadWrite, ENOTDIR, true, false, false},
        {load, FileStep::openReadWrite, EPERM, true, false, true}, // read-only file
        {load, FileStep::lock, EWOULDBLOCK, true, false, true},    // read all the same
        {load, FileStep::lock, ENOLCK, true, false, true},
        {load, FileStep::read, EIO, true, true, false},
        {load, FileStep::read, EAGAIN, true, false, false},
        {load, FileStep::close, EIO, true, true, true},
        {save, FileStep::openReadWrite, ENOENT, false, false, false},
        {save, FileStep::openReadWrite, EROFS, false, true, false},
        {save, FileStep::openReadWrite, EROFS, true, false, false},
        {save, FileStep::openReadWrite, ENOSPC, true, true, false},
        {save, FileStep::openReadWrite, EACCES, false, true, false},
        {save, FileStep::openReadWrite, EACCES, true, false, false},
        {save, FileStep::openReadWrite, EISDIR, true, false, false},
        {save, FileStep::lock, EWOULDBLOCK, true, false, false},
        {save, FileStep::lock, ENOLCK, true, false, true}, // no locks here: written unlocked
        {save, FileStep::read, EIO, true, true, false},    // not written blind over the file
        {save, FileStep::read, EAGAIN, true, false, true},
        {save, FileStep::write, ENOSPC, true, true, false},
        {save, FileStep::write, EDQUOT, true, true, false},
        {save, FileStep::write, EIO, true, true, false},
        {save, FileStep::write, ESPIPE, true, false, false},
        {save, FileStep::sync, EIO, true, true, true},
        {save, FileStep::sync, EINVAL, true, false, true},
        {save, FileStep::close, EIO, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.operation == load ? "load" : "save") << " step "
                     << static_cast<int>(c.step) << " " << std::strerror(c.osError)
                     << (c.fileExists ? " (file exists)" : " (no file)"));
        resetTerminal();
        resetHighScores();
        installFileErrorTrap();
        // Each case starts without a file, so one left by the case before cannot pass for a result
        // of this one.
        std::filesystem::remove(highScoreFileName);
        if (c.fileExists) writeFileBytes(sampleTable());
        // The new scores run from 999 down to 990 and share none with the sample, so the bytes
        // show which table the file holds.
        if (c.operation == save)
            for (int n = 1; n <= highScoreCount; ++n) highScoreTable[n] = {"NEW", 1000 - n};
        // Set for every case, though the key is pressed only if the message appears. A silent case
        // therefore leaves no stray key behind.
        answerTrapWith("X");
        // Armed last, so that nothing in the set-up can meet the failure.
        failFileStep(c.step, c.osError);

        if (c.operation == load) {
            loadHighScores();
            // 100 is the first score of the sample, and 0 is what the reset table holds when
            // nothing was read.
            EXPECT_EQ(highScoreTable[1].entryScore, c.effect ? 100 : 0);
        } else {
            // False only when the open itself raised the disk message.
            bool openFailed = c.step == FileStep::openReadWrite;
            // A disk error in a later step, such as ENOSPC while writing, shows the message but
            // still returns true.
            EXPECT_EQ(saveHighScores(), !(openFailed && c.disk));
            std::string newTable;
            for (int n = 1; n <= highScoreCount; ++n) newTable += record("NEW", 1000 - n);
            // With no file before and no effect expected there are no bytes to compare; the check
            // at the end of the loop covers the failed opens.
            if (c.fileExists || c.effect) {
                EXPECT_EQ(fileBytes(), c.effect ? newTable : sampleTable());
            }
        }
        EXPECT_EQ(highScoreFileFailed, c.disk);
        EXPECT_EQ(trapMessageShown(), c.disk);
        if (c.disk) {
            EXPECT_EQ(readKey(), "X"); // the key that closed the message stays
        }
        // An open that failed must not leave an empty file behind.
        if (!c.fileExists && c.step == FileStep::openReadWrite) {
            EXPECT_FALSE(std::filesystem::exists(highScoreFileName));
        }
    }
}

TEST_F(HighScoreFileTest, TrapShowsItsMessageOnceAndLeavesTheClosingKey) {
    // Only X may be left afterwards: the two reads below return X and then nothing, so A and B
    // were dropped before the trap began to wait.
    sim.type("AB"); // typed before the message: thrown away
    answerTrapWith("X");
    failFileStep(FileStep::openReadWrite, ENXIO);
    loadHighScores();

    EXPECT_TRUE(highScoreFileFailed);
    EXPECT_EQ(screenRow(22), std::string(20, ' ') + trapLine1 + std::string(20, ' '));
    EXPECT_EQ(screenRow(23), std::string(25, ' ') + trapLine2 + std::string(25, ' '));
    EXPECT_EQ(foregroundRow(22).substr(20, 40), std::string(40, 'f'));
    EXPECT_EQ(backgroundRow(23).substr(25, 30), std::string(30, '0'));
    EXPECT_EQ(readKey(), "X");
    EXPECT_EQ(readKey(), "");

    // From now on every error passes silently, without a wait.
    clearScreen();
    // The count of waits is compared below, since a message that was wiped again would not show on
    // the screen but would still have waited for a key.
    int waits = sim.waits;
    loadHighScores(); // the same failing open again

    // Calls the trap directly with another kind of error, to show that its silence does not depend
    // on the kind.
    fileErrorTrap(FileErrorKind::diskFull);
    EXPECT_FALSE(screenShows(trapLine1));
    EXPECT_EQ(sim.waits, waits);

    // And the file is left alone: no save, no high-score screen after a game.
    clearFileFailures();
    // The file is sound again and nothing fails any more, so what stops the save from here on is
    // the flag set by the first error.
    writeFileBytes(sampleTable());
    EXPECT_FALSE(saveHighScores());
    playerCount = 1;
    // 500 would beat the sample's best score of 100, so an untouched file means that the score was
    // never entered.
    players[1].score = 500;
    recordHighScores();
    EXPECT_EQ(fileBytes(), sampleTable());
    EXPECT_EQ(highScoreTable[1].entryScore, 0);
    // The screen was cleared above, so a blank dump shows that neither a message nor the
    // high-score screen was drawn since. The expected text is built on the spot: 80 spaces and a
    // bar for each row.
    EXPECT_EQ(screenDump(), [] {
        std::string blank;
        for (int row = 1; row <= screenRows; ++row) blank += std::string(80, ' ') + "|\n";
        return blank;
    }());
}

} // namespace

} // namespace topoquiz
