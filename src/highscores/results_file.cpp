/*
 * Keeps test results as lines of CSV text and turns that text back into an aligned table. Writing
 * runs from csvField through csvLine to appendResult; reading runs from readResults through
 * resultsTable to readCsv. resultsHeader serves both ways: it goes out as the header of a new
 * file, and a first record equal to it is dropped on reading before it is put on top of the table.
 * resultsFileFailed outlives the calls and holds back a second disk message until resetResultsFile
 * clears it.
 */
#include "highscores/results_file.h"

#include "console/cp437.h"
#include "highscores/text_files.h"

#include <algorithm>
#include <cstddef>

namespace topoquiz {

const char* resultsFileName = "TOPOQUIZ-TOETS.CSV";
bool resultsFileFailed = false;

namespace {

// A class's results for years; --resultaten reads no more than this.
constexpr std::size_t largestResults = 4 << 20;

// The mark that tells a spreadsheet the file is UTF-8, before the header.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Folds A to Z only; the bytes of multi-byte UTF-8 characters pass unchanged.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

const std::vector<std::string>& resultsHeader() {
    static const std::vector<std::string> header = {"Datum en tijd", "Naam",   "Lijst",  "Niveaus",
                                                    "Goed",          "Totaal", "Cijfer", "Fouten"};
    return header;
}

std::string csvField(std::string_view text) {
    std::string field(text);
    // The apostrophe goes in before the test for quoting, so it lands inside the quotes: =A1,B1 is
    // stored as "'=A1,B1".
    if (!field.empty() &&
        (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        field.insert(0, 1, '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i > 0 ? "," : "") + csvField(fields[i]);
    return line + "\r\n";
}

std::vector<std::vector<std::string>> readCsv(std::string_view text) {
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // Tells an empty line, which gives no record, from a line holding only "", which gives a
    // record of one empty field.
    bool any = false; // the record has begun
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            // A moved-from string has no certain content, so it is emptied before the next field
            // starts.
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end; a lone CR or LF ends the record as well.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || !field.empty()) {
                record.push_back(std::move(field));
                records.push_back(std::move(record));
            }
            field.clear();
            record.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Text that stops without a line end, or inside an open quote, still yields its last record.
    if (any || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

bool appendResult(const std::vector<std::string>& fields) {
    const std::string header = std::string(byteOrderMark) + csvLine(resultsHeader());
    if (appendToTextFile(resultsFileName, header, csvLine(fields)) == 0) return true;
    // Only the message is limited to one showing; each failed append still returns false.
    if (!resultsFileFailed) {
        resultsFileFailed = true;
        showDiskMessage(cp437("DE UITSLAG KAN NIET BEWAARD WORDEN"));
    }
    return false;
}

std::string resultsTable(std::string_view fileText, std::string_view list) {
    std::vector<std::vector<std::string>> rows = readCsv(fileText);
    // The header is the game's own: a first line that is some other is a line of results.
    if (!rows.empty() && rows.front() == resultsHeader()) rows.erase(rows.begin());
    const std::size_t listColumn = 2;
    if (!list.empty())
        std::erase_if(rows, [&](const std::vector<std::string>& row) {
            // A row too short to have a list field cannot match and is dropped too.
            return row.size() <= listColumn || lowered(row[listColumn]) != lowered(list);
        });
    // Put in after the filter, so the header stands there even when no row is left.
    rows.insert(rows.begin(), resultsHeader());
    std::size_t columns = 0;
    for (std::vector<std::string>& row : rows) {
        // Escaping may lengthen a field, so it has to come before the widths are measured.
        for (std::string& field : row) field = escapeControls(field);
        columns = std::max(columns, row.size());
    }
    std::vector<int> widths(columns, 0);
    for (const std::vector<std::string>& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k)
            widths[k] = std::max(widths[k], utf8Length(row[k]));
    std::string table;
    for (const std::vector<std::string>& row : rows) {
        std::string line;
        for (std::size_t k = 0; k < row.size(); ++k) {
            line += row[k];
            // Pads to the widest field plus two: "Jan" in a column of width 6 gets 6 - 3 + 2 = 5
            // spaces. The last field of a row gets none.
            if (k + 1 < row.size())
                line +=
                    std::string(static_cast<std::size_t>(widths[k] - utf8Length(row[k]) + 2), ' ');
        }
        table += line + "\n";
    }
    return table;
}

int readResults(std::string_view list, std::string& table) {
    std::string fileText;
    // On an error table keeps what the caller had in it.
    if (int error = readTextFile(resultsFileName, fileText, largestResults)) return error;
    table = resultsTable(fileText, list);
    return 0;
}

void resetResultsFile() { resultsFileFailed = false; }

} // namespace topoquiz
