#include "places/atlas.h"

#include "console/cp437.h"
#include "places/places.h"

#include <algorithm>
#include <map>
#include <optional>

namespace topoquiz {

namespace {

struct Fault {
    int line;
    std::string text;
};

struct PlaceLine {
    int line;
    std::string name;   // UTF-8, as written
    std::string choice; // UTF-8, as written
    short level;        // 0 when the level header was wrong
};

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The code points of a line, or nothing when it is not well-formed UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (byte < 0x80) {
            length = 1;
            c = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            c = byte & 0x1F;
            least = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            c = byte & 0x0F;
            least = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            c = byte & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > text.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out += c;
        i += length;
    }
    return out;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

class Reader {
  public:
    Reader(std::string_view text, std::string_view fileName) : fileName_(fileName) { read(text); }

    AtlasReading result() {
        std::stable_sort(faults_.begin(), faults_.end(),
                         [](const Fault& a, const Fault& b) { return a.line < b.line; });
        AtlasReading reading;
        for (const Fault& fault : faults_)
            reading.faults.push_back(fileName_ + ":" + std::to_string(fault.line) + ": " +
                                     fault.text);
        if (reading.faults.empty()) reading.atlas = std::move(atlas_);
        return reading;
    }

  private:
    enum class Section { none, choices, level };

    std::string fileName_;
    std::vector<Fault> faults_;
    Atlas atlas_;
    std::vector<std::string> choiceNames_; // UTF-8
    std::map<std::string, int> choiceLines_;
    std::vector<PlaceLine> placeLines_;
    int levelLine_[levelCount + 1] = {}; // the first header of each level
    bool titleSeen_ = false;
    bool choicesSeen_ = false;
    int lastLine_ = 1;

    void fault(int line, std::string text) { faults_.push_back({line, std::move(text)}); }

    // The name in code page 437 when it is fit to show, with a fault for each problem.
    std::optional<std::string> checkName(int line, std::string_view name, std::string_view what,
                                         int maxLength) {
        const std::u32string codes = decodeUtf8(name).value_or(U"");
        bool fit = true;
        if (codes.empty()) {
            fault(line, "empty " + std::string(what));
            return std::nullopt;
        }
        for (char32_t c : codes) {
            if (cp437Of(c) < 0) {
                fault(line, quoted(encodeUtf8(c)) + " in " + std::string(what) + " " +
                                quoted(name) + " cannot be shown in code page 437");
                fit = false;
            }
        }
        if (static_cast<int>(codes.size()) > maxLength) {
            fault(line, std::string(what) + " " + quoted(name) + " is longer than " +
                            std::to_string(maxLength) + " characters");
            fit = false;
        }
        if (!fit) return std::nullopt;
        return cp437(name);
    }

    void read(std::string_view text) {
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        Section section = Section::none;
        short level = 0;
        int number = 0;
        while (!text.empty()) {
            ++number;
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (line.ends_with('\r')) line.remove_suffix(1);
            lastLine_ = number;

            if (!decodeUtf8(line)) {
                fault(number, "not valid UTF-8");
                continue;
            }
            line = trim(line);
            if (line.empty() || line.front() == '#') continue;

            if (!titleSeen_) {
                titleSeen_ = true;
                if (lowerAscii(line.substr(0, 6)) == "titel:") {
                    if (auto title =
                            checkName(number, trim(line.substr(6)), "title", maxTitleLength))
                        atlas_.title = *title;
                    continue;
                }
                fault(number, "the first line must be the title: 'titel: ...'");
            }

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
                fault(number, "a line outside [keuzes] and [niveau N]");
                break;
            }
        }
        if (!titleSeen_) fault(lastLine_, "no title line 'titel: ...'");
        finish();
    }

    Section readHeader(int number, std::string_view line, short& level) {
        if (!line.ends_with(']')) {
            fault(number, "a section header ends with ']'");
            return Section::none;
        }
        const std::string inner = lowerAscii(trim(line.substr(1, line.size() - 2)));
        if (inner == "keuzes") {
            if (choicesSeen_) fault(number, "a second [keuzes] section");
            choicesSeen_ = true;
            return Section::choices;
        }
        if (inner.starts_with("niveau")) {
            const std::string_view digits = trim(std::string_view(inner).substr(6));
            int value = 0;
            bool isNumber = !digits.empty() && digits.size() <= 4;
            for (char c : digits) {
                if (c < '0' || c > '9') isNumber = false;
                if (isNumber) value = value * 10 + (c - '0');
            }
            level = 0;
            if (!isNumber || value < 1 || value > levelCount) {
                fault(number, "level " + quoted(digits) + " is not one of 1 to 10");
            } else {
                level = static_cast<short>(value);
                if (levelLine_[level] == 0) levelLine_[level] = number;
            }
            return Section::level;
        }
        fault(number, "unknown section " + quoted(line) + "; sections are [keuzes] and [niveau N]");
        return Section::none;
    }

    void readChoice(int number, std::string_view name) {
        const auto known = choiceLines_.find(std::string(name));
        if (known != choiceLines_.end()) {
            fault(number, "choice " + quoted(name) + " is already given on line " +
                              std::to_string(known->second));
            return;
        }
        const auto shown = checkName(number, name, "choice", maxChoiceLength);
        choiceLines_[std::string(name)] = number;
        choiceNames_.emplace_back(name);
        if (static_cast<int>(choiceNames_.size()) == countryCount + 1)
            fault(number, "more than 26 choices");
        if (shown) atlas_.choices.push_back(*shown);
    }

    void readPlace(int number, std::string_view line, short level) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fault(number, "expected 'place = choice'");
            return;
        }
        const std::string_view name = trim(line.substr(0, equals));
        const std::string_view choice = trim(line.substr(equals + 1));
        if (choice.empty()) fault(number, "no choice after '='");
        // A place with a faulty name is still checked for its choice and fills its level.
        checkName(number, name, "place", maxPlaceLength);
        placeLines_.push_back({number, std::string(name), std::string(choice), level});
    }

    void finish() {
        if (choiceNames_.empty()) fault(lastLine_, "no choices: a [keuzes] section lists them");

        std::map<std::string, const PlaceLine*> firstOfName;
        std::map<std::pair<std::string, short>, int> inLevel;
        std::vector<AtlasPlace> byLevel[levelCount + 1];
        int placesSoFar = 0;
        for (const PlaceLine& place : placeLines_) {
            const auto found = std::find(choiceNames_.begin(), choiceNames_.end(), place.choice);
            if (found == choiceNames_.end()) {
                if (!place.choice.empty())
                    fault(place.line, "unknown choice " + quoted(place.choice));
                continue;
            }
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
            if (++placesSoFar == placeTableSize + 1)
                fault(place.line, "more than " + std::to_string(placeTableSize) + " places");
            byLevel[place.level].push_back({cp437(place.name),
                                            static_cast<short>(found - choiceNames_.begin() + 1),
                                            place.level});
        }
        for (int level = 1; level <= levelCount; ++level) {
            if (!byLevel[level].empty()) continue;
            const int line = levelLine_[level] != 0 ? levelLine_[level] : lastLine_;
            fault(line, "level " + std::to_string(level) + " has no places");
        }
        for (const auto& places : byLevel)
            atlas_.places.insert(atlas_.places.end(), places.begin(), places.end());
    }
};

} // namespace

AtlasReading readAtlas(std::string_view text, std::string_view fileName) {
    return Reader(text, fileName).result();
}

const BuiltInAtlas* findBuiltInAtlas(std::string_view name) {
    for (const BuiltInAtlas& atlas : builtInAtlases())
        if (name == atlas.name) return &atlas;
    return nullptr;
}

} // namespace topoquiz
