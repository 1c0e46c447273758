// Hostile things in the place of TOPOQUIZ.HS, met through the whole start-up on the
// simulated device: the game reaches its title screen at once every time, shows nothing
// a terminal would take as a control sequence, and a save never loses or tears a table
// that could be read.
#include "sim/fixture.h"

#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/posixfile.h"
#include "highscores/table.h"
#include "state/state.h"
#include "terminal/cp437.h"
#include "terminal/terminal.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace topoquiz {

namespace {

namespace fs = std::filesystem;

// ---- Files ----

std::string record(const std::string& name, std::uint32_t score) {
    std::string bytes = name.substr(0, nameBytes);
    bytes.resize(nameBytes, ' ');
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((score >> (8 * k)) & 0xFF);
    return bytes;
}

// Ten records A..J with scores 100, 90, ..., 10.
std::string sampleTable() {
    std::string bytes;
    for (int n = 1; n <= highScoreCount; ++n)
        bytes += record(std::string(1, char('A' + n - 1)), 110 - 10 * n);
    return bytes;
}

// Names made of control bytes, escape sequences among them, in falling order.
std::string controlNames() {
    const std::string names[highScoreCount] = {
        std::string("\x1b[2J\x1b[H\x1b]0;x\x07", 13),
        std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 15),
        std::string("\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e", 15),
        std::string("\x1f\x7f\x9b\x31\x6d\x8d\x90\x9c\x9d\x9e\x9f\x00\x00\x1b\x63", 15),
        std::string("\x1b[?1049l\x1b[31m", 13),
        std::string("\r\n\r\n\b\b\b\b\t\t\x1b", 11),
        std::string("\x0e\x0f\x1b(0\x1b)0lqk", 12),
        std::string("\x1b"
                    "P"
                    "q#0\x1b\\",
                    7),
        std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x1b", 15),
        std::string(15, '\x1b')};
    std::string bytes;
    for (int n = 1; n <= highScoreCount; ++n) {
        std::string name = names[n - 1];
        name.resize(nameBytes, '\0');
        bytes += name + record("", 100 - 10 * n).substr(nameBytes);
    }
    return bytes;
}

void writeFileBytes(const std::string& bytes) {
    std::ofstream(highScoreFileName, std::ios::binary | std::ios::trunc) << bytes;
}

std::string fileBytes() {
    std::ifstream file(highScoreFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The first bytes only: the file may be 1 GiB long.
std::string fileStart(std::size_t length) {
    std::string bytes(length, '\0');
    std::ifstream file(highScoreFileName, std::ios::binary);
    file.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

// The table as the file gives it: every record read, zeros past the end.
std::string tableBytes() {
    std::string bytes;
    for (int n = 1; n <= highScoreCount; ++n) {
        std::string name = highScoreTable[n].entryName.substr(0, nameBytes);
        name.resize(nameBytes, ' ');
        bytes +=
            name +
            record("", static_cast<std::uint32_t>(highScoreTable[n].entryScore)).substr(nameBytes);
    }
    return bytes;
}

// What loading gives for a file of these bytes.
std::string readAs(std::string bytes) {
    bytes.resize(highScoreCount * recordBytes, '\0');
    return bytes;
}

bool tableIsEmpty() {
    for (int n = 1; n <= highScoreCount; ++n)
        if (!highScoreTable[n].entryName.empty() || highScoreTable[n].entryScore != 0) return false;
    return true;
}

// ---- The screen ----

bool textAt(int row, int column, const std::string& text) {
    return screenText(row, column, column + static_cast<int>(text.size()) - 1) == text;
}
bool trapShown() { return textAt(22, 21, "HIGH-SCORES KUNNEN NIET BEHANDELD WORDEN"); }
bool titleShown() { return textAt(25, 34, "[Esc] = Einde"); }
bool finalWaitShown() {
    return textAt(10, 30, "HOOGSTE SCORES") && textAt(25, 30, "Druk op de spatiebalk");
}
bool namePromptShown() { return textAt(25, 30, "Voer uw naam in"); }

// Cells the device would send as something other than a glyph.
int controlCells(const ScreenModel& screen) {
    int count = 0;
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column) {
            char32_t shown = unicodeOf(screen.cells[row][column].character);
            if (shown < 0x20 || (shown >= 0x7F && shown < 0xA0)) ++count;
        }
    return count;
}

// ---- Hang guard ----

// A step that hangs in a system call cannot be interrupted: after the limit the test
// process ends, saying which step it was.
void withinSeconds(const char* step, int seconds, const std::function<void()>& body) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
            std::fprintf(stderr, "hostile files: %s hangs (more than %d s)\n", step, seconds);
            std::_Exit(1);
        }
    });
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        guard.join();
    };
    try {
        body();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// What the player met on the way.
struct Seen {
    bool title = false;
    bool trap = false;
    bool finalWait = false;
    int controlCells = 0;
    double seconds = 0; // real time, as a hang guard only
};

class HostileFileTest : public SimTest {
  protected:
    Seen seen;
    std::string nameToType;
    double escAgainAt = 0;

    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 3600;
    }

    // Answers whatever the game waits for: a key for the disk message, the name for the
    // prompt, space for the final wait and Esc on the title.
    void play() {
        seen = Seen{};
        sim.onIdle = [this](SimDevice& device) {
            seen.controlCells += controlCells(device.shown);
            if (trapShown() && !seen.trap) {
                seen.trap = true;
                device.press("x", 0.5);
            }
            if (namePromptShown() && !nameToType.empty()) {
                device.type(nameToType + "\r", 0.5);
                nameToType.clear();
            }
            if (finalWaitShown() && !seen.finalWait) {
                seen.finalWait = true;
                device.press(keys::space, 0.5);
            }
            // Again a little later if the title's emptying of the keyboard took it.
            if (titleShown() && device.time >= escAgainAt) {
                seen.title = true;
                device.press(keys::escape);
                escAgainAt = device.time + 0.2;
            }
        };
    }

    // Start-up to the title screen, which Esc ends at once.
    void startGame() {
        play();
        auto begin = std::chrono::steady_clock::now();
        withinSeconds("start-up", 10, [] { runProgram(); });
        seen.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }

    // The end of a one-player game with this score: the high-score step and its save.
    void finishGame(int score, const std::string& name = "") {
        play();
        nameToType = name;
        playerCount = 1;
        players[1].score = score;
        withinSeconds("the high-score step", 10, [] { recordHighScores(); });
    }
};

struct HostileCase {
    std::string name;
    std::function<bool()> make; // false: this machine cannot make it
    bool trapAtStart;           // the disk message at start-up
    std::string table;          // the table read from it; "" when nothing could be read
    bool trapAtSave;            // the disk message when the table is stored
    std::function<void()> afterSave;
    std::string stored = "";  // the table after a game of 0 points, when not the one read
    bool saveRefused = false; // the save's open raises the message: no final wait
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileFiles : public HostileFileTest, public ::testing::WithParamInterface<HostileCase> {};

bool linkTo(const char* target) {
    if (!fs::exists(target)) return false;
    fs::create_symlink(target, highScoreFileName);
    return true;
}

void expectLinkTo(const char* target) {
    EXPECT_TRUE(fs::is_symlink(highScoreFileName));
    EXPECT_EQ(fs::read_symlink(highScoreFileName), target);
}

void expectStoredTable(const std::string& table) {
    EXPECT_GE(fs::file_size(highScoreFileName), 190u);
    EXPECT_EQ(fileStart(190), table);
}

const HostileCase hostileCases[] = {
    {"directory", [] { return fs::create_directory(highScoreFileName); }, false, "", false,
     [] { EXPECT_TRUE(fs::is_directory(highScoreFileName)); }},
    {"named_pipe", [] { return mkfifo(highScoreFileName, 0666) == 0; }, false, "", false,
     [] { EXPECT_TRUE(fs::is_fifo(highScoreFileName)); }},
    // On a read-only disk the pipe is opened for reading only, which must not wait for a
    // writer either; the save then meets the write-protected disk.
    {"named_pipe_on_a_read_only_disk",
     [] {
         failFileStep(FileStep::openReadWrite, EROFS);
         return mkfifo(highScoreFileName, 0666) == 0;
     },
     false, "", true, [] { EXPECT_TRUE(fs::is_fifo(highScoreFileName)); }, "", true},
    {"link_to_dev_null", [] { return linkTo("/dev/null"); }, false, readAs(""), false,
     [] { expectLinkTo("/dev/null"); }},
    {"link_to_dev_zero", [] { return linkTo("/dev/zero"); }, false, readAs(""), false,
     [] { expectLinkTo("/dev/zero"); }},
    // A full device fills up at the first write: the message comes with the save.
    {"link_to_dev_full", [] { return linkTo("/dev/full"); }, false, readAs(""), true,
     [] { expectLinkTo("/dev/full"); }},
    {"link_to_itself",
     [] {
         fs::create_symlink(highScoreFileName, highScoreFileName);
         return true;
     },
     false, "", false, [] { EXPECT_TRUE(fs::is_symlink(highScoreFileName)); }},
    // Creating the file in a directory that is not there: the file cannot be found.
    {"link_into_a_missing_directory",
     [] {
         fs::create_symlink("missing/TOPOQUIZ.HS", highScoreFileName);
         return true;
     },
     true, "", false, [] { EXPECT_FALSE(fs::exists("missing")); }},
    // A socket cannot be opened (ENXIO): to the game a disk that is not ready.
    {"unix_socket",
     [] {
         int listener = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", highScoreFileName);
         bool bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(listener);
         return bound;
     },
     true, "", false, [] { EXPECT_TRUE(fs::is_socket(highScoreFileName)); }},
    {"sparse_file_of_1_GiB",
     [] {
         writeFileBytes("");
         return truncate(highScoreFileName, 1L << 30) == 0;
     },
     false, readAs(""), false,
     [] {
         EXPECT_EQ(fs::file_size(highScoreFileName), 1uL << 30);
         struct stat status {};
         ASSERT_EQ(stat(highScoreFileName, &status), 0);
         EXPECT_LT(status.st_blocks * 512L, 1L << 20); // still sparse: nothing filled in
     }},
    {"file_of_one_byte",
     [] {
         writeFileBytes("Q");
         return true;
     },
     false, readAs("Q"), false, [] { EXPECT_EQ(fs::file_size(highScoreFileName), 190u); }},
    {"names_of_control_bytes",
     [] {
         writeFileBytes(controlNames());
         return true;
     },
     false, controlNames(), false, [] { EXPECT_EQ(fileBytes(), controlNames()); }},
    {"names_and_scores_of_bytes_255",
     [] {
         writeFileBytes(std::string(190, '\xff'));
         return true;
     },
     false, std::string(190, '\xff'), false,
     [] { EXPECT_EQ(fs::file_size(highScoreFileName), 190u); },
     record("NIEUW", 0) + std::string(9 * recordBytes, '\xff')},
};

TEST_P(HostileFiles, GameStartsAtOnceAndASaveKeepsWhatWasRead) {
    const HostileCase& c = GetParam();
    if (!c.make()) GTEST_SKIP() << "cannot make " << c.name << " here";

    startGame();
    EXPECT_TRUE(seen.title);
    EXPECT_LT(seen.seconds, 5.0) << "start-up took " << seen.seconds << " s of real time";
    EXPECT_EQ(seen.trap, c.trapAtStart);
    EXPECT_EQ(highScoreFileFailed, c.trapAtStart);
    EXPECT_EQ(seen.controlCells, 0);
    if (c.table.empty()) {
        EXPECT_TRUE(tableIsEmpty());
    } else {
        EXPECT_EQ(tableBytes(), c.table);
    }

    // A game of 0 points ends: the table is shown and stored as it was read (0 enters
    // only a table of negative scores).
    finishGame(0, "NIEUW");
    const std::string stored = c.stored.empty() ? c.table : c.stored;
    EXPECT_EQ(seen.controlCells, 0) << "the high-score screen";
    EXPECT_EQ(seen.trap, c.trapAtSave);
    EXPECT_EQ(seen.finalWait, !c.trapAtStart && !c.saveRefused); // after a failed write too
    if (!c.trapAtStart && !c.table.empty()) {
        EXPECT_EQ(tableBytes(), stored);
    }
    c.afterSave();
    if (!c.trapAtSave && !c.table.empty() && fs::is_regular_file(highScoreFileName)) {
        expectStoredTable(stored);
        resetHighScores();
        loadHighScores();
        EXPECT_EQ(tableBytes(), stored);
    }
}

INSTANTIATE_TEST_SUITE_P(HighScores, HostileFiles, ::testing::ValuesIn(hostileCases),
                         [](const auto& testCase) { return testCase.param.name; });

// Another program keeps the file locked: a game's own save holds the lock for a moment
// only, so start-up waits briefly, reads the table all the same, and a later save does
// not store an empty table over it.
TEST_F(HostileFileTest, FileLockedByAnotherProgramIsReadAndKept) {
    writeFileBytes(sampleTable());
    int other = open(highScoreFileName, O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);

    startGame();
    EXPECT_TRUE(seen.title);
    EXPECT_FALSE(seen.trap);
    EXPECT_LT(seen.seconds, 1.5) << "start-up waited " << seen.seconds << " s for the lock";
    EXPECT_EQ(tableBytes(), sampleTable());

    flock(other, LOCK_UN);
    close(other);
    finishGame(95, "NIEUW");
    EXPECT_EQ(fileBytes(), sampleTable().substr(0, recordBytes) + record("NIEUW", 95) +
                               sampleTable().substr(recordBytes, 8 * recordBytes));
}

// ---- Saves that fail half-way ----

struct FailedSave {
    const char* name;
    FileStep step;
    int osError;
    bool newTableStored; // the write itself went through; only what followed it failed
};

void PrintTo(const FailedSave& c, std::ostream* out) { *out << c.name; }

class FailingSaves : public HostileFileTest, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(FailingSaves, FileHoldsTheOldTableOrTheNewOne) {
    const FailedSave& c = GetParam();
    writeFileBytes(sampleTable());
    startGame();
    ASSERT_EQ(tableBytes(), sampleTable());

    failFileStep(c.step, c.osError);
    finishGame(95, "NIEUW");
    clearFileFailures();
    EXPECT_TRUE(seen.trap); // each of these is a disk error
    EXPECT_TRUE(highScoreFileFailed);

    // The table the game meant to store: NIEUW second, J dropped.
    std::string newTable = sampleTable().substr(0, recordBytes) + record("NIEUW", 95) +
                           sampleTable().substr(recordBytes, 8 * recordBytes);
    EXPECT_EQ(tableBytes(), newTable);
    EXPECT_EQ(fileBytes(), c.newTableStored ? newTable : sampleTable());
}

INSTANTIATE_TEST_SUITE_P(
    HighScores, FailingSaves,
    ::testing::Values(FailedSave{"disk_full", FileStep::write, ENOSPC, false},
                      FailedSave{"quota_full", FileStep::write, EDQUOT, false},
                      FailedSave{"io_error_in_the_write", FileStep::write, EIO, false},
                      FailedSave{"io_error_in_the_sync", FileStep::sync, EIO, true}),
    [](const auto& testCase) { return testCase.param.name; });

// A limit on the size of files (ulimit -f) lets a write through only in part: the kernel
// writes up to the limit, then refuses the rest and sends SIGXFSZ. The save runs in a
// child process, so that the signal cannot end the tests themselves.
TEST_F(HostileFileTest, FileSizeLimitNeitherEndsTheGameNorTearsTheTable) {
    struct Case {
        const char* name;
        std::string before;
        rlim_t limit;
    };
    const Case cases[] = {
        {"empty_file", "", 100},
        {"five_records", sampleTable().substr(0, 5 * recordBytes), 150},
        {"full_table", sampleTable(), 100},
        {"nothing_may_be_written", sampleTable().substr(0, 2 * recordBytes), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(c.before);
        resetHighScores();
        installFileErrorTrap();
        loadHighScores();
        for (int n = 1; n <= highScoreCount; ++n) highScoreTable[n] = {"NEW", 1000 - n};
        const std::string newTable = tableBytes();

        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
            bool saved = saveHighScores();
            _exit(saved && !highScoreFileFailed ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the save ended the game with signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0)
                << "the limit is a silent error: the save returns true, high scores stay on";
        }
        const std::string after = fileBytes();
        EXPECT_TRUE(after == c.before || after == newTable)
            << "the file holds " << after.size() << " bytes, neither the old table ("
            << c.before.size() << " bytes) nor the new one";
    }
}

} // namespace

} // namespace topoquiz
