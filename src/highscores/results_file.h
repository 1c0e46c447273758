// TOPOQUIZ-TOETS.CSV: one line for every test taken, for the teacher's spreadsheet
// (RFC 4180, UTF-8, a header line), and the table --resultaten prints of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace topoquiz {

extern const char* resultsFileName;
// The file could not be written once this run: its message is not shown again.
extern bool resultsFileFailed;

// The header's fields: date and time, name, list, levels, right, total, grade, faults.
const std::vector<std::string>& resultsHeader();

// One field as the file holds it: in double quotes, with its quotes doubled, when it
// has a comma, a quote or a line end; a text a spreadsheet would take for a formula
// (=, +, -, @ first) gets an apostrophe before it.
std::string csvField(std::string_view text);
// The fields joined by commas, ended with CR LF.
std::string csvLine(const std::vector<std::string>& fields);
// The records of a CSV text; a byte-order mark at the start is skipped, a quote left
// open runs to the end.
std::vector<std::vector<std::string>> readCsv(std::string_view text);

// Appends the line under the lock, the header first when the file is new. When that
// fails the disk message is shown (once a run) and false comes back; the game goes on.
bool appendResult(const std::vector<std::string>& fields);

// The file's text as an aligned table: the header, then every line, or only the lines
// of the list of that name (in any case) when list is not empty. Control characters
// and bytes that are no UTF-8 are shown as such, never sent on.
std::string resultsTable(std::string_view fileText, std::string_view list);

// --resultaten: the table of the file in the current directory (of one list's lines
// when list is not empty). 0 or an errno value.
int readResults(std::string_view list, std::string& table);

void resetResultsFile();

} // namespace topoquiz
