/*
 * Checks the map version of the quiz board by drawing it on a simulated screen and reading the
 * cells back. The tests set the global game state, draw the board or ask a question, and then
 * count characters and colours inside the rectangle that areaOf computes from the map. Keys are
 * queued with sim.press or sent by a sim.onIdle hook, which runs while the program waits and can
 * react to what the screen shows. A map pixel is half a cell high, so pixel rows and cell rows
 * have to be converted into each other.
 */
#include "board/board.h"
#include "board/mapboard.h"
#include "board/picker.h"
#include "console/console.h"
#include "console/cp437.h"
#include "game/play_game.h"
#include "learning/learning.h"
#include "learning/mapview.h"
#include "learning/practice.h"
#include "learning/review.h"
#include "learning/toets.h"
#include "places/atlas.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "state/state.h"

#include <functional>
#include <map>
#include <set>

namespace topoquiz {

namespace {

// Code page 437 block characters. A half block paints its own half in the foreground colour and
// leaves the other half in the background colour, which is how one cell shows two map pixels.
constexpr int upperHalf = 0xDF;
constexpr int lowerHalf = 0xDC;
constexpr int fullBlock = 0xDB;

// Bits 0 to 3 of a text attribute are the foreground, 4 to 6 the background and bit 7 the
// blinking: 0x9E is a blinking 14 on 1. The background ends at 7, so a bright colour such as 12 or
// 14 can only be a foreground.
int foregroundAt(int row, int column) { return attributeAt(row, column) & 15; }
int backgroundAt(int row, int column) { return (attributeAt(row, column) >> 4) & 7; }
bool blinksAt(int row, int column) { return (attributeAt(row, column) & 0x80) != 0; }

// The colours of a map pixel as the cell shows it: the upper one, then the lower one.
std::pair<int, int> pixelColours(int row, int column) {
    // Any other character, such as a letter or the marker, counts as two pixels of its background;
    // its foreground is not reported. With attribute 0x1E an upper half block gives (14, 1), a
    // lower one (1, 14), a full block (14, 14) and a letter (1, 1).
    const int character = charAt(row, column);
    if (character == upperHalf) return {foregroundAt(row, column), backgroundAt(row, column)};
    if (character == lowerHalf) return {backgroundAt(row, column), foregroundAt(row, column)};
    if (character == fullBlock) return {foregroundAt(row, column), foregroundAt(row, column)};
    return {backgroundAt(row, column), backgroundAt(row, column)};
}

// The map's rectangle on the screen, in cells counted from 1. A cell is one pixel wide but two
// high, so width equals the map's own width while rows comes from cellRows.
struct MapArea {
    int top, left, rows, width;
};

MapArea areaOf(const GeoMap& map) {
    return {mapTopRow(map), mapLeftColumn(map), cellRows(map), map.width};
}

// How often each cell character and colour pair occurs in the map area.
int countCells(const MapArea& area, const std::function<bool(int, int)>& test) {
    int count = 0;
    for (int row = area.top; row < area.top + area.rows; ++row)
        for (int column = area.left; column < area.left + area.width; ++column)
            if (test(row, column)) ++count;
    return count;
}

class MapBoard : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        displayKind = DisplayKind::colour;
        mapWanted = true;
        playerCount = 1;
        startNewGame();
        currentPlayer = 1;
    }

    // Asks until the question is one whose place has a position, then answers it.
    void answer(const std::string& key) {
        timeLeft = 20;
        sim.press(key);
        askQuestion(answerRight, rightLetter);
    }

    // Dereferences boardMap() without a check, so call it only when the board has a map; the tests
    // do so after drawMapBoard.
    const GeoMap& map() { return *boardMap(); }
};

TEST_F(MapBoard, ThePanelHoldsWhatTheBoardHoldsAndTheMapEveryLetterOnce) {
    players[1].score = 120;
    players[1].level = 3;
    drawMapBoard(250);
    ASSERT_TRUE(mapBoardShown());
    EXPECT_EQ(screenText(1, 1, 31), " TOPO-QUIZ   (c) ZRM Software  ");
    EXPECT_EQ(screenText(3, 1, 30), "║   SCORE 1 :    120         ║");
    EXPECT_EQ(screenText(4, 1, 30), "║   SCORE 2 :      0         ║");
    EXPECT_EQ(screenText(20, 1, 30), "║ NIVEAU        :      3     ║");
    EXPECT_EQ(screenText(21, 1, 30), "║ HOOGSTE SCORE :    250     ║");
    EXPECT_EQ(screenText(24, 1, 30), "║  Speler 1        Fouten: 0 ║");
    for (int row = 6; row <= 18; ++row) EXPECT_EQ(screenText(row, 1, 32), spaces(32)) << row;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenText(row, 80, 80), " ") << row;

    const MapArea area = areaOf(map());
    for (int k = 1; k <= choiceCount; ++k) {
        const char letter = countryLetter(k);
        // A count of 1 rejects both a missing letter and one drawn twice.
        EXPECT_EQ(countCells(area, [&](int r, int c) { return charAt(r, c) == letter; }), 1)
            << letter;
    }
    EXPECT_GT(countCells(area, [](int r, int c) { return charAt(r, c) == upperHalf; }), 100);
    EXPECT_EQ(countCells(area, [](int r, int c) { return blinksAt(r, c); }), 0);
    // The sea blue; no choice in the colours of the answer.
    EXPECT_EQ(pixelColours(area.top, area.left), std::pair(1, 1));
    // 14 and 12 mark the right and the wrong region after an answer, so before one they may not
    // occur as a pixel colour.
    EXPECT_EQ(countCells(area,
                         [](int r, int c) {
                             const auto [upper, lower] = pixelColours(r, c);
                             return upper == 14 || lower == 14 || upper == 12 || lower == 12;
                         }),
              0);
}

TEST_F(MapBoard, NeighboursDifferInColourAndEveryRegionShows) {
    // Over every built-in list, on its own map.
    for (const BuiltInAtlas& builtIn : builtInAtlases()) {
        SCOPED_TRACE(builtIn.name);
        chooseAtlas(readAtlas(builtIn.text, builtIn.name).atlas);
        storeCountryNames();
        loadPlaces();
        drawMapBoard(0);
        const GeoMap& shown = map();
        const MapPicture picture = boardPicture(0, 0, 0);
        std::map<char, int> colourOf;
        // Every pixel writes its region's entry, so the last one read stands for the whole region.
        // These calls take the column first and then the row, the reverse of the screen helpers.
        for (int row = 1; row <= shown.height; ++row)
            for (int column = 1; column <= shown.width; ++column)
                colourOf[codeAt(shown, column, row)] = picture.at(column, row);
        for (int row = 1; row <= shown.height; ++row) {
            for (int column = 1; column <= shown.width; ++column) {
                const char here = codeAt(shown, column, row);
                // Right, below, below right and below left are enough: the other four neighbours
                // are compared when they are themselves the centre. Pixels that touch only at a
                // corner count as neighbours too.
                for (const auto& [dc, dr] : {std::pair{1, 0}, {0, 1}, {1, 1}, {-1, 1}}) {
                    // At the edges this asks for column 0, width + 1 or row height + 1, so codeAt
                    // has to accept positions just outside the map.
                    const char there = codeAt(shown, column + dc, row + dr);
                    if (here == there || here == seaCode || here == landCode || there == seaCode ||
                        there == landCode)
                        continue;
                    EXPECT_NE(colourOf[here], colourOf[there])
                        << shown.regions.at(here) << " and " << shown.regions.at(there);
                }
            }
        }
        // Each region's colour is on the screen, as a pixel or behind its letter, and its
        // letter stands once in the map.
        const MapArea area = areaOf(shown);
        for (int k = 1; k <= choiceCount; ++k)
            EXPECT_EQ(
                countCells(area, [&](int r, int c) { return charAt(r, c) == countryLetter(k); }), 1)
                << countryLetter(k);
        for (int k = 1; k <= choiceCount; ++k) {
            const char code = regionNamed(shown, utf8(countryNames[k]));
            // Stops at a name without a region: looking up its code in colourOf could otherwise
            // quietly add an entry with colour 0, and the check below would use that.
            ASSERT_NE(code, 0) << utf8(countryNames[k]);
            const int colour = colourOf[code];
            EXPECT_GT(countCells(area,
                                 [&](int r, int c) {
                                     const auto [upper, lower] = pixelColours(r, c);
                                     return upper == colour || lower == colour ||
                                            charAt(r, c) == countryLetter(k);
                                 }),
                      0);
        }
    }
}

TEST_F(MapBoard, AfterAnAnswerThePlaceBlinksItsRegionIsLitAndAWrongChoiceToo) {
    struct Case {
        const char* what;
        bool monochrome;
        bool wrong; // a letter other than the right one
        bool late;  // no letter at all
    };
    const Case cases[] = {{"right, colour", false, false, false},
                          {"wrong, colour", false, true, false},
                          {"late, colour", false, false, true},
                          {"right, monochrome", true, false, false},
                          {"wrong, monochrome", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displayKind = c.monochrome ? DisplayKind::monochrome : DisplayKind::colour;
        drawMapBoard(0);
        const ScreenModel before = screenModel();
        if (c.late) {
            // No key is sent in this case: the ticker runs timeLeft down until askQuestion gives
            // up. Without a running ticker nothing would end the wait.
            startTicker(0.1, onTick);
            tickerOn();
            timeLeft = 20;
            askQuestion(answerRight, rightLetter);
            tickerOff();
        } else {
            // The right letter is known once the place is asked: answer from onIdle.
            sim.onIdle = [&](SimDevice& device) {
                device.press(
                    std::string(1, c.wrong ? (rightLetter == 'A' ? 'B' : 'A') : rightLetter));
                // The hook removes itself, so later idles send no second key. It is the last
                // statement because the assignment can destroy the lambda it stands in.
                sim.onIdle = nullptr;
            };
            timeLeft = 20;
            askQuestion(answerRight, rightLetter);
        }
        // showCorrectCountry and the pause together may present exactly once; one more would mean
        // that a half-finished picture had been shown.
        const int presents = sim.presents;
        showCorrectCountry();
        pause(0.1);
        EXPECT_EQ(sim.presents, presents + 1) << "the map and its marks in one present";

        const MapArea area = areaOf(map());
        const Position& position = chosenAtlas().places[questionPlace() - 1].position;
        double x = 0, y = 0;
        ASSERT_TRUE(pixelOf(map(), position.latitude, position.longitude, x, y));
        // Pixel rows count from 1 and two share a cell, so the division rounds up: y = 5 and y = 6
        // both give the map's third cell row, screen row area.top + 2. A pixel column is a cell
        // column, so x = 1 falls on area.left.
        const int row = area.top + (static_cast<int>(y) + 1) / 2 - 1;
        const int column = area.left + static_cast<int>(x) - 1;
        EXPECT_EQ(charAt(row, column), '*') << screenDump();
        EXPECT_TRUE(blinksAt(row, column));
        // In colour a region is lit by its pixel colour, in monochrome by the character that fills
        // it: a full block for the right region, an x for the wrong choice. The parameter that
        // does not apply is ignored.
        const auto lit = [&](int colour, int shade) {
            return countCells(area, [&](int r, int cl) {
                if (c.monochrome) return charAt(r, cl) == shade;
                const auto [upper, lower] = pixelColours(r, cl);
                return upper == colour || lower == colour;
            });
        };
        EXPECT_GT(lit(14, fullBlock), 0) << "the right region";
        // Compares two truth values, so it also fails when a wrong choice is lit after a right or
        // a late answer.
        EXPECT_EQ(lit(12, 'x') > 0, c.wrong) << "the wrong choice";
        if (c.monochrome) {
            EXPECT_EQ(countCells(area,
                                 [](int r, int cl) {
                                     return charAt(r, cl) == upperHalf ||
                                            charAt(r, cl) == lowerHalf;
                                 }),
                      0);
            EXPECT_EQ(countCells(area, [](int r, int cl) { return backgroundAt(r, cl) != 0; }), 0);
        }

        // The marks go, the map is as it was.
        resetCountryList();
        for (int r = area.top; r < area.top + area.rows; ++r)
            for (int cl = area.left; cl < area.left + area.width; ++cl)
                ASSERT_EQ(screenModel().cells[r][cl].attribute, before.cells[r][cl].attribute)
                    << r << "," << cl;
        EXPECT_EQ(countCells(area, [](int r, int cl) { return blinksAt(r, cl); }), 0);
    }
}

// A test on the map: its count stands in the panel's status line, and counting an
// answer writes nothing into the map's columns.
TEST_F(MapBoard, ATestCountsInThePanelAndLeavesTheMapAlone) {
    testMode = true;
    testLastLevel = 1;
    startTest();
    drawMapBoard(0);
    // The row is 30 cells: a frame cell, two spaces, the text, padding and a frame cell. A text of
    // 16 characters therefore gets 26 - 16 = 10 spaces.
    const std::string count = "Gedaan: 0 van " + std::to_string(testPlaceCount());
    EXPECT_EQ(screenText(24, 1, 30),
              "║  " + count + spaces(26 - static_cast<int>(count.size())) + "║");
    const ScreenModel before = screenModel();
    answersOf[1].right = 1;
    drawTestProgress();
    EXPECT_EQ(screenText(24, 4, 3 + static_cast<int>(count.size())),
              "Gedaan: 1 van " + std::to_string(testPlaceCount()));
    for (int row = 1; row <= 25; ++row)
        for (int column = 31; column <= 80; ++column)
            ASSERT_EQ(screenModel().cells[row][column].character,
                      before.cells[row][column].character)
                << row << "," << column;
}

// Wherever the place lies, the answer shows: the right region's colour and a wrong
// choice's in some cell, and the right letter, also where the region is a cell or two
// that the letter and the marker would cover.
TEST_F(MapBoard, EveryPlaceShowsItsRightRegionAndAWrongChoice) {
    for (const BuiltInAtlas& builtIn : builtInAtlases()) {
        SCOPED_TRACE(builtIn.name);
        chooseAtlas(readAtlas(builtIn.text, builtIn.name).atlas);
        storeCountryNames();
        loadPlaces();
        drawMapBoard(0);
        const MapArea area = areaOf(map());
        const std::vector<AtlasPlace>& places = chosenAtlas().places;
        for (int place = 1; place <= static_cast<int>(places.size()); ++place) {
            // Choices count from 1. The wrong one is choice 1, or 2 where 1 is right, so the two
            // always differ.
            const int right = places[place - 1].choice;
            const int wrong = right == 1 ? 2 : 1;
            drawBoardMap(right, wrong, place);
            const auto shows = [&](int colour) {
                // A space is left out because its foreground is invisible. Looking at the
                // foreground alone is enough, as 12 and 14 do not fit in the three background
                // bits. Letters count as well, so a region covered by its letter can still show
                // its colour through it.
                return countCells(area, [&](int r, int c) {
                    return charAt(r, c) != ' ' && foregroundAt(r, c) == colour;
                });
            };
            const int letter = 64 + right;
            EXPECT_GT(shows(14), 0) << utf8(places[place - 1].name) << "\n" << screenDump();
            EXPECT_GT(shows(12), 0) << utf8(places[place - 1].name);
            EXPECT_EQ(countCells(area, [&](int r, int c) { return charAt(r, c) == letter; }), 1)
                << utf8(places[place - 1].name) << "\n"
                << screenDump();
        }
    }
}

// In practice the place stays marked until a key, not for the five seconds of a game.
TEST_F(MapBoard, InPracticeTheMarkedPlaceWaitsForAKey) {
    practiceMode = true;
    sim.watchdog = 3600;
    const auto markerShown = [] {
        for (int row = 1; row <= 25; ++row)
            for (int column = mapFirstColumn; column <= mapLastColumn; ++column)
                if (charAt(row, column) == '*' && blinksAt(row, column)) return true;
        return false;
    };
    int questions = 0;
    double markedAt = -1, pressedAt = -1, nextAt = -1;
    // The hook acts on what the screen shows: announcement, first question, mark, second question.
    // A mark that vanished by itself would bring the second question before the minute is over;
    // the hook would then leave with Esc and pressedAt would stay negative, which fails the check
    // below.
    sim.onIdle = [&](SimDevice& device) {
        const ScreenModel& shown = screenModel();
        // A waiting question is recognised by the cursor in its answer cell while that cell is
        // blank; once a letter is echoed there, it no longer counts.
        const bool asking = shown.cursorVisible && shown.cursorRow == 14 &&
                            shown.cursorColumn == 24 && screenText(14, 24, 24) == " ";
        // The second condition keeps this space from removing a mark that stands on the screen
        // together with the same prompt.
        if (screenShows("Druk op de spatiebalk") && !markerShown()) {
            device.press(keys::space); // the turn announcement
        } else if (asking) {
            ++questions;
            if (questions == 1) {
                device.press(std::string(1, rightLetter == 'A' ? 'B' : 'A'));
            } else {
                nextAt = device.time;
                device.press(keys::escape);
            }
        } else if (markerShown() && markedAt < 0) {
            markedAt = device.time;
        } else if (markedAt >= 0 && pressedAt < 0 && device.time - markedAt >= 60) {
            pressedAt = device.time;
            device.press(keys::space);
        }
    };
    playGame();
    sim.onIdle = nullptr;
    ASSERT_GE(markedAt, 0) << "the place was marked";
    ASSERT_GE(pressedAt, 0) << "the mark still stood a minute later";
    ASSERT_GE(nextAt, 0) << screenDump();
    EXPECT_GT(nextAt, pressedAt) << "the next question only after the key";
    EXPECT_LT(nextAt - pressedAt, 5);
}

TEST_F(MapBoard, AQuestionMarkShowsTheNamesAndAnswersNothing) {
    drawMapBoard(0);
    const ScreenModel plain = screenModel();
    timeLeft = 20;
    // This ? is queued and opens the names once the question is asked. At the first idle the hook
    // saves them and sends a second ? to close them; at the next it answers with A and removes
    // itself.
    sim.press("?");
    std::string legend;
    sim.onIdle = [&](SimDevice& device) {
        if (legend.empty()) {
            legend = screenDump();
            device.press("?");
        } else {
            device.press("A");
            sim.onIdle = nullptr;
        }
    };
    askQuestion(answerRight, rightLetter);
    EXPECT_NE(legend.find("A. IJsland"), std::string::npos) << legend;
    EXPECT_NE(legend.find("Z. Sowjet-Unie"), std::string::npos) << legend;
    EXPECT_EQ(questionLetter(), 'A');
    // An accepted letter sounds two tones and a refused key one, so a total of 2 shows that
    // neither ? was refused.
    EXPECT_EQ(sim.tones.size(), 2u) << "no refusal tone, only the answer's two";
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(screenText(row, 33, 79),
                  [&] {
                      // The saved cells hold code page 437 characters while screenText returns
                      // UTF-8, so they are converted cell by cell before comparing.
                      std::string text;
                      for (int column = 33; column <= 79; ++column)
                          appendUtf8(text, unicodeOf(plain.cells[row][column].character));
                      return text;
                  }())
            << "the map is back, row " << row;
}

TEST_F(MapBoard, ChoicesThatArePointsAreLetteredDots) {
    // Zwolle and Maastricht have a position of their own behind the @ and become dots; Utrecht has
    // none and is a region of the map. The letters follow the order of the choices: A, B, C.
    std::string text = "titel: Steden\nkaart: nederland\n[keuzes]\nZwolle @ 52.51, 6.09\n"
                       "Utrecht\nMaastricht @ 50.85, 5.69\n[niveau 1]\n"
                       "Zwolle = Zwolle @ 52.51, 6.09\nDe Uithof = Utrecht @ 52.08, 5.17\n";
    for (int level = 2; level <= 10; ++level)
        text += "[niveau " + std::to_string(level) + "]\nVaals = Maastricht @ 50.77, 6.02\n";
    const AtlasReading reading = readAtlas(text, "steden.txt");
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    chooseAtlas(reading.atlas);
    storeCountryNames();
    loadPlaces();
    drawMapBoard(0);

    const MapArea area = areaOf(map());
    for (const auto& [letter, latitude, longitude] :
         {std::tuple{'A', 52.51, 6.09}, {'C', 50.85, 5.69}}) {
        double x = 0, y = 0;
        ASSERT_TRUE(pixelOf(map(), latitude, longitude, x, y));
        const int row = area.top + (static_cast<int>(y) + 1) / 2 - 1;
        const int column = area.left + static_cast<int>(x) - 1;
        EXPECT_EQ(charAt(row, column), 7) << letter << " has its dot";
        EXPECT_TRUE(charAt(row, column + 1) == letter || charAt(row, column - 1) == letter)
            << letter << " beside it";
    }
    // Utrecht, a region of the map, has its letter where the map puts it.
    const MapCell label = map().labels.at(regionNamed(map(), "Utrecht"));
    // The label's row is already in cells, unlike y above, so it is not halved. Row and column
    // count from 1 within the map, hence the - 1.
    EXPECT_EQ(charAt(area.top + label.row - 1, area.left + label.column - 1), 'B');
}

TEST_F(MapBoard, TheReviewMarksTheMissedPlacesOnTheMap) {
    practiceMode = true;
    for (int place : {1, 7}) {
        faultsMade.push_back({static_cast<short>(place), 'B', 1});
        ++answersOf[1].wrong;
    }
    std::string shown;
    std::map<int, std::pair<int, int>> marks; // the mark's character -> its row, column
    // showReview waits for a key, so the screen is read from the hook. Only columns 33 to 79 are
    // searched for marks, because the same digits also stand before the names; if a digit occurs
    // twice there, the later cell is kept.
    sim.onIdle = [&](SimDevice& device) {
        shown = screenDump();
        for (int row = 1; row <= 25; ++row)
            for (int column = 33; column <= 79; ++column)
                if (charAt(row, column) == '1' || charAt(row, column) == '2')
                    marks[charAt(row, column)] = {row, column};
        device.press(keys::space);
        sim.onIdle = nullptr;
    };
    showReview();
    EXPECT_NE(shown.find("1 " + utf8(placeTable[1].placeName)), std::string::npos) << shown;
    EXPECT_NE(shown.find("2 " + utf8(placeTable[7].placeName)), std::string::npos) << shown;
    const GeoMap& shownMap = *findBuiltInMap("klassiek");
    const MapArea area = areaOf(shownMap);
    // Marks are numbered in the order of the misses, not by place: place 7 is the second miss and
    // gets a 2.
    for (const auto& [mark, place] : {std::pair{'1', 1}, {'2', 7}}) {
        const Position& position = chosenAtlas().places[place - 1].position;
        double x = 0, y = 0;
        ASSERT_TRUE(pixelOf(shownMap, position.latitude, position.longitude, x, y));
        // A mark that was not found comes out of the map as (0, 0) and fails here, since screen
        // rows count from 1.
        EXPECT_EQ(marks[mark], std::pair(area.top + (static_cast<int>(y) + 1) / 2 - 1,
                                         area.left + static_cast<int>(x) - 1))
            << mark << " where the place lies\n"
            << shown;
    }
}

} // namespace
} // namespace topoquiz
