#include "highscores/file.h"

#include "console/console.h"
#include "console/cp437.h"
#include "highscores/posixfile.h"
#include "highscores/results_file.h"
#include "highscores/score_screen.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace topoquiz {

HighScoreEntry highScoreTable[highScoreCount + 1];
bool highScoreFileFailed = false;
const std::string placeholderName = cp437("ZRMTIJDELIJK");
const char* highScoreFileName = "TOPOQUIZ.HS"; // see list_file.h
int unsavedEntryCount = 0;

namespace {

constexpr std::size_t tableBytes = highScoreCount * recordBytes;

// The records as this run last read them from the file or wrote them there, once it
// has: a file that still holds them had no other game's save since.
unsigned char knownRecords[tableBytes];
bool recordsKnown = false;
// The start-up read failed without a message: the table this run holds is not the file's.
bool readFailed = false;

void (*fileErrorHandler)(FileErrorKind) = nullptr;
void (*enterSave)() = nullptr;
void (*leaveSave)() = nullptr;

void reportFileError(FileErrorKind kind) {
    if (fileErrorHandler) fileErrorHandler(kind);
}

void reportOsError(int osError) {
    if (osError != 0) reportFileError(fileErrorKind(osError));
}

bool refusesWriting(int osError) {
    return osError == EACCES || osError == EPERM || osError == EROFS;
}

// What an open's error means depends on what stands in the file's place.
FileErrorKind openErrorKind(int osError) {
    bool isSocket = false;
    switch (osError) {
    case ENOENT:
        // The open creates a missing file: only a missing directory is left to explain it.
        return FileErrorKind::other;
    case EACCES:
    case EPERM:
    case EROFS:
        // A missing file that may not be created is the write-protected disk. An existing
        // file that may not be written, on its own or on a read-only file system, still
        // gives its scores: silent.
        return fileStatus(highScoreFileName) == ENOENT ? FileErrorKind::permissionDenied
                                                       : FileErrorKind::other;
    case ENXIO:
        // A socket in the file's place is no disk that is not ready, just no file.
        if (fileStatus(highScoreFileName, &isSocket) == 0 && isSocket) return FileErrorKind::other;
        return FileErrorKind::diskNotReady;
    default:
        return fileErrorKind(osError);
    }
}

void decodeRecord(const unsigned char* record, HighScoreEntry& entry) {
    entry.unsavedOrder = 0;
    entry.entryName.assign(reinterpret_cast<const char*>(record), nameBytes);
    std::uint32_t bits = 0;
    for (int k = recordBytes - 1; k >= nameBytes; --k) bits = (bits << 8) | record[k];
    entry.entryScore = static_cast<std::int32_t>(bits);
}

void encodeRecord(const HighScoreEntry& entry, unsigned char* record) {
    for (int k = 0; k < nameBytes; ++k)
        record[k] = k < static_cast<int>(entry.entryName.size())
                        ? static_cast<unsigned char>(entry.entryName[k])
                        : ' ';
    auto bits = static_cast<std::uint32_t>(entry.entryScore);
    for (int k = nameBytes; k < recordBytes; ++k, bits >>= 8) record[k] = bits & 0xFF;
}

// Puts back what a write that went through only in part (a file-size limit lets just
// its first bytes in) overwrote or added, so that the file keeps its old table rather
// than half of each. Nothing here is reported: the write's own error is.
void undoPartWrite(int handle, const unsigned char* before, std::size_t beforeLength) {
    if (writeFileAt(handle, before, beforeLength, 0) != 0) return;
    if (beforeLength < highScoreCount * recordBytes)
        truncateFile(handle, static_cast<off_t>(beforeLength));
}

void closeScoreFile(int handle) {
    if (handle >= 0) reportOsError(closeFile(handle));
}

// Takes the table the file holds now and lets this run's unsaved entries into it in the
// order they were made, each as it entered this run's own table, so that ties fall as
// they did there. An entry pushed out of this run's table before it got a name stays out.
void mergeWithFile(const unsigned char* records) {
    HighScoreEntry own[highScoreCount + 1];
    std::copy(std::begin(highScoreTable), std::end(highScoreTable), std::begin(own));
    for (int n = 1; n <= highScoreCount; ++n)
        decodeRecord(records + (n - 1) * recordBytes, highScoreTable[n]);
    for (int order = 1; order <= unsavedEntryCount; ++order)
        for (int n = 1; n <= highScoreCount; ++n)
            if (own[n].unsavedOrder == order) enterHighScore(own[n]);
}

void rememberStored(const unsigned char* records) {
    std::memcpy(knownRecords, records, tableBytes);
    recordsKnown = true;
    for (HighScoreEntry& entry : highScoreTable) entry.unsavedOrder = 0;
    unsavedEntryCount = 0;
}

} // namespace

// How the errors of this platform count:
//   ENOENT                       file not found; at the open, which creates the file, it
//                                can only be a missing directory: silent
//   ENOSPC, EDQUOT               disk full (also a full device in the file's place)
//   EROFS, EACCES, EPERM         permission denied: the write-protected disk, at the open
//                                only when the missing file may not be created; an existing
//                                file that may not be written is silent (see openErrorKind)
//   ENXIO, ENODEV, ENOMEDIUM     disk not ready; a socket in the file's place is silent
//   EIO                          disk media error
//   anything else                silent: a directory or a pipe in the file's place (EISDIR,
//                                ESPIPE, EAGAIN), another user's link in a shared directory
//                                (ELOOP), no handle left, a lock held elsewhere ...
FileErrorKind fileErrorKind(int osError) {
    switch (osError) {
    case ENOENT:
        return FileErrorKind::fileNotFound;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileErrorKind::diskFull;
    case EROFS:
        return FileErrorKind::permissionDenied;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return FileErrorKind::diskNotReady;
    case EIO:
        return FileErrorKind::mediaError;
    default:
        return FileErrorKind::other;
    }
}

void installFileErrorTrap() { fileErrorHandler = fileErrorTrap; }

void fileErrorTrap(FileErrorKind kind) {
    if (highScoreFileFailed || kind == FileErrorKind::other) return;
    highScoreFileFailed = true;
    setColour(15, 0);
    moveCursor(22, 21, false);
    writeText(cp437("HIGH-SCORES KUNNEN NIET BEHANDELD WORDEN"));
    moveCursor(23, 26, false);
    writeText(cp437("DRUK OP EEN WILLEKEURIGE TOETS"));
    while (!readKey().empty()) {
    }
    // The key that ends the wait stays for whatever reads the keyboard next.
    while (!keyWaiting()) {
    }
}

void loadHighScores() {
    int handle = -1;
    int error = openFile(highScoreFileName, true, handle);
    if (refusesWriting(error) && fileStatus(highScoreFileName) == 0) {
        // A file that may only be read still holds the scores worth showing; its saves
        // stay silent, on a read-only disk as for a read-only file.
        error = openFile(highScoreFileName, false, handle);
    }
    if (error != 0) reportFileError(openErrorKind(error));
    if (highScoreFileFailed || handle < 0) {
        readFailed = true;
        closeScoreFile(handle);
        return;
    }
    // A lock held past the wait is no game's save (that takes a moment): the table is
    // read all the same. Left empty, the next save would store the empty table over it.
    if (int lockError = lockFile(handle, false)) reportOsError(lockError);
    unsigned char records[tableBytes] = {};
    bool allRead = true;
    for (int n = 1; n <= highScoreCount; ++n) {
        unsigned char* record = records + (n - 1) * recordBytes;
        std::size_t got = 0;
        int readError = readFileAt(handle, record, recordBytes, (n - 1) * recordBytes, got);
        if (readError != 0) {
            reportOsError(readError);
            allRead = false;
            continue; // the entry keeps what it held
        }
        decodeRecord(record, highScoreTable[n]); // bytes past the end of the file stay zero
    }
    if (allRead)
        rememberStored(records);
    else
        readFailed = true;
    closeScoreFile(handle);
}

namespace {

bool saveUnguarded() {
    int handle = -1;
    int error = openFile(highScoreFileName, true, handle);
    if (error != 0) reportFileError(openErrorKind(error));
    if (highScoreFileFailed) {
        closeScoreFile(handle);
        return false;
    }
    if (handle < 0) return true;
    // A read-only file stays as it is, also for a player whom the system lets write it.
    if (modeRefusesWriting(handle)) {
        closeScoreFile(handle);
        return true;
    }
    if (int lockError = lockFile(handle, true)) {
        reportOsError(lockError);
        // Only another program's lock can mean a save that ours would tear. A file
        // system without locks is written all the same, or no score would ever be kept.
        if (lockError == EWOULDBLOCK) {
            closeScoreFile(handle);
            return true;
        }
    }
    // Read under the lock, so that no other game's save comes between this and the write.
    // The file's table is taken in when it is no longer what this run last read or wrote,
    // or when the start-up read failed and the file holds a table by now. Otherwise, or
    // when a silent error keeps it from being read, this run's own table is stored as it
    // stands. A disk error ends the save before the write: written blind, the file could
    // lose another game's entries.
    unsigned char before[tableBytes] = {};
    std::size_t beforeLength = 0;
    const int readError = readFileAt(handle, before, sizeof before, 0, beforeLength);
    reportOsError(readError);
    if (highScoreFileFailed) {
        closeScoreFile(handle);
        return true;
    }
    const bool readBefore = readError == 0;
    const bool otherTable = recordsKnown ? std::memcmp(before, knownRecords, tableBytes) != 0
                                         : readFailed && beforeLength > 0;
    if (readBefore && otherTable) mergeWithFile(before); // bytes past the end read as zero
    // All ten records in one write at offset 0: they lie in one sector, another reader
    // never sees half a table, and the bytes past them stay as they were.
    unsigned char records[tableBytes];
    for (int n = 1; n <= highScoreCount; ++n)
        encodeRecord(highScoreTable[n], records + (n - 1) * recordBytes);
    int writeError = writeFileAt(handle, records, sizeof records, 0);
    if (writeError != 0 && readBefore) undoPartWrite(handle, before, beforeLength);
    reportOsError(writeError);
    if (writeError == 0) {
        rememberStored(records);
        reportOsError(syncFile(handle));
    }
    closeScoreFile(handle);
    return true;
}

} // namespace

bool saveHighScores() {
    if (enterSave) enterSave();
    const bool saved = saveUnguarded();
    if (leaveSave) leaveSave();
    return saved;
}

void guardSaves(void (*enter)(), void (*leave)()) {
    enterSave = enter;
    leaveSave = leave;
}

void resetHighScores() {
    for (HighScoreEntry& entry : highScoreTable) entry = HighScoreEntry{};
    highScoreFileFailed = false;
    unsavedEntryCount = 0;
    recordsKnown = false;
    readFailed = false;
    fileErrorHandler = nullptr;
    enterSave = nullptr;
    leaveSave = nullptr;
    newEntryRowCount = 0;
    resetResultsFile();
    clearFileFailures();
}

} // namespace topoquiz
