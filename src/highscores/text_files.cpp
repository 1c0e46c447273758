#include "highscores/text_files.h"

#include "console/console.h"
#include "console/cp437.h"
#include "highscores/posixfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace topoquiz {

namespace {

const unsigned char* bytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// A pipe, a device or a directory in a file's place is read or written as no file.
int regularSize(int handle, off_t& size) {
    struct stat status;
    if (::fstat(handle, &status) != 0) return errno;
    if (!S_ISREG(status.st_mode)) return EINVAL;
    size = status.st_size;
    return 0;
}

std::string directoryOf(const char* name) {
    const std::string path = name;
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int readTextFile(const char* name, std::string& text, std::size_t limit, bool* cut) {
    text.clear();
    if (cut) *cut = false;
    int handle = -1;
    if (int error = openFile(name, false, handle)) return error;
    off_t size = 0;
    int error = regularSize(handle, size);
    if (error == 0) {
        const std::size_t wanted =
            static_cast<std::size_t>(size) < limit ? static_cast<std::size_t>(size) : limit;
        if (cut) *cut = static_cast<std::size_t>(size) > limit;
        text.resize(wanted);
        std::size_t got = 0;
        error = readFileAt(handle, reinterpret_cast<unsigned char*>(text.data()), wanted, 0, got);
        text.resize(got);
    }
    closeFile(handle);
    return error;
}

int appendToTextFile(const char* name, const std::string& header, const std::string& bytes) {
    int handle = -1;
    if (int error = openFile(name, true, handle)) return error;
    off_t size = 0;
    int error = regularSize(handle, size);
    if (error == 0) error = lockFile(handle, true);
    // The size is read again under the lock: another game may have appended meanwhile.
    if (error == 0) error = regularSize(handle, size);
    std::string text;
    if (error == 0) {
        if (size == 0) {
            text = header;
        } else {
            unsigned char last = 0;
            std::size_t got = 0;
            error = readFileAt(handle, &last, 1, size - 1, got);
            if (error == 0 && got == 1 && last != '\n') text = "\r\n";
        }
        text += bytes;
    }
    if (error == 0) {
        error = writeFileAt(handle, bytesOf(text), text.size(), size);
        // What a full disk or a size limit let in in part would join the next line.
        if (error != 0) truncateFile(handle, size);
    }
    if (error == 0) error = syncFile(handle);
    const int closeError = closeFile(handle);
    return error != 0 ? error : closeError;
}

int replaceTextFile(const char* name, const std::string& text) {
    const std::string temporary = std::string(name) + ".tmp" + std::to_string(::getpid());
    int handle;
    do {
        handle =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0 && errno == EEXIST) {
        // Left by a run of this process number that crashed: it is ours to replace.
        ::unlink(temporary.c_str());
        handle =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (handle < 0) return errno;
    int error = writeFileAt(handle, bytesOf(text), text.size(), 0);
    if (error == 0) error = syncFile(handle);
    const int closeError = closeFile(handle);
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), name) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself lasts once the directory is on the disk too.
    const int directory = ::open(directoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return 0;
}

int removeTextFile(const char* name) {
    if (::unlink(name) == 0 || errno == ENOENT) return 0;
    return errno;
}

void showDiskMessage(const std::string& firstLine) {
    setColour(15, 0);
    moveCursor(22, 41 - static_cast<int>(firstLine.size()) / 2, false);
    writeText(firstLine);
    moveCursor(23, 26, false);
    writeText(cp437("DRUK OP EEN WILLEKEURIGE TOETS"));
    while (!readKey().empty()) {
    }
    while (!keyWaiting()) {
    }
    readKey(); // the key only ends the message: the title screen must not take it
}

} // namespace topoquiz
