// The small text files under a real limit on file sizes (ulimit -f), where the kernel
// lets a write in only in part: an append takes its part back, a replaced file keeps
// its old text, and no temporary file is left.
#include "highscores/text_files.h"
#include "sim/fixture.h"
#include "support/score_file.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace topoquiz {

namespace {

class TextFiles : public SimTest {};

// Runs the write in a child process under the limit; its errno comes back as the status.
int underSizeLimit(rlim_t bytes, int (*write)()) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL); // the write must not need a signal ignored for it
        _exit(write() & 0xFF);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST_F(TextFiles, APartWriteIsTakenBackAndAReplacedFileStaysWhole) {
    const std::string old = "header\r\nline one\r\n";
    writeFileBytes("results.csv", old);
    // Room for five bytes more: the line's first part would go in.
    EXPECT_EQ(underSizeLimit(old.size() + 5,
                             [] {
                                 return appendToTextFile("results.csv", "header\r\n",
                                                         "a longer line two\r\n");
                             }),
              EFBIG);
    EXPECT_EQ(fileBytes("results.csv"), old);
    EXPECT_EQ(
        underSizeLimit(
            1 << 20, [] { return appendToTextFile("results.csv", "header\r\n", "line two\r\n"); }),
        0);
    EXPECT_EQ(fileBytes("results.csv"), old + "line two\r\n");

    writeFileBytes("memory.txt", "Lyon = Frankrijk\n");
    EXPECT_EQ(
        underSizeLimit(
            8, [] { return replaceTextFile("memory.txt", "Gent = Belgie\nBern = Zwitserland\n"); }),
        EFBIG);
    EXPECT_EQ(fileBytes("memory.txt"), "Lyon = Frankrijk\n");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
    EXPECT_EQ(files, 2) << "no temporary file left beside them";
    EXPECT_EQ(replaceTextFile("memory.txt", "Gent = Belgie\n"), 0);
    EXPECT_EQ(fileBytes("memory.txt"), "Gent = Belgie\n");
}

// What is not a regular file is neither read nor written.
TEST_F(TextFiles, ADirectoryOrAPipeInTheFilesPlaceIsNoFile) {
    std::filesystem::create_directory("folder");
    std::string text;
    EXPECT_NE(readTextFile("folder", text, 100), 0);
    EXPECT_NE(appendToTextFile("folder", "h\r\n", "x\r\n"), 0);
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    EXPECT_EQ(readTextFile("pipe", text, 100), EINVAL) << "opened without blocking, then refused";
    EXPECT_EQ(appendToTextFile("pipe", "h\r\n", "x\r\n"), EINVAL);
    EXPECT_EQ(readTextFile("missing", text, 100), ENOENT);
    bool cut = false;
    writeFileBytes("long.txt", std::string(300, 'x'));
    EXPECT_EQ(readTextFile("long.txt", text, 100, &cut), 0);
    EXPECT_EQ(text.size(), 100u);
    EXPECT_TRUE(cut);
}

} // namespace

} // namespace topoquiz
