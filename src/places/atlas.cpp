/*
 * Turns the text of a place list into an Atlas, or into a list of faults when something in it is
 * wrong. A Reader does the work in its constructor: read goes through the lines once and hands
 * each to the handler of the current section, then finish checks what needs the complete file,
 * such as places whose choice is listed further down. Handlers report a fault and carry on, so one
 * pass can find many. The result is taken once, at the end, because the atlas is moved out.
 */
#include "places/atlas.h"

#include "console/cp437.h"
#include "maps/map.h"
#include "places/places.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace topoquiz {

namespace {

// Names stay in UTF-8 here so that they can be compared with the keys of choices_ and quoted in
// faults; finish converts them.
struct PlaceLine {
    int line;
    std::string name;   // UTF-8, composed
    std::string choice; // UTF-8, composed
    short level;        // 0 when the level header was wrong
    Position position;
};

// How much of a name a fault quotes: enough to find it, however long the line.
constexpr int quotedLength = 60;

// The result is a view into the caller's text and lasts only as long as that text does.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The bytes of accented UTF-8 letters lie outside A to Z and pass unchanged, and the length stays
// the same.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The next line of text, taken off its front. An editor may end lines in LF, CRLF or
// a lone CR.
std::string_view takeLine(std::string_view& text) {
    // Without a line end, end is npos: substr takes all that is left and the text becomes empty,
    // which stops the loop in read.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
        text = {};
    } else {
        // CR and LF together count as one line end, or every line number in a CRLF file would be
        // off. For "a\r\nb" end is 1 and three bytes are removed.
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return line;
}

std::string encodeUtf8(std::u32string_view codes) {
    std::string out;
    for (char32_t c : codes) appendUtf8(out, c);
    return out;
}

// The accented letters of code page 437 as a base letter and a combining accent: an
// editor on another system may write é as e and U+0301. Composed as Unicode's NFC
// would, for the letters the screen can show; other pairs stay apart.
struct Composition {
    char32_t base, accent, letter;
};
constexpr Composition compositions[] = {
    {'a', 0x300, U'à'}, {'e', 0x300, U'è'}, {'i', 0x300, U'ì'}, {'o', 0x300, U'ò'},
    {'u', 0x300, U'ù'}, {'a', 0x301, U'á'}, {'e', 0x301, U'é'}, {'i', 0x301, U'í'},
    {'o', 0x301, U'ó'}, {'u', 0x301, U'ú'}, {'E', 0x301, U'É'}, {'a', 0x302, U'â'},
    {'e', 0x302, U'ê'}, {'i', 0x302, U'î'}, {'o', 0x302, U'ô'}, {'u', 0x302, U'û'},
    {'n', 0x303, U'ñ'}, {'N', 0x303, U'Ñ'}, {'a', 0x308, U'ä'}, {'e', 0x308, U'ë'},
    {'i', 0x308, U'ï'}, {'o', 0x308, U'ö'}, {'u', 0x308, U'ü'}, {'y', 0x308, U'ÿ'},
    {'A', 0x308, U'Ä'}, {'O', 0x308, U'Ö'}, {'U', 0x308, U'Ü'}, {'a', 0x30A, U'å'},
    {'A', 0x30A, U'Å'}, {'c', 0x327, U'ç'}, {'C', 0x327, U'Ç'},
};

// The range of Unicode's combining diacritical marks block.
bool isCombiningAccent(char32_t c) { return c >= 0x300 && c <= 0x36F; }

// An accent is matched with the last character already put out, so e and U+0301 become é in place.
// An accent at the very start, or one without a pair in the table, is copied as it is.
std::u32string composeAccents(std::u32string_view codes) {
    std::u32string out;
    for (char32_t c : codes) {
        if (isCombiningAccent(c) && !out.empty()) {
            const auto found = std::find_if(
                std::begin(compositions), std::end(compositions),
                [&](const Composition& k) { return k.base == out.back() && k.accent == c; });
            if (found != std::end(compositions)) {
                out.back() = found->letter;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A name from the file, quoted as a fault shows it: escaped, and cut short when long.
std::string quoted(std::string_view text) {
    std::size_t end = 0;
    int count = 0;
    // Counts characters, not bytes: a byte of the form 10xxxxxx continues the character before it,
    // so the cut never falls inside one.
    while (end < text.size() && count < quotedLength) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++count;
    }
    const std::string shown = escapeControls(text.substr(0, end));
    // A name of 60 characters is shown whole; one of 61 is cut to 60 and gets the dots.
    return "'" + shown + (end < text.size() ? "...'" : "'");
}

// The faults of a file, kept in line order (two of one line in the order found), only
// the first maxFaultsKept of them: memory stays small however many there are.
class FaultList {
  public:
    void add(int line, std::string text) {
        ++count_;
        // A multimap places an equal key behind those already there, which keeps the faults of one
        // line in the order found.
        kept_.emplace(line, std::move(text));
        // Cuts back to 50 only when the 101st entry comes in, so the erasing is spread over many
        // adds.
        if (kept_.size() > 2 * static_cast<std::size_t>(maxFaultsKept)) trim();
    }

    int count() const { return count_; }

    std::vector<std::string> lines(const std::string& fileName) {
        // Up to 100 faults may still be held here.
        trim();
        std::vector<std::string> out;
        for (const auto& [line, text] : kept_)
            out.push_back(fileName + ":" + std::to_string(line) + ": " + text);
        return out;
    }

  private:
    // Sorted by line because finish reports faults of early lines after read has reported later
    // ones; such a late fault can still push out one with a higher line number.
    std::multimap<int, std::string> kept_;
    int count_ = 0;

    // The ones dropped lie after every one kept, so what stays is always the first.
    void trim() {
        if (kept_.size() <= static_cast<std::size_t>(maxFaultsKept)) return;
        kept_.erase(std::next(kept_.begin(), maxFaultsKept), kept_.end());
    }
};

// What is known about the file builds up in the members and is never reset, so each text needs a
// Reader of its own.
class Reader {
  public:
    Reader(std::string_view text, std::string_view fileName) : fileName_(escapeControls(fileName)) {
        read(text);
    }

    AtlasReading result() {
        AtlasReading reading;
        reading.faultCount = faults_.count();
        reading.faults = faults_.lines(fileName_);
        // With any fault the atlas stays empty, so a caller never gets a half-filled list.
        if (reading.faults.empty()) reading.atlas = std::move(atlas_);
        return reading;
    }

  private:
    enum class Section { none, choices, level };

    struct Choice {
        int line;   // where it is given first
        int number; // 1 to the number of choices
    };

    std::string fileName_; // as the faults show it
    FaultList faults_;
    Atlas atlas_;
    std::map<std::string, Choice> choices_; // by the name as written, UTF-8
    std::vector<PlaceLine> placeLines_;
    // Line numbers begin at 1, so 0 means that no header for the level was found. Index 0 is
    // unused.
    int levelLine_[levelCount + 1] = {}; // the first header of each level
    bool titleSeen_ = false;
    bool choicesSeen_ = false;
    // Starts at 1 so that the faults of an empty text still point at a line.
    int lastLine_ = 1;
    // Stays 0 until a "kaart:" line is met, and is set even when the map it names is unknown.
    int mapLine_ = 0;
    // Gets one entry for each new choice, also when its name is faulty or no position is given.
    std::vector<std::pair<int, Position>> choicePositionLines_; // by choice: line, position

    void fault(int line, std::string text) { faults_.add(line, std::move(text)); }

    // The name in code page 437 when it is fit to show; else a fault for the characters
    // the code page lacks (the first, and how many) and one when it is too long.
    std::optional<std::string> checkName(int line, std::string_view name, std::string_view what,
                                         int maxLength) {
        // Names come from lines that read has already decoded, so codes is empty here for an empty
        // name, not for broken UTF-8.
        const std::u32string codes = codePointsOf(name).value_or(U"");
        if (codes.empty()) {
            fault(line, "empty " + std::string(what));
            return std::nullopt;
        }
        bool fit = true;
        int unshown = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (cp437Of(codes[i]) >= 0) continue;
            if (unshown++ == 0) first = i;
        }
        if (unshown > 0) {
            // An accent left over is shown on the letter it belongs to.
            const std::size_t from =
                isCombiningAccent(codes[first]) && first > 0 ? first - 1 : first;
            // The length is 1, or 2 when the base letter comes along: for an accent at index 3,
            // from is 2 and both characters are quoted.
            std::string text = quoted(encodeUtf8(codes.substr(from, first + 1 - from)));
            if (unshown > 1)
                text += " and " + std::to_string(unshown - 1) + " more character" +
                        (unshown > 2 ? "s" : "");
            fault(line, text + " in " + std::string(what) + " " + quoted(name) +
                            " cannot be shown in code page 437");
            fit = false;
        }
        // The limit counts code points, so é counts once whatever its bytes. A name can get this
        // fault and the one above, which is why fit is kept instead of returning early.
        if (static_cast<int>(codes.size()) > maxLength) {
            fault(line, std::string(what) + " " + quoted(name) + " is longer than " +
                            std::to_string(maxLength) + " characters");
            fit = false;
        }
        if (!fit) return std::nullopt;
        return cp437(name);
    }

    // The first check that claims a line ends its turn, so their order matters: decoding, accents,
    // blank and '#' lines, the title, the map line, a header, and last the handler of the section.
    void read(std::string_view text) {
        // A UTF-8 byte order mark would otherwise become part of the first line and hide the
        // title.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        Section section = Section::none;
        short level = 0;
        int number = 0;
        while (!text.empty()) {
            // Counted before anything can skip the line, so blank and comment lines keep their
            // place in the numbering.
            ++number;
            const std::string_view raw = takeLine(text);
            lastLine_ = number;

            const std::optional<std::u32string> codes = codePointsOf(raw);
            if (!codes) {
                fault(number, "not valid UTF-8");
                continue;
            }
            // The views passed on below all point into composed, which lives for one turn of the
            // loop; the handlers copy what they keep.
            const std::string composed = encodeUtf8(composeAccents(*codes));
            const std::string_view line = trim(composed);
            if (line.empty() || line.front() == '#') continue;

            if (!titleSeen_) {
                titleSeen_ = true;
                if (lowerAscii(line.substr(0, 6)) == "titel:") {
                    if (auto title =
                            checkName(number, trim(line.substr(6)), "title", maxTitleLength))
                        atlas_.title = *title;
                    continue;
                }
                // There is no continue after this fault: a first line such as "[keuzes]" still
                // opens its section below. As titleSeen_ is already set, the missing title is
                // reported once.
                fault(number, "the first line must be the title: 'titel: ...'");
            }

            // Tried only outside a section; within [keuzes] the same text is read as a choice.
            if (section == Section::none && readMapLine(number, line)) continue;
            if (line.front() == '[') {
                section = readHeader(number, line, level);
                continue;
            }
            switch (section) {
            case Section::choices:
                readChoice(number, line);
                break;
            case Section::level:
                readPlace(number, line, level);
                break;
            case Section::none:
                // A refused header also leaves the section at none, so ordinary lines below it end
                // up here until a good header follows.
                fault(number, "a line outside [keuzes] and [niveau N]");
                break;
            }
        }
        // True only when the text has nothing but blank, comment or undecodable lines.
        if (!titleSeen_) fault(lastLine_, "no title line 'titel: ...'");
        finish();
    }

    Section readHeader(int number, std::string_view line, short& level) {
        if (!line.ends_with(']')) {
            fault(number, "a section header ends with ']'");
            return Section::none;
        }
        // The line begins with '[' and ends with ']', so it has at least two characters and size -
        // 2 cannot wrap.
        const std::string inner = lowerAscii(trim(line.substr(1, line.size() - 2)));
        if (inner == "keuzes") {
            if (choicesSeen_) fault(number, "a second [keuzes] section");
            choicesSeen_ = true;
            return Section::choices;
        }
        if (inner.starts_with("niveau")) {
            // Blanks before the number are optional: "[niveau3]" and "[Niveau 3]" both give level
            // 3.
            const std::string_view digits = trim(std::string_view(inner).substr(6));
            int value = 0;
            // At most four digits are converted, so value cannot exceed 9999 or overflow.
            bool isNumber = !digits.empty() && digits.size() <= 4;
            for (char c : digits) {
                if (c < '0' || c > '9') isNumber = false;
                if (isNumber) value = value * 10 + (c - '0');
            }
            // Level 0 keeps the section open after a wrong number: its places still have their
            // names and choices checked, but finish leaves them out of the levels.
            level = 0;
            if (!isNumber || value < 1 || value > levelCount) {
                fault(number, "level " + quoted(digits) + " is not one of 1 to 10");
            } else {
                level = static_cast<short>(value);
                // A level may have several headers, whose places add up; the first line is kept
                // for the fault about an empty level.
                if (levelLine_[level] == 0) levelLine_[level] = number;
            }
            return Section::level;
        }
        fault(number, "unknown section " + quoted(line) + "; sections are [keuzes] and [niveau N]");
        return Section::none;
    }

    void readChoice(int number, std::string_view line) {
        Position position;
        const std::string_view name = splitPosition(number, line, position);
        const auto known = choices_.find(std::string(name));
        if (known != choices_.end()) {
            fault(number, "choice " + quoted(name) + " is already given on line " +
                              std::to_string(known->second.line));
            return;
        }
        const auto shown = checkName(number, name, "choice", maxChoiceLength);
        const int count = static_cast<int>(choices_.size()) + 1;
        // A choice with a faulty name is registered too, so that places using it are not also
        // reported for an unknown choice. Its number may then run ahead of atlas_.choices, but
        // with a fault that atlas is not handed out.
        choices_.emplace(std::string(name), Choice{number, count});
        choicePositionLines_.emplace_back(number, position);
        // Testing for exactly 27 gives one fault, not another for each choice after it.
        if (count == countryCount + 1) fault(number, "more than 26 choices");
        if (shown) atlas_.choices.push_back(*shown);
    }

    void readPlace(int number, std::string_view line, short level) {
        // The first '=' divides the line, so a place name cannot contain one. An '@' counts only
        // in the part after it.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fault(number, "expected 'place = choice'");
            return;
        }
        const std::string_view name = trim(line.substr(0, equals));
        Position position;
        const std::string_view choice = splitPosition(number, line.substr(equals + 1), position);
        if (choice.empty()) fault(number, "no choice after '='");
        // A place with a faulty name is still checked for its choice and fills its level.
        checkName(number, name, "place", maxPlaceLength);
        placeLines_.push_back({number, std::string(name), std::string(choice), level, position});
    }

    void finish() {
        if (choices_.empty()) fault(lastLine_, "no choices: a [keuzes] section lists them");

        // The pointers stay valid because placeLines_ no longer grows once finish runs.
        std::map<std::string, const PlaceLine*> firstOfName;
        std::map<std::pair<std::string, short>, int> inLevel;
        std::vector<AtlasPlace> byLevel[levelCount + 1];
        int placesSoFar = 0;
        for (const PlaceLine& place : placeLines_) {
            const auto found = choices_.find(place.choice);
            if (found == choices_.end()) {
                // An empty choice was already reported by readPlace.
                if (!place.choice.empty())
                    fault(place.line, "unknown choice " + quoted(place.choice));
                continue;
            }
            // emplace leaves an existing entry alone, so other is the first line with this name. A
            // place may return in another level, but only under the same choice.
            const auto [other, isNew] = firstOfName.emplace(place.name, &place);
            if (!isNew && other->second->choice != place.choice) {
                fault(place.line, "place " + quoted(place.name) + " is listed under " +
                                      quoted(other->second->choice) + " on line " +
                                      std::to_string(other->second->line));
                continue;
            }
            if (place.level == 0) continue;
            const auto [sameLevel, first] =
                inLevel.emplace(std::pair(place.name, place.level), place.line);
            if (!first) {
                fault(place.line, "place " + quoted(place.name) + " is already in level " +
                                      std::to_string(place.level) + " on line " +
                                      std::to_string(sameLevel->second));
                continue;
            }
            // Reported once, at the 351st place that passed the checks above.
            if (++placesSoFar == placeTableSize + 1)
                fault(place.line, "more than " + std::to_string(placeTableSize) + " places");
            byLevel[place.level].push_back({cp437(place.name),
                                            static_cast<short>(found->second.number), place.level,
                                            place.position});
        }
        for (int level = 1; level <= levelCount; ++level) {
            if (!byLevel[level].empty()) continue;
            // An empty level is reported at its first header, or at the last line when it has
            // none.
            const int line = levelLine_[level] != 0 ? levelLine_[level] : lastLine_;
            fault(line, "level " + std::to_string(level) + " has no places");
        }
        // Going through the levels in order makes each one a single run of places, which
        // levelStart relies on. byLevel[0] is empty.
        for (const auto& places : byLevel)
            atlas_.places.insert(atlas_.places.end(), places.begin(), places.end());
        checkPositionsOnMap();
    }

    // ---- The map and the positions on it ----

    // "kaart: NAME" names the built-in map the list is drawn on.
    bool readMapLine(int number, std::string_view line) {
        if (lowerAscii(line.substr(0, 6)) != "kaart:") return false;
        const std::string name(trim(line.substr(6)));
        if (mapLine_ != 0) {
            fault(number, "a second 'kaart:' line");
        } else if (findBuiltInMap(name) == nullptr) {
            std::string known;
            for (const std::string& mapName : builtInMapNames())
                known += (known.empty() ? "" : ", ") + mapName;
            fault(number, "unknown map " + quoted(name) + "; the maps are " + known);
        } else {
            atlas_.mapName = name;
        }
        mapLine_ = number;
        // True means the line is dealt with, even if it was faulty; otherwise read would report it
        // again as lying outside a section.
        return true;
    }

    // The text before an "@ latitude, longitude", and the position after it, if any.
    std::string_view splitPosition(int number, std::string_view text, Position& position) {
        // Without an '@' the position keeps given at false, which is no fault.
        const std::size_t at = text.find('@');
        if (at == std::string_view::npos) return trim(text);
        const std::string_view written = trim(text.substr(at + 1));
        const std::size_t comma = written.find(',');
        double latitude = 0;
        double longitude = 0;
        const auto number_ = [](std::string_view part, double& value) {
            return readDecimal(trim(part), value);
        };
        // The comma is tested first, since npos + 1 wraps to 0 and would take the whole text as
        // the longitude.
        if (comma == std::string_view::npos || !number_(written.substr(0, comma), latitude) ||
            !number_(written.substr(comma + 1), longitude)) {
            // A refused position stays not given, so the map check does not report it a second
            // time.
            fault(number, "position " + quoted(written) +
                              " is not 'latitude, longitude' in decimal degrees");
        } else if (std::abs(latitude) > 90 || std::abs(longitude) > 180) {
            fault(number, "position " + quoted(written) +
                              " is out of range (latitude -90 to 90, longitude -180 to 180)");
        } else {
            position = {true, latitude, longitude};
        }
        // Returned after a position fault too, so the name still gets its own checks.
        return trim(text.substr(0, at));
    }

    void checkPositionsOnMap() {
        const GeoMap* map = atlas_.mapName.empty() ? nullptr : findBuiltInMap(atlas_.mapName);
        const auto check = [&](int line, const Position& position) {
            double x = 0;
            double y = 0;
            // Without a map no position is checked. In the message to_string writes six decimals
            // and six characters are kept, so 52.37 shows as 52.370.
            if (map != nullptr && position.given &&
                !pixelOf(*map, position.latitude, position.longitude, x, y))
                fault(line, "position " + std::to_string(position.latitude).substr(0, 6) + ", " +
                                std::to_string(position.longitude).substr(0, 6) +
                                " lies outside the map " + quoted(map->name));
        };
        for (const PlaceLine& place : placeLines_) check(place.line, place.position);
        for (const auto& [line, position] : choicePositionLines_) {
            check(line, position);
            atlas_.choicePositions.push_back(position);
        }
        // The sizes differ only when a choice had a faulty name, and then the atlas is not handed
        // out.
        atlas_.choicePositions.resize(atlas_.choices.size());
    }
};

} // namespace

// The result owns its strings, so the text need not outlive this call.
AtlasReading readAtlas(std::string_view text, std::string_view fileName) {
    return Reader(text, fileName).result();
}

const BuiltInAtlas* findBuiltInAtlas(std::string_view name) {
    for (const BuiltInAtlas& atlas : builtInAtlases())
        if (name == atlas.name) return &atlas;
    return nullptr;
}

} // namespace topoquiz
