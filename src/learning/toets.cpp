/*
 * Runs a test in which the places of a range of levels are asked once each, and turns the answers
 * into a grade. startTest builds and shuffles the order, nextTestPlace hands it out one place at a
 * time, and the asked counter shared with testFinished marks how far it got. The score itself is
 * not kept here: it comes from the counts and faults of the review, so testResult must run before
 * those are reset.
 */
#include "learning/toets.h"

#include "console/console.h"
#include "console/cp437.h"
#include "learning/learning.h"
#include "learning/review.h"
#include "places/places.h"
#include "ui/text.h"
#include "ui/waiting.h"

#include <algorithm>
#include <utility>

namespace topoquiz {

bool testMode = false;
short testLastLevel = 0;
std::string testListName;

namespace {

std::vector<int> order; // the places in the order asked
int asked = 0;

} // namespace

void startTest() {
    order.clear();
    asked = 0;
    const int last = std::max(startLevel, testLastLevel);
    for (int level = startLevel; level <= last && level <= levelCount; ++level)
        for (int place = levelStart(level) + 1; place <= levelStart(level) + placesPerLevel[level];
             ++place)
            order.push_back(place);
    // Fisher-Yates on the game's own generator, so a seed replays a test.
    for (int i = static_cast<int>(order.size()) - 1; i > 0; --i) {
        // With random() at 0 or above and below 1, j runs from 0 to i, so a place may also stay
        // where it is. For i = 6 and 0.5, 7 × 0.5 = 3.5 becomes 3.
        const int j = static_cast<int>((i + 1) * random());
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
}

int nextTestPlace() {
    // 0 can mark the end because place numbers start at levelStart(level) + 1.
    if (asked >= static_cast<int>(order.size())) return 0;
    return order[static_cast<std::size_t>(asked++)];
}

int testPlaceCount() { return static_cast<int>(order.size()); }

// The counter goes up when a place is handed out, so this turns true before the last answer is in;
// ask it after that answer has been handled.
bool testFinished() { return testMode && asked >= static_cast<int>(order.size()); }

int gradeTenths(int right, int total) {
    // Without questions the grade is the lowest, 1,0, which also avoids dividing by zero. For 5 of
    // 7 the sum below is (140 + 900 + 7) / 14 = 1047 / 14, cut to 74.
    if (total <= 0) return 10;
    // 10 + 90 × right / total, rounded half up, in whole numbers.
    return (20 * total + 180 * right + total) / (2 * total);
}

std::string gradeText(int right, int total) {
    const int tenths = gradeTenths(right, total);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

std::string testLevelsText() {
    const int last = std::max(startLevel, testLastLevel);
    if (last == startLevel) return std::to_string(startLevel);
    return std::to_string(startLevel) + "-" + std::to_string(last);
}

TestResult testResult() {
    TestResult result;
    // A test is scored as a game of one: the counts come from player 1 alone.
    result.right = answersOf[1].right;
    result.total = answersOf[1].right + answersOf[1].wrong;
    for (const ReviewFault& fault : faultsMade)
        result.faultNames.push_back(utf8(placeTable[fault.place].placeName));
    return result;
}

void showTestResult(const TestResult& result) {
    drawCityBanner();
    setColour(15, 0);
    writeAt(9, 35, cp437("TOETS KLAAR"));
    const std::string right = cp437("Goed: ") + std::to_string(result.right) + cp437(" van ") +
                              std::to_string(result.total);
    writeAt(12, 41 - static_cast<int>(right.size()) / 2, right);
    const std::string grade = cp437("Cijfer: ") + gradeText(result.right, result.total);
    writeAt(14, 41 - static_cast<int>(grade.size()) / 2, grade);
    writeAt(25, 30, pressSpaceText);
    waitForKey({keys::space, keys::escape}, nullptr);
}

std::string testProgressText() {
    return cp437("Gedaan: ") + std::to_string(answersOf[1].right + answersOf[1].wrong) +
           cp437(" van ") + std::to_string(testPlaceCount());
}

} // namespace topoquiz
