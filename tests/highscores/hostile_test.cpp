// Hostile things in the place of TOPOQUIZ.HS, met through the whole start-up on the
// simulated device: the game reaches its title screen at once every time, shows nothing
// a terminal would take as a control sequence, and a save never loses or tears a table
// that could be read.
#include "sim/fixture.h"

#include "board/board.h"
#include "console/console.h"
#include "console/cp437.h"
#include "game/play_game.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/posixfile.h"
#include "highscores/score_screen.h"
#include "state/state.h"
#include "support/score_file.h"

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
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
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
    // writer either; like any file there, it is never written.
    {"named_pipe_on_a_read_only_disk",
     [] {
         failFileStep(FileStep::openReadWrite, EROFS);
         return mkfifo(highScoreFileName, 0666) == 0;
     },
     false, "", false, [] { EXPECT_TRUE(fs::is_fifo(highScoreFileName)); }},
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
    // Creating the file in a directory that is not there: a missing directory, silent.
    {"link_into_a_missing_directory",
     [] {
         fs::create_symlink("missing/TOPOQUIZ.HS", highScoreFileName);
         return true;
     },
     false, "", false, [] { EXPECT_FALSE(fs::exists("missing")); }},
    // A socket cannot be opened (ENXIO): no file to keep scores in, like a pipe.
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
     false, "", false, [] { EXPECT_TRUE(fs::is_socket(highScoreFileName)); }},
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

// ---- The directory around the file ----

// The table with NIEUW 95 second, as a game of 95 points makes it from sampleTable.
std::string sampleWithNieuw() {
    return sampleTable().substr(0, recordBytes) + record("NIEUW", 95) +
           sampleTable().substr(recordBytes, 8 * recordBytes);
}

// The game's directory removed while it runs: the save cannot create the file, which only
// a missing directory explains. Silent: the table stays shown and the game goes on.
TEST_F(HostileFileTest, DirectoryRemovedWhileTheGameRunsIsASilentError) {
    fs::create_directory("game");
    fs::current_path("game");
    writeFileBytes(sampleTable());
    startGame();
    ASSERT_EQ(tableBytes(), sampleTable());

    fs::remove_all(fs::current_path()); // the game stays in the removed directory
    finishGame(95, "NIEUW");
    EXPECT_FALSE(seen.trap);
    EXPECT_TRUE(seen.finalWait);
    EXPECT_FALSE(highScoreFileFailed);
    EXPECT_EQ(tableBytes(), sampleWithNieuw());
}

// A real read-only file system: a small tmpfs, mounted read-only in a mount namespace of
// a child process of its own. With the file there the table is read and shown, and never
// stored, without a message; without it the message comes at start-up.
TEST_F(HostileFileTest, ReadOnlyFileSystemIsReadAndNeverWritten) {
    struct Case {
        const char* what;
        bool withFile;
        std::string report;
    };
    const Case cases[] = {
        {"with the file", true, "start: silent, table read; save: silent, final wait; file kept"},
        {"without the file", false,
         "start: message, table empty; save: silent, no final wait; file absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path mountPoint = fs::current_path() / (c.withFile ? "with" : "without");
        fs::create_directory(mountPoint);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                 mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0 &&
                                 chdir(mountPoint.c_str()) == 0;
            if (!mounted) _exit(77);
            if (c.withFile) writeFileBytes(sampleTable());
            if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                _exit(77);
            std::string text;
            try {
                startGame();
                text = std::string("start: ") + (seen.trap ? "message" : "silent") + ", table " +
                       (tableBytes() == sampleTable() ? "read"
                        : tableIsEmpty()              ? "empty"
                                                      : "other");
                finishGame(95, "NIEUW");
                text += std::string("; save: ") + (seen.trap ? "message" : "silent") + ", " +
                        (seen.finalWait ? "final wait" : "no final wait") + "; file " +
                        (!fs::exists(highScoreFileName) ? "absent"
                         : fileBytes() == sampleTable() ? "kept"
                                                        : "changed");
            } catch (const std::exception& error) {
                text = error.what();
            }
            _exit(write(report[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1);
        }
        close(report[1]);
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a read-only mount";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(text, c.report);
    }
}

// A file its owner made read-only is read and never written, also by root, whom the
// system would let write it (the tests run as root in CI).
TEST_F(HostileFileTest, ReadOnlyByItsModeBitsIsReadAndNeverWritten) {
    for (const mode_t mode : {0444, 0400, 0464}) {
        SCOPED_TRACE(mode);
        resetHighScores();
        fs::remove(highScoreFileName);
        writeFileBytes(sampleTable());
        ASSERT_EQ(chmod(highScoreFileName, mode), 0);
        startGame();
        EXPECT_FALSE(seen.trap);
        EXPECT_EQ(tableBytes(), sampleTable());
        finishGame(95, "NIEUW");
        EXPECT_FALSE(seen.trap);
        EXPECT_TRUE(seen.finalWait);
        EXPECT_EQ(highScoreTable[2].entryName.substr(0, 5), "NIEUW"); // shown in this run
        EXPECT_EQ(fileBytes(), sampleTable());
        struct stat status {};
        ASSERT_EQ(stat(highScoreFileName, &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        chmod(highScoreFileName, 0644);
    }
}

// A link in the file's place is followed only where the kernel's rule for links in
// sticky world-writable directories would follow it, whatever the system's own setting:
// another user's link in a shared directory could point the save at any file the player
// may write.
TEST_F(HostileFileTest, LinkInASharedDirectoryIsFollowedOnlyWhereTheStickyRuleLetsIt) {
    constexpr uid_t otherUser = 12345;
    struct Case {
        const char* what;
        mode_t directoryMode;
        bool otherOwnsDirectory, otherOwnsLink, targetExists;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky world-writable directory", 01777, false, true, true,
         false},
        {"another user's dangling link there", 01777, false, true, false, false},
        {"the player's own link where the player owns the directory too", 01777, false, false, true,
         true},
        // Each half of the rule alone: the other user owns the directory.
        {"the player's own link in another user's directory", 01777, true, false, true, true},
        {"a link of the directory's owner, not the player", 01777, true, true, true, true},
        {"another user's link in a world-writable directory, not sticky", 0777, false, true, true,
         true},
        {"another user's link in a sticky directory that only its owner may write", 01755, false,
         true, true, true},
    };
    const fs::path base = fs::current_path();
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path directory = base / ("shared" + std::to_string(++k));
        const fs::path target = base / ("target" + std::to_string(k));
        fs::create_directory(directory);
        ASSERT_EQ(chmod(directory.c_str(), c.directoryMode), 0);
        if (c.otherOwnsDirectory) {
            ASSERT_EQ(chown(directory.c_str(), otherUser, otherUser), 0);
        }
        if (c.targetExists) std::ofstream(target, std::ios::binary) << sampleTable();
        const fs::path link = directory / highScoreFileName;
        fs::create_symlink(target, link);
        if (c.otherOwnsLink && lchown(link.c_str(), otherUser, otherUser) != 0)
            GTEST_SKIP() << "cannot give a link to another user here (not root)";
        fs::current_path(directory);
        resetHighScores();

        startGame();
        EXPECT_FALSE(seen.trap);
        if (c.followed) {
            EXPECT_EQ(tableBytes(), sampleTable());
        } else {
            EXPECT_TRUE(tableIsEmpty());
        }
        finishGame(95, "NIEUW");
        EXPECT_FALSE(seen.trap);
        EXPECT_TRUE(seen.finalWait);
        EXPECT_TRUE(fs::is_symlink(link));
        fs::current_path(base);
        if (c.followed) {
            std::ifstream file(target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), sampleWithNieuw());
        } else if (c.targetExists) {
            std::ifstream file(target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), sampleTable());
        } else {
            EXPECT_FALSE(fs::exists(target)) << "the save created the link's target";
        }
    }
}

// ---- Scores of any size ----

// A file may hold scores of up to eleven characters: each stays inside its field, on the
// board's best score (six places, the frame three columns on) and on the high-score screen
// (seven places, the frame two columns on). One that does not fit fills its field with "*".
TEST_F(HostileFileTest, ScoreWiderThanItsFieldFillsItWithStars) {
    struct Case {
        std::int64_t score;
        const char* board;  // columns 71-76 of row 4
        const char* screen; // columns 50-56 of the entry's row
    };
    const Case cases[] = {
        {999999, "999999", " 999999"},     {-99999, "-99999", " -99999"},
        {1000000, "******", "1000000"},    {-999999, "******", "-999999"},
        {12345678, "******", "*******"},   {-1000000, "******", "*******"},
        {2147483647, "******", "*******"}, {-2147483648LL, "******", "*******"},
    };
    std::string table;
    for (const Case& c : cases) table += record("X", c.score);
    table += sampleTable().substr(0, 2 * recordBytes);
    writeFileBytes(table);
    loadHighScores();
    playerCount = 1;
    players[1].score = 0;
    showHighScores();
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(cases[n - 1].score);
        EXPECT_EQ(screenText(n + 11, 45, 61), std::string(5, ' ') + cases[n - 1].screen + "  ░░░");
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        writeFileBytes(record("X", c.score) + sampleTable().substr(recordBytes));
        resetHighScores();
        loadHighScores();
        startNewGame();
        currentPlayer = 1;
        drawGameBoard(highScoreTable[1].entryScore);
        EXPECT_EQ(screenText(4, 55, 80), std::string("HOOGSTE SCORE : ") + c.board + "   ║");
    }
}

} // namespace

} // namespace topoquiz
