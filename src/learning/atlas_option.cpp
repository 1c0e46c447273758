#include "learning/atlas_option.h"

#include "console/cp437.h"
#include "places/atlas.h"
#include "places/places.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace topoquiz {

namespace {

// Far more than 350 places need; a larger file is not a place list.
constexpr std::uintmax_t largestFile = 1 << 20;

std::string readFile(const std::string& file, std::string& problem) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) {
        problem = "no such file";
    } else if (!std::filesystem::is_regular_file(status)) {
        problem = "not a regular file";
    } else if (std::filesystem::file_size(file, error) > largestFile || error) {
        problem = "larger than a place list can be";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || !in.is_open()) problem = "cannot be read";
        return text;
    }
    return "";
}

} // namespace

std::vector<std::string> chooseAtlasOption(std::string_view nameOrFile) {
    std::string text;
    std::string shownName(nameOrFile);
    if (const BuiltInAtlas* builtIn = findBuiltInAtlas(nameOrFile)) {
        text = builtIn->text;
    } else {
        std::string problem;
        text = readFile(shownName, problem);
        if (!problem.empty())
            return {"topoquiz: atlas '" + shownName + "': " + problem +
                    " (topoquiz --atlases lists the built-in ones)"};
    }
    AtlasReading reading = readAtlas(text, shownName);
    if (!reading.faults.empty()) return reading.faults;
    chooseAtlas(reading.atlas);
    return {};
}

std::string highScoreFileOf(std::string_view nameOrFile) {
    const BuiltInAtlas* builtIn = findBuiltInAtlas(nameOrFile);
    if (builtIn == &builtInAtlases().front()) return "TOPOQUIZ.HS";
    std::string name = builtIn != nullptr
                           ? std::string(builtIn->name)
                           : std::filesystem::path(std::string(nameOrFile)).stem().string();
    if (name.size() > 32) name.resize(32);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!safe) c = '_';
    }
    if (name.empty()) name = "ATLAS";
    return "TOPOQUIZ-" + name + ".HS";
}

std::string builtInAtlasList() {
    std::string list;
    for (const BuiltInAtlas& builtIn : builtInAtlases()) {
        const Atlas atlas = readAtlas(builtIn.text, builtIn.name).atlas;
        std::string name = builtIn.name;
        name.resize(18, ' ');
        std::string title = utf8(atlas.title);
        list += name + title + ": " + std::to_string(atlas.choices.size()) + " choices, " +
                std::to_string(atlas.places.size()) + " places\n";
    }
    return list;
}

} // namespace topoquiz
