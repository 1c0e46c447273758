/*
 * Builds the chosen list's map as a picture of coloured pixels plus a list of character marks, and
 * hands it to drawMapPicture. boardMap decides whether there is a map at all; without one nothing
 * is drawn. Choices are tied to regions by name through choiceCodes, choiceColours spreads the
 * palette over them, and colouredPicture paints the pixels before a mark is added, since each mark
 * takes its background from the pixel beneath it. Pixels count from 1 and two stacked pixels make
 * one character cell, so pixel rows and cell rows must not be mixed.
 */
#include "learning/mapview.h"

#include "console/cp437.h"
#include "learning/learning.h"
#include "places/places.h"
#include "state/state.h"

#include <algorithm>
#include <set>

namespace topoquiz {

bool mapWanted = false;

namespace {

// The dark colours a region may have, so that its letter's cell can take it as background.
constexpr int regionPalette[] = {2, 3, 5, 6, 4};
constexpr char pointDot = '\x07'; // •
constexpr char marker = '*';

// The background that stands for a colour under a letter: the dark form of a bright one.
int darkOf(int colour) {
    // The three named colours are settled before the mask, which keeps the low three bits of the
    // rest: 12 & 7 is 4, and a palette colour such as 5 stays 5.
    if (colour == mapColours::right) return 6;
    if (colour == mapColours::wrong) return 4;
    if (colour == mapColours::land) return 0;
    return colour & 7;
}

// The region code of each choice (index 1 to choiceCount), 0 where the map has none.
std::vector<char> choiceCodes(const GeoMap& map) {
    const Atlas& atlas = chosenAtlas();
    // Entry 0 is a filler, so that a choice's number is its index. It holds code 0 like a choice
    // without a region, which is why later loops start at 1 and test for 0.
    std::vector<char> codes(atlas.choices.size() + 1, 0);
    for (std::size_t k = 1; k <= atlas.choices.size(); ++k)
        codes[k] = regionNamed(map, utf8(atlas.choices[k - 1]));
    return codes;
}

// Turns a position into the character cell that holds its pixel; false, with cell untouched, when
// the position is not given or pixelOf cannot place it. Pixel rows 1 and 2 give cell row 1, and
// pixel row 3 gives (3 + 1) / 2 = 2.
bool cellOf(const GeoMap& map, const Position& position, MapCell& cell) {
    double x = 0;
    double y = 0;
    if (!position.given || !pixelOf(map, position.latitude, position.longitude, x, y)) return false;
    cell = {static_cast<int>(x), (static_cast<int>(y) + 1) / 2};
    return true;
}

// Sees only the marks pushed so far, so the order in which boardPicture adds them decides which
// letter gets a contested cell.
bool markedAt(const MapPicture& picture, int column, int row) {
    return std::any_of(picture.marks.begin(), picture.marks.end(), [&](const MapMark& mark) {
        return mark.column == column && mark.row == row;
    });
}

// The map's pixels in the choices' colours, with no letters yet.
MapPicture colouredPicture(const GeoMap& map, const std::vector<int>& colours,
                           const std::vector<char>& codes, int rightChoice, int wrongChoice) {
    MapPicture picture;
    picture.width = map.width;
    picture.height = map.height;
    picture.colours.assign(map.width * map.height, mapColours::land);
    for (int row = 1; row <= map.height; ++row) {
        for (int column = 1; column <= map.width; ++column) {
            const char code = codeAt(map, column, row);
            int colour = code == seaCode ? mapColours::sea : mapColours::land;
            for (std::size_t k = 1; k < codes.size(); ++k) {
                if (codes[k] != code || code == 0) continue;
                // Right is tested before wrong, so a choice passed as both is lit as right. A 0
                // for either lights nothing, as k starts at 1.
                colour = static_cast<int>(k) == rightChoice   ? mapColours::right
                         : static_cast<int>(k) == wrongChoice ? mapColours::wrong
                                                              : colours[k];
            }
            picture.at(column, row) = colour;
        }
    }
    return picture;
}

// A cell's background comes from its upper pixel: cell row 3 reads pixel row 5. The min keeps the
// row within the picture's height.
int colourUnder(const MapPicture& picture, int column, int row) {
    return picture.at(column, std::min(2 * row - 1, picture.height));
}

} // namespace

const GeoMap* boardMap() {
    if (!mapWanted || chosenAtlas().mapName.empty()) return nullptr;
    return findBuiltInMap(chosenAtlas().mapName);
}

// Centres the map on 25 rows: one of 21 cell rows starts on row 1 + 4 / 2 = 3. An odd remainder
// leaves the extra row below.
int mapTopRow(const GeoMap& map) { return 1 + (25 - cellRows(map)) / 2; }

// Shares out the 47 columns from 33 to 79: a map 40 wide starts at 33 + 7 / 2 = 36, with 3 blank
// columns before it and 4 after.
int mapLeftColumn(const GeoMap& map) {
    return mapFirstColumn + (mapLastColumn - mapFirstColumn + 1 - map.width) / 2;
}

std::vector<int> choiceColours(const GeoMap& map) {
    const std::vector<char> codes = choiceCodes(map);
    const int count = static_cast<int>(codes.size()) - 1;
    const auto choiceOf = [&](char code) {
        for (int k = 1; k <= count; ++k)
            if (codes[k] == code && code != 0) return k;
        return 0;
    };
    // Neighbours: regions whose pixels touch, across a corner too.
    std::vector<std::set<int>> neighbours(count + 1);
    for (int row = 1; row <= map.height; ++row) {
        for (int column = 1; column <= map.width; ++column) {
            const int here = choiceOf(codeAt(map, column, row));
            if (here == 0) continue;
            // These four directions are enough: the opposite four are met when the scan stands on
            // the other pixel, and each find is noted both ways. The steps reach columns 0 and
            // width + 1 and row height + 1, so codeAt has to answer for those too.
            for (const auto& [dc, dr] : {std::pair{1, 0}, {0, 1}, {1, 1}, {-1, 1}}) {
                const int there = choiceOf(codeAt(map, column + dc, row + dr));
                if (there == 0 || there == here) continue;
                neighbours[here].insert(there);
                neighbours[there].insert(here);
            }
        }
    }
    // Most neighbours first, each the first colour no coloured neighbour has.
    std::vector<int> order;
    for (int k = 1; k <= count; ++k)
        if (codes[k] != 0) order.push_back(k);
    // Stable, so regions with equally many neighbours stay in choice order and the same list and
    // map give the same colours every time.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return neighbours[a].size() > neighbours[b].size(); });
    // 0 means not coloured yet; it is not in the palette, so an uncoloured neighbour rules out no
    // colour.
    std::vector<int> colours(count + 1, 0);
    for (int k : order) {
        // Kept only when the neighbours already use all five colours: choice 7 takes entry 7 % 5 =
        // 2, which is colour 5.
        int chosen = regionPalette[k % std::size(regionPalette)];
        for (int colour : regionPalette) {
            const bool used = std::any_of(neighbours[k].begin(), neighbours[k].end(),
                                          [&](int other) { return colours[other] == colour; });
            if (!used) {
                chosen = colour;
                break;
            }
        }
        colours[k] = chosen;
    }
    return colours;
}

// Marks go in as region letters, then dots with their letters, then the asked place, so that later
// ones can lie over earlier ones. The picture is built afresh from the list on each call; nothing
// is kept between questions.
MapPicture boardPicture(int rightChoice, int wrongChoice, int markedPlace) {
    const GeoMap* map = boardMap();
    if (map == nullptr) return {};
    const Atlas& atlas = chosenAtlas();
    const std::vector<char> codes = choiceCodes(*map);
    MapPicture picture =
        colouredPicture(*map, choiceColours(*map), codes, rightChoice, wrongChoice);

    // The place asked, blinking where it lies: drawn last, over what is there.
    MapCell placeCell;
    const bool placeShown = markedPlace >= 1 &&
                            markedPlace <= static_cast<int>(atlas.places.size()) &&
                            cellOf(*map, atlas.places[markedPlace - 1].position, placeCell);
    // Knows the label cells of letters not pushed yet, which markedAt cannot see, so a moved
    // letter does not take the place of a later one.
    const auto isLabelCell = [&](int column, int row) {
        for (const auto& [code, label] : map->labels)
            if (label.column == column && label.row == row) return true;
        return false;
    };

    // Letters of the regions first, on the cells the map gives them. A lit region's letter
    // takes its colour too: a region of a cell or two may show no other pixel of it. A
    // letter the marker would cover moves beside it, so that it still shows.
    for (int k = 1; k < static_cast<int>(codes.size()); ++k) {
        const auto label = map->labels.find(codes[k]);
        if (codes[k] == 0 || label == map->labels.end()) continue;
        MapCell cell = label->second;
        if (placeShown && cell.column == placeCell.column && cell.row == placeCell.row) {
            // Tried in order: right, left, above, below, two to the right. When all five are
            // refused the letter stays in its own cell, under the marker.
            for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {2, 0}}) {
                const MapCell beside{cell.column + dc, cell.row + dr};
                if (beside.column < 1 || beside.column > picture.width || beside.row < 1 ||
                    beside.row > cellRows(*map) || isLabelCell(beside.column, beside.row) ||
                    markedAt(picture, beside.column, beside.row))
                    continue;
                cell = beside;
                break;
            }
        }
        const int letter = k == rightChoice   ? mapColours::right
                           : k == wrongChoice ? mapColours::wrong
                                              : 15;
        picture.marks.push_back({cell.column, cell.row, countryLetter(k), letter,
                                 darkOf(colourUnder(picture, cell.column, cell.row))});
    }
    // A choice that is a point: its dot where it lies, its letter beside it.
    for (int k = 1; k < static_cast<int>(codes.size()); ++k) {
        MapCell cell;
        // Choices with a region had their letter above. choicePositions may be shorter than the
        // list of choices, so the index is checked before it is used.
        if (codes[k] != 0 || k > static_cast<int>(atlas.choicePositions.size()) ||
            !cellOf(*map, atlas.choicePositions[k - 1], cell))
            continue;
        const int dot = k == rightChoice   ? mapColours::right
                        : k == wrongChoice ? mapColours::wrong
                                           : 15;
        const int under = darkOf(colourUnder(picture, cell.column, cell.row));
        picture.marks.push_back({cell.column, cell.row, pointDot, dot, under});
        // Right of the dot, then left, then one further right; when none of these is free the dot
        // goes without a letter.
        for (int column : {cell.column + 1, cell.column - 1, cell.column + 2}) {
            if (column < 1 || column > picture.width || markedAt(picture, column, cell.row))
                continue;
            picture.marks.push_back({column, cell.row, countryLetter(k), 15,
                                     darkOf(colourUnder(picture, column, cell.row))});
            break;
        }
    }
    if (placeShown)
        picture.marks.push_back({placeCell.column, placeCell.row, marker, 15 + 16,
                                 darkOf(colourUnder(picture, placeCell.column, placeCell.row))});
    return picture;
}

void drawBoardMap(int rightChoice, int wrongChoice, int markedPlace) {
    const GeoMap* map = boardMap();
    if (map == nullptr) return;
    drawMapPicture(boardPicture(rightChoice, wrongChoice, markedPlace), mapTopRow(*map),
                   mapLeftColumn(*map), displayKind == DisplayKind::monochrome);
}

// 9 gives '9', 10 gives 'a' and 35 gives 'a' + 25 = 'z'. The letters end there, hence the limit of
// 35 in drawFaultMap.
char faultMarkOf(int index) {
    return index <= 9 ? static_cast<char>('0' + index) : static_cast<char>('a' + index - 10);
}

void drawFaultMap(const std::vector<int>& places) {
    const GeoMap* map = boardMap();
    if (map == nullptr) return;
    const Atlas& atlas = chosenAtlas();
    const std::vector<char> codes = choiceCodes(*map);
    MapPicture picture = colouredPicture(*map, choiceColours(*map), codes, 0, 0);
    for (std::size_t i = 1; i <= places.size() && i <= 35; ++i) {
        MapCell cell;
        const int place = places[i - 1];
        // A place outside the table or off the map is skipped but uses up its number, so the marks
        // keep agreeing with the order of places: when the second cannot be shown, the third is
        // still 3.
        if (place < 1 || place > static_cast<int>(atlas.places.size()) ||
            !cellOf(*map, atlas.places[place - 1].position, cell))
            continue;
        picture.marks.push_back({cell.column, cell.row, faultMarkOf(static_cast<int>(i)), 15,
                                 darkOf(colourUnder(picture, cell.column, cell.row))});
    }
    drawMapPicture(picture, mapTopRow(*map), mapLeftColumn(*map),
                   displayKind == DisplayKind::monochrome);
}

} // namespace topoquiz
