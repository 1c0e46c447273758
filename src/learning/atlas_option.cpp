#include "learning/atlas_option.h"

#include "console/cp437.h"
#include "places/atlas.h"
#include "places/places.h"

#include <cstdint>
#include <filesystem>

namespace topoquiz {

namespace {

// A character of a file name as the high-score file's name may hold it: A-Z, 0-9, '-'
// and '_'; a letter with an accent as the letter, anything else as '_'.
char fileNameCharacter(char32_t c) {
    // Latin-1's letters from U+00C0 on, by their base letter; '_' where there is none.
    static const char latin1[] = "AAAAAAACEEEEIIII"
                                 "DNOOOOO_OUUUUY_S"
                                 "AAAAAAACEEEEIIII"
                                 "DNOOOOO_OUUUUY_Y";
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
        return static_cast<char>(c);
    if (c >= 0xC0 && c <= 0xFF) return latin1[c - 0xC0];
    return '_';
}

// The characters of a file name: UTF-8 where it is, each other byte one character.
std::u32string charactersOf(std::string_view name) {
    std::u32string out;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        bool wellFormed = byte < 0x80 || (byte >= 0xC0 && byte < 0xF8);
        for (int k = 1; k < length && wellFormed; ++k) {
            if (i + k >= name.size() || (static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80)
                wellFormed = false;
            else
                c = (c << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        }
        if (!wellFormed) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// FNV-1a: short, stable from build to build and machine to machine.
std::uint32_t hashOf(std::string_view text, std::uint32_t hash = 2166136261u) {
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

std::string hexOf(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    for (int k = 7; k >= 0; --k, value >>= 4) out[k] = digits[value & 0xF];
    return out;
}

} // namespace

std::vector<std::string> chooseAtlasOption(std::string_view nameOrFile, std::string_view fileText) {
    const BuiltInAtlas* builtIn = findBuiltInAtlas(nameOrFile);
    AtlasReading reading =
        readAtlas(builtIn != nullptr ? std::string_view(builtIn->text) : fileText, nameOrFile);
    if (reading.faultCount == 0) {
        chooseAtlas(reading.atlas);
        return {};
    }
    const int more = reading.faultCount - static_cast<int>(reading.faults.size());
    if (more > 0)
        reading.faults.push_back("... and " + std::to_string(more) + " more fault" +
                                 (more > 1 ? "s" : ""));
    return reading.faults;
}

std::string highScoreFileOf(std::string_view nameOrFile) {
    const BuiltInAtlas* builtIn = findBuiltInAtlas(nameOrFile);
    if (builtIn == &builtInAtlases().front()) return "TOPOQUIZ.HS";
    if (builtIn != nullptr) {
        std::string name = builtIn->name;
        for (char& c : name) c = fileNameCharacter(static_cast<unsigned char>(c));
        return "TOPOQUIZ-" + name + ".HS";
    }
    const std::string stem = std::filesystem::path(std::string(nameOrFile)).stem().string();
    std::string name;
    for (char32_t c : charactersOf(stem)) {
        if (name.size() == 32) break;
        name += fileNameCharacter(c);
    }
    if (name.empty()) name = "ATLAS";
    const Atlas& atlas = chosenAtlas();
    std::uint32_t hash = hashOf(atlas.title);
    for (const std::string& choice : atlas.choices) hash = hashOf("\n" + choice, hash);
    return "TOPOQUIZ-" + name + "." + hexOf(hash) + ".HS";
}

std::string listNameOf(std::string_view nameOrFile) {
    if (nameOrFile.empty()) return builtInAtlases().front().name;
    if (const BuiltInAtlas* builtIn = findBuiltInAtlas(nameOrFile)) return builtIn->name;
    // A file's name may be any bytes; the results file holds UTF-8 only.
    return utf8(cp437(std::filesystem::path(std::string(nameOrFile)).stem().string()));
}

std::string builtInAtlasList() {
    std::string list;
    for (const BuiltInAtlas& builtIn : builtInAtlases()) {
        const Atlas atlas = readAtlas(builtIn.text, builtIn.name).atlas;
        std::string name = builtIn.name;
        name.resize(18, ' ');
        // The built-in texts are the program's own; escaped all the same, as every
        // list's title is where it is printed.
        list += name + escapeControls(utf8(atlas.title)) + ": " +
                std::to_string(atlas.choices.size()) + " choices, " +
                std::to_string(atlas.places.size()) + " places\n";
    }
    return list;
}

} // namespace topoquiz
