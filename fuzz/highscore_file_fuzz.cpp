// Any bytes, of any length, as TOPOQUIZ.HS: the table loads, shows on the high-score
// screen and goes back to the file unchanged.
#include "fuzz_device.h"

#include "console/console.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/score_screen.h"
#include "state/state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace topoquiz {

namespace {

FuzzDevice device;
char directory[] = "/tmp/topoquiz-fuzz-XXXXXX";
int startDirectory = -1;

void removeDirectory() {
    std::string file = std::string(directory) + "/" + highScoreFileName;
    std::remove(file.c_str());
    rmdir(directory);
}

// The file is read in the current directory: each input runs in a directory of the
// fuzzer's own, and the fuzzer's paths (relative ones too) keep their meaning between.
void enterDirectory() {
    if (startDirectory < 0) {
        startDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (startDirectory < 0 || mkdtemp(directory) == nullptr)
            fuzzFailure("no directory to work in");
        std::atexit(removeDirectory);
    }
    if (chdir(directory) != 0) fuzzFailure("no directory to work in");
}

void leaveDirectory() {
    if (fchdir(startDirectory) != 0) fuzzFailure("cannot go back to the fuzzer's directory");
}

std::string fileBytes() {
    std::string bytes;
    if (FILE* file = std::fopen(highScoreFileName, "rb")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

void writeFile(const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(highScoreFileName, "wb");
    if (file == nullptr) fuzzFailure("cannot write the file");
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fuzzFailure("cannot write the file");
    std::fclose(file);
}

// What a record holds once the file has been read: its bytes as they stand, zeros past
// the end of the file.
std::string expectedRecord(const std::uint8_t* data, std::size_t size, int n) {
    std::string record(recordBytes, '\0');
    for (int k = 0; k < recordBytes; ++k) {
        std::size_t at = static_cast<std::size_t>((n - 1) * recordBytes + k);
        if (at < size) record[k] = static_cast<char>(data[at]);
    }
    return record;
}

int scoreOf(const std::string& record) {
    std::uint32_t bits = 0;
    for (int k = recordBytes - 1; k >= nameBytes; --k)
        bits = (bits << 8) | static_cast<unsigned char>(record[k]);
    return static_cast<std::int32_t>(bits);
}

} // namespace

} // namespace topoquiz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace topoquiz;
    static bool ready = false;
    if (!ready) {
        useDevice(device);
        ready = true;
    }
    enterDirectory();
    device.reset();
    resetProgram();
    installFileErrorTrap();
    writeFile(data, size);

    loadHighScores();
    if (highScoreFileFailed) fuzzFailure("a plain file switched the high scores off");
    for (int n = 1; n <= highScoreCount; ++n) {
        const std::string record = expectedRecord(data, size, n);
        if (highScoreTable[n].entryName != record.substr(0, nameBytes))
            fuzzFailure("a name was not read as its 15 bytes");
        if (highScoreTable[n].entryScore != scoreOf(record))
            fuzzFailure("a score was not read as its 4 bytes, least significant first");
    }

    // The screen with one or two players: a stored placeholder name takes a prompt, which
    // the device answers with Enter (an empty name).
    playerCount = 1 + (size % 2);
    showHighScores();
    checkScreen(screenModel());
    int prompted = 0;
    for (int n = 1; n <= highScoreCount; ++n) {
        const std::string record = expectedRecord(data, size, n);
        const bool placeholder = record.compare(0, placeholderName.size(), placeholderName) == 0;
        std::string shown;
        for (int k = 0; k < nameBytes; ++k) shown += static_cast<char>(charAt(n + 11, 30 + k));
        if (placeholder && prompted < playerCount) {
            ++prompted;
            if (shown != std::string(nameBytes, ' ')) fuzzFailure("an empty name shows");
            if (!highScoreTable[n].entryName.empty())
                fuzzFailure("Enter did not give an empty name");
        } else if (placeholder) {
            if (highScoreTable[n].entryName != record.substr(0, nameBytes))
                fuzzFailure("a placeholder without a prompt changed");
        } else {
            // Every byte is a cell of its own, shown as its code page 437 glyph.
            for (int k = 0; k < nameBytes; ++k)
                if (charAt(n + 11, 30 + k) != static_cast<unsigned char>(record[k]))
                    fuzzFailure("a name is not shown as its bytes");
        }
    }

    // Stored and read back: the same table, and every byte past it as it was.
    HighScoreEntry before[highScoreCount + 1];
    for (int n = 1; n <= highScoreCount; ++n) before[n] = highScoreTable[n];
    if (!saveHighScores()) fuzzFailure("a save of a plain file failed");
    const std::string bytes = fileBytes();
    if (bytes.size() != std::max<std::size_t>(size, highScoreCount * recordBytes))
        fuzzFailure("the save changed the length of the file wrongly");
    if (size > highScoreCount * recordBytes &&
        std::memcmp(bytes.data() + highScoreCount * recordBytes,
                    data + highScoreCount * recordBytes, size - highScoreCount * recordBytes) != 0)
        fuzzFailure("the save changed bytes past the table");
    resetHighScores();
    loadHighScores();
    for (int n = 1; n <= highScoreCount; ++n) {
        std::string name = before[n].entryName.substr(0, nameBytes);
        name.resize(nameBytes, ' ');
        if (highScoreTable[n].entryName != name ||
            highScoreTable[n].entryScore != before[n].entryScore)
            fuzzFailure("the table did not come back as it was stored");
    }
    leaveDirectory();
    return 0;
}
