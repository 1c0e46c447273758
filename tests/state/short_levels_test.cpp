// The place choice on a list whose levels hold 20 places or fewer.
#include "console/console.h"
#include "game/startup.h"
#include "places/atlas.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"

#include <set>
#include <string>
#include <vector>

namespace topoquiz {
namespace {

using ShortLevels = SimTest;

// Level 1 holds `size` places, the other levels one each.
void loadListWithFirstLevelOf(int size) {
    std::string text = "titel: Kort\n[keuzes]\nNoord\n[niveau 1]\n";
    for (int i = 1; i <= size; ++i) text += "Plaats " + std::to_string(i) + " = Noord\n";
    for (int level = 2; level <= levelCount; ++level)
        text += "[niveau " + std::to_string(level) + "]\nNiveau " + std::to_string(level) +
                " = Noord\n";
    const AtlasReading reading = readAtlas(text, "kort.txt");
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    chooseAtlas(reading.atlas);
    storeCountryNames();
    loadPlaces();
}

// A place comes back only once every other place of its level has been asked since,
// or after 20 others when the level is larger.
TEST_F(ShortLevels, APlaceIsNotRepeatedSoonerThanItMust) {
    for (int size : {1, 2, 3, 7, 20, 21, 25}) {
        SCOPED_TRACE("level of " + std::to_string(size));
        resetProgram();
        loadListWithFirstLevelOf(size);
        randomize(5);
        players[1].level = 1;
        currentPlayer = 1;
        std::vector<int> drawn;
        for (int i = 0; i < 120; ++i) drawn.push_back(choosePlace());
        const std::size_t keptOut = size > 20 ? 20 : static_cast<std::size_t>(size - 1);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            ASSERT_GE(drawn[i], 1);
            ASSERT_LE(drawn[i], size);
            for (std::size_t back = 1; back <= keptOut && back <= i; ++back)
                ASSERT_NE(drawn[i], drawn[i - back]) << "draw " << i + 1;
        }
        EXPECT_EQ(static_cast<int>(std::set<int>(drawn.begin(), drawn.end()).size()), size);
    }
}

TEST_F(ShortLevels, BeyondLevelTenEveryPlaceOfTheListMayBeAsked) {
    loadListWithFirstLevelOf(3);
    ASSERT_EQ(placesLoaded, 12);
    randomize(9);
    players[1].level = 11;
    currentPlayer = 1;
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i) drawn.insert(choosePlace());
    EXPECT_EQ(*drawn.begin(), 1);
    EXPECT_EQ(*drawn.rbegin(), 12);
    EXPECT_EQ(drawn.size(), 12u);
}

} // namespace
} // namespace topoquiz
