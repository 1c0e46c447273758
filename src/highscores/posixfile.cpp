#include "highscores/posixfile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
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

NamedFile readNamedFile(const char* name, std::size_t largest) {
    NamedFile file;
    const auto failed = [&file](int osError) {
        file.text.clear();
        file.osError = osError;
        file.problem = std::strerror(osError);
        return file;
    };
    int handle;
    do {
        handle = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return failed(errno);
    struct stat status;
    if (::fstat(handle, &status) != 0) {
        const int error = errno;
        ::close(handle);
        return failed(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(handle);
        file.problem = "not a regular file";
        return file;
    }
    const std::string tooLarge = "larger than " + std::to_string(largest) + " bytes";
    if (static_cast<std::uintmax_t>(status.st_size) > largest) {
        ::close(handle);
        file.problem = tooLarge;
        return file;
    }
    // The size told is only a hint (files in /proc tell 0): read to the end, one byte past
    // the largest at most.
    char buffer[65536];
    for (;;) {
        const std::size_t room = largest + 1 - file.text.size();
        const ssize_t count = ::read(handle, buffer, std::min(sizeof buffer, room));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            ::close(handle);
            return failed(error);
        }
        if (count == 0) break;
        file.text.append(buffer, static_cast<std::size_t>(count));
        if (file.text.size() > largest) {
            ::close(handle);
            file.text.clear();
            file.problem = tooLarge;
            return file;
        }
    }
    ::close(handle);
    return file;
}

int fileStatus(const char* name, bool* isSocket) {
    struct stat status;
    if (::stat(name, &status) != 0) return errno;
    if (isSocket) *isSocket = S_ISSOCK(status.st_mode);
    return 0;
}

bool modeRefusesWriting(int handle) {
    struct stat status;
    if (::fstat(handle, &status) != 0) return false; // the write itself will tell
    if (status.st_uid == ::geteuid()) return (status.st_mode & S_IWUSR) == 0;
    bool inGroup = status.st_gid == ::getegid();
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int k = 0; k < count && !inGroup; ++k) inGroup = groups[k] == status.st_gid;
    return (status.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) == 0;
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
