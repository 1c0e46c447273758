// The small text files beside the high-score file: read whole with a size limit, one
// line appended under the lock, or replaced whole so that no reader ever sees half.
#pragma once

#include <cstddef>
#include <string>

namespace topoquiz {

// Reads a regular file of at most limit bytes (more are left unread: *cut tells). 0 or an
// errno value: ENOENT when it is not there, EINVAL when what is there is no regular file.
int readTextFile(const char* name, std::string& text, std::size_t limit, bool* cut = nullptr);

// Appends the bytes under an exclusive lock, with header first when the file is new or
// empty, and a line end first when the file's last line lacks one; a write that goes
// through in part is undone. 0 or an errno value.
int appendToTextFile(const char* name, const std::string& header, const std::string& bytes);

// Writes the text to a new file beside it, syncs it and renames it over the file: a
// crash or a full disk leaves the old file or the new one, never a part. 0 or an errno.
int replaceTextFile(const char* name, const std::string& text);

// Removes the file; one that is not there is no error.
int removeTextFile(const char* name);

// The two lines of the disk message, as the high-score file's trap shows them, for a
// file that cannot be written; waits for a key and takes it.
void showDiskMessage(const std::string& firstLine);

} // namespace topoquiz
