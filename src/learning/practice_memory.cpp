/*
 * Turns place numbers into editable text and back by way of names, so the text outlives a change
 * in the list's order. Names are UTF-8 in the text and code page 437 in the tables, hence the
 * conversion in both directions. Both work on the list now loaded, which must therefore be chosen
 * first.
 */
#include "learning/practice_memory.h"

#include "console/cp437.h"
#include "places/places.h"

#include <algorithm>

namespace topoquiz {

namespace {

std::string_view trimmed(std::string_view text) {
    // Trimming '\r' lets CRLF text match; a blank line comes out empty and the reader skips it.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::string practiceMemoryText(const std::vector<int>& places) {
    std::string text = "# TOPO-QUIZ: bij het volgende oefenen komen deze plaatsen eerst.\n";
    for (int place : places)
        text += utf8(placeTable[place].placeName) + " = " +
                utf8(countryNames[placeTable[place].placeCountry]) + "\n";
    return text;
}

std::vector<int> readPracticeMemory(std::string_view text) {
    std::vector<int> places;
    while (!text.empty() && static_cast<int>(places.size()) < placesLoaded) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#') continue;
        const auto equals = line.find('=');
        // Without '=' the whole line is the name, as substr takes npos to mean the rest.
        const std::string name = cp437(trimmed(line.substr(0, equals)));
        const std::string country =
            equals == std::string_view::npos ? "" : cp437(trimmed(line.substr(equals + 1)));
        for (int place = 1; place <= placesLoaded; ++place) {
            const Place& candidate = placeTable[place];
            // A place already taken is passed over, so two lines with one bare name find two
            // different places where the list has them.
            if (candidate.placeName != name ||
                (!country.empty() && countryNames[candidate.placeCountry] != country) ||
                std::find(places.begin(), places.end(), place) != places.end())
                continue;
            places.push_back(place);
            break;
        }
    }
    return places;
}

std::string practiceMemoryFileOf(std::string_view highScoreFile) {
    std::string name(highScoreFile);
    // TOPOQUIZ.HS is cut from 11 characters to 8; a name without that ending is kept whole.
    if (name.ends_with(".HS")) name.resize(name.size() - 3);
    return name + "-OEFENEN.TXT";
}

} // namespace topoquiz
