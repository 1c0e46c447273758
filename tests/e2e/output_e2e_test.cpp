// The real program's standard output and error: what it prints without a game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Ran {
    int status = -1;
    std::string err;
};

// Runs the program with its standard output on `outputFile` and reads its stderr.
Ran runWith(const char* outputFile, std::vector<std::string> options) {
    int errors[2];
    EXPECT_EQ(pipe(errors), 0);
    std::vector<char*> argv{const_cast<char*>("topoquiz")};
    for (std::string& option : options) argv.push_back(option.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outputFile, O_WRONLY);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(errors[1], 2);
        execv(TOPOQUIZ_BINARY, argv.data());
        _exit(127);
    }
    close(errors[1]);
    Ran ran;
    char buffer[4096];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
        ran.err.append(buffer, static_cast<std::size_t>(got));
    close(errors[0]);
    EXPECT_EQ(waitpid(pid, &ran.status, 0), pid);
    return ran;
}

// As GNU tools: what could not be printed is no success, and says so once.
TEST(e2eOutput, AFullStandardOutputGivesStatus1AndOneLine) {
    for (const char* option : {"--help", "--version", "--atlases"}) {
        SCOPED_TRACE(option);
        const Ran ran = runWith("/dev/full", {option});
        ASSERT_TRUE(WIFEXITED(ran.status));
        EXPECT_EQ(WEXITSTATUS(ran.status), 1);
        EXPECT_EQ(ran.err, "topoquiz: cannot write to standard output: No space left on device\n");
    }
    const Ran fine = runWith("/dev/null", {"--help"});
    EXPECT_EQ(WEXITSTATUS(fine.status), 0);
    EXPECT_EQ(fine.err, "");
}

// A list written to take over the terminal: its bytes reach stderr as escapes only.
TEST(e2eOutput, AListOfControlBytesReachesTheTerminalEscaped) {
    char folder[] = "/tmp/topoquiz-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/esc.txt";
    std::ofstream(file) << "titel: T\x1b[2J\x1b[31m\x1b]0;PWNED\a\x1b]52;c;SGVsbG8K\a\n";
    const Ran ran = runWith("/dev/null", {"--atlas", file});
    ASSERT_TRUE(WIFEXITED(ran.status));
    EXPECT_EQ(WEXITSTATUS(ran.status), 2);
    EXPECT_EQ(ran.err.find('\x1b'), std::string::npos) << ran.err;
    EXPECT_EQ(ran.err.find('\a'), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("'T\\x1b[2J\\x1b[31m\\x1b]0;PWNED\\x07\\x1b]52;c;SGVsbG8K\\x07'"),
              std::string::npos)
        << ran.err;
    std::remove(file.c_str());
    rmdir(folder);
}

} // namespace
