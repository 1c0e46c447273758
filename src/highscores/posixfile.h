// The few POSIX file calls the high-score file needs. Each returns 0 or an errno
// value, and each can be made to fail with a chosen errno, so that tests (which run as
// root, where permissions never fail) can reach every error of the platform.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace topoquiz {

enum class FileStep { openReadWrite, openReadOnly, lock, read, write, sync, close };

// Opens without blocking (a named pipe never hangs the game); readWrite creates the
// file when it is missing. A link in the file's place is followed only as the kernel's
// rule for sticky world-writable directories allows, whatever the system's own setting:
// there another user's link is not followed (ELOOP).
int openFile(const char* name, bool readWrite, int& handle);
// 0 when the file exists, ENOENT when it does not, another errno when that cannot be told;
// isSocket tells whether what is there is a socket.
int fileStatus(const char* name, bool* isSocket = nullptr);
// Whether the file's mode bits refuse the player writing it, whatever the access the
// system grants: root may write a file of mode 444, but its owner made it read-only.
// The bits of the player's class count (owner, group or others, as for anyone else).
bool modeRefusesWriting(int handle);
// An advisory lock on the whole file, waiting a little while another program holds it.
int lockFile(int handle, bool exclusive);
// Reads up to length bytes at offset; got tells how many came (fewer at the end of the file).
int readFileAt(int handle, unsigned char* buffer, std::size_t length, off_t offset,
               std::size_t& got);
int writeFileAt(int handle, const unsigned char* buffer, std::size_t length, off_t offset);
// Cuts the file to length bytes: only to undo a write that went through in part.
int truncateFile(int handle, off_t length);
int syncFile(int handle);
// Closes the handle in every case; the result tells whether the close itself went well.
int closeFile(int handle);

// A file the game was given by name (a place list on the command line), read whole.
struct NamedFile {
    std::string text;
    int osError = 0;     // the errno of a failed open or read, else 0
    std::string problem; // why it cannot be used, as a message says it; empty when read
};

// Opens the file first, without blocking and without taking it as a terminal, then
// looks at what was opened (a regular file of at most largest bytes) and only then
// reads it: nothing swapped in between a look by name and the open, no pipe, device or
// endless file in /proc, can make the game hang or fill its memory.
NamedFile readNamedFile(const char* name, std::size_t largest);

// From now on every call of step fails with osError, without touching the file;
// osError 0 lets the step work again.
void failFileStep(FileStep step, int osError);
void clearFileFailures();

} // namespace topoquiz
