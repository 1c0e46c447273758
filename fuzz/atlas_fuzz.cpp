// Any bytes as a place list: reading ends, a list it accepts keeps every rule the game
// relies on, and every fault names a line of the file.
#include "places/atlas.h"
#include "places/places.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void failure(const char* what) {
    std::fprintf(stderr, "atlas fuzz: %s\n", what);
    std::abort();
}

void checkName(const std::string& name, std::size_t longest) {
    if (name.empty() || name.size() > longest) failure("a name of the wrong length");
    // Codes 1-31 and 127 are pictures in code page 437 (☺, ♪, ⌂) and may stand in a
    // name; code 0 is none.
    if (name.find('\0') != std::string::npos) failure("a code 0 in a name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace topoquiz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const AtlasReading reading = readAtlas(text, "f");
    // Lines end in LF, CRLF or a lone CR.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        lines +=
            text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));

    if (reading.faultCount < static_cast<int>(reading.faults.size()) ||
        (reading.faultCount > 0) != !reading.faults.empty())
        failure("a fault count that is not the faults'");
    if (reading.faults.size() > static_cast<std::size_t>(maxFaultsKept))
        failure("more faults kept than shown");
    if (!reading.faults.empty()) {
        if (!reading.atlas.places.empty()) failure("places kept despite faults");
        for (const std::string& fault : reading.faults) {
            if (!fault.starts_with("f:")) failure("a fault without its file");
            for (char c : fault)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    failure("a control character in a fault");
            // A fault quotes a name up to a length, whatever the line's.
            if (fault.size() > 1000) failure("a fault longer than any name makes it");
            const long line = std::strtol(fault.c_str() + 2, nullptr, 10);
            if (line < 1 || static_cast<std::size_t>(line) > lines) failure("a fault off the file");
        }
        return 0;
    }
    const Atlas& atlas = reading.atlas;
    if (atlas.choices.empty() || atlas.choices.size() > countryCount) failure("choice count");
    for (const std::string& choice : atlas.choices) checkName(choice, maxChoiceLength);
    if (atlas.places.size() > placeTableSize) failure("too many places");
    int level = 1;
    bool seen[levelCount + 1] = {};
    for (const AtlasPlace& place : atlas.places) {
        checkName(place.name, maxPlaceLength);
        if (place.choice < 1 || static_cast<std::size_t>(place.choice) > atlas.choices.size())
            failure("a place without its choice");
        if (place.level < level || place.level > levelCount) failure("places out of level order");
        level = place.level;
        seen[level] = true;
    }
    for (int l = 1; l <= levelCount; ++l)
        if (!seen[l]) failure("a level without places");
    return 0;
}
