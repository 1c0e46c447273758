#include "highscores/posixfile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace topoquiz {

namespace {

constexpr int stepCount = static_cast<int>(FileStep::close) + 1;
int injectedErrors[stepCount] = {};

int injected(FileStep step) { return injectedErrors[static_cast<int>(step)]; }

// Another game holds the lock only for the few bytes of a save; a lock held longer
// belongs to something else, and the game must not hang on it.
constexpr int lockTries = 200;
constexpr long lockRetryNanoseconds = 10'000'000;

// In a sticky world-writable directory (a class share, /tmp) anyone may put a link in the
// file's place. As the kernel's protected_symlinks rule: follow it only when it is the
// player's own or the directory owner's. Where no link stands yet none is followed either,
// so that one made between this look and the open cannot be.
enum class LinkRule { follow, followNone, refuse };

LinkRule linkRule(const char* name) {
    std::string directory = ".";
    if (const char* slash = std::strrchr(name, '/'))
        directory.assign(name, slash == name ? 1 : static_cast<std::size_t>(slash - name));
    struct stat place;
    if (::stat(directory.c_str(), &place) != 0) return LinkRule::follow; // the open fails too
    const bool shared = (place.st_mode & S_ISVTX) && (place.st_mode & S_IWOTH);
    if (!shared) return LinkRule::follow;
    struct stat link;
    if (::lstat(name, &link) != 0 || !S_ISLNK(link.st_mode)) return LinkRule::followNone;
    if (link.st_uid == ::geteuid() || link.st_uid == place.st_uid) return LinkRule::follow;
    return LinkRule::refuse;
}

} // namespace

int openFile(const char* name, bool readWrite, int& handle) {
    handle = -1;
    int error = injected(readWrite ? FileStep::openReadWrite : FileStep::openReadOnly);
    if (error != 0) return error;
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (readWrite ? O_RDWR | O_CREAT : O_RDONLY);
    switch (linkRule(name)) {
    case LinkRule::follow:
        break;
    case LinkRule::followNone:
        flags |= O_NOFOLLOW;
        break;
    case LinkRule::refuse:
        return ELOOP; // what the open would give with O_NOFOLLOW, whatever the link's target
    }
    do {
        handle = ::open(name, flags, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle < 0 ? errno : 0;
}

int fileStatus(const char* name, bool* isSocket) {
    struct stat status;
    if (::stat(name, &status) != 0) return errno;
    if (isSocket) *isSocket = S_ISSOCK(status.st_mode);
    return 0;
}

int lockFile(int handle, bool exclusive) {
    if (int error = injected(FileStep::lock)) return error;
    // Reading happens at start-up, which must not keep the player waiting long.
    const int tries = exclusive ? lockTries : lockTries / 4;
    for (int attempt = 1;; ++attempt) {
        if (::flock(handle, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || attempt == tries) return errno;
        timespec wait{0, lockRetryNanoseconds};
        ::nanosleep(&wait, nullptr);
    }
}

int readFileAt(int handle, unsigned char* buffer, std::size_t length, off_t offset,
               std::size_t& got) {
    got = 0;
    if (int error = injected(FileStep::read)) return error;
    while (got < length) {
        ssize_t count =
            ::pread(handle, buffer + got, length - got, offset + static_cast<off_t>(got));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) break; // the end of the file
        got += static_cast<std::size_t>(count);
    }
    return 0;
}

namespace {

int writeAll(int handle, const unsigned char* buffer, std::size_t length, off_t offset) {
    std::size_t written = 0;
    while (written < length) {
        ssize_t count = ::pwrite(handle, buffer + written, length - written,
                                 offset + static_cast<off_t>(written));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return ENOSPC; // nothing more fits
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

} // namespace

int writeFileAt(int handle, const unsigned char* buffer, std::size_t length, off_t offset) {
    if (int error = injected(FileStep::write)) return error;
    // Past a limit on the size of files (ulimit -f) the kernel refuses the write and
    // sends SIGXFSZ, which would end the game: ignored while writing, the limit is one
    // more failed write (EFBIG).
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous);
    int result = writeAll(handle, buffer, length, offset);
    sigaction(SIGXFSZ, &previous, nullptr);
    return result;
}

int truncateFile(int handle, off_t length) {
    int result;
    do {
        result = ::ftruncate(handle, length);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int syncFile(int handle) {
    if (int error = injected(FileStep::sync)) return error;
    return ::fsync(handle) == 0 ? 0 : errno;
}

int closeFile(int handle) {
    // Even a failed close releases the handle (and with it the lock): never retry it.
    int result = ::close(handle) == 0 ? 0 : errno;
    if (int error = injected(FileStep::close)) return error;
    return result == EINTR ? 0 : result;
}

void failFileStep(FileStep step, int osError) { injectedErrors[static_cast<int>(step)] = osError; }

void clearFileFailures() {
    for (int& error : injectedErrors) error = 0;
}

} // namespace topoquiz
