#include "learning/practice.h"

#include "console/console.h"
#include "learning/review.h"
#include "learning/toets.h"
#include "places/places.h"
#include "state/place_choice.h"
#include "state/state.h"

#include <algorithm>
#include <set>
#include <vector>

namespace topoquiz {

bool practiceMode = false;
bool reviewWanted = false;
short startLevel = 1;
bool freshPractice = false;

namespace {

struct Missed {
    int place;
    int dueAt; // the question number at which it comes back
};

int questionNumber = 0;
int askedPlace = 0;
char chosenLetter = 0;
std::vector<Missed> missed;
std::set<int> learned;       // answered right; asked again only once the level has no others
std::vector<int> askedFirst; // the last practice's faults, still to be asked
std::vector<int> remembered; // answered wrong and not answered right since, in order

bool isMissed(int place) {
    return std::any_of(missed.begin(), missed.end(),
                       [place](const Missed& m) { return m.place == place; });
}

// The missed place due first, when one is due by question number `by`.
int dueMissedPlace(int by) {
    const Missed* first = nullptr;
    for (const Missed& m : missed)
        if (m.dueAt <= by && (first == nullptr || m.dueAt < first->dueAt)) first = &m;
    return first != nullptr ? first->place : 0;
}

std::vector<int> freshPlaces(int start, int count) {
    std::vector<int> pool;
    for (int place = start + 1; place <= start + count; ++place)
        if (!learned.contains(place) && !isMissed(place) && place != askedPlace)
            pool.push_back(place);
    return pool;
}

int choosePracticePlace() {
    const int level = players[currentPlayer].level;
    int start = 0;
    int count = placesLoaded;
    if (level >= 1 && level <= levelCount) {
        start = levelStart(level);
        count = placesPerLevel[level];
    }

    if (const int due = dueMissedPlace(questionNumber)) return due;
    if (!askedFirst.empty()) {
        const int place = askedFirst.front();
        askedFirst.erase(askedFirst.begin());
        return place;
    }
    std::vector<int> pool = freshPlaces(start, count);
    if (pool.empty()) {
        // Every place of the level is learned or waiting: the learned ones come round again.
        for (int place = start + 1; place <= start + count; ++place) learned.erase(place);
        pool = freshPlaces(start, count);
    }
    if (!pool.empty())
        return pool[static_cast<std::size_t>(static_cast<double>(pool.size()) * random())];
    // Only missed places are left, none due yet: the one due first comes early.
    if (const int early = dueMissedPlace(1 << 30)) return early;
    return askedPlace; // a level of one place
}

// Three to six other questions in between, at a question no other missed place waits for
// when there is one.
void scheduleAgain(int place) {
    std::vector<int> free;
    for (int between = 3; between <= 6; ++between) {
        const int at = questionNumber + between + 1;
        if (std::none_of(missed.begin(), missed.end(),
                         [at](const Missed& m) { return m.dueAt == at; }))
            free.push_back(at);
    }
    const int dueAt =
        free.empty() ? questionNumber + 3 + 1 + static_cast<int>(4 * random())
                     : free[static_cast<std::size_t>(static_cast<double>(free.size()) * random())];
    std::erase_if(missed, [place](const Missed& m) { return m.place == place; });
    missed.push_back({place, dueAt});
}

} // namespace

int chooseQuestionPlace() {
    ++questionNumber;
    chosenLetter = 0;
    if (!practiceMode && !testMode) {
        askedPlace = choosePlace();
        return askedPlace;
    }
    askedPlace = testMode ? nextTestPlace() : choosePracticePlace();
    for (int i = 1; i <= 19; ++i) recentPlaces[i] = recentPlaces[i + 1];
    recentPlaces[20] = static_cast<short>(askedPlace);
    return askedPlace;
}

void noteChosenLetter(char letter) { chosenLetter = letter; }

void noteOutcome(QuestionOutcome outcome) {
    if (outcome == QuestionOutcome::right) {
        ++answersOf[currentPlayer].right;
        std::erase_if(missed, [](const Missed& m) { return m.place == askedPlace; });
        learned.insert(askedPlace);
        std::erase(remembered, askedPlace);
        return;
    }
    ++answersOf[currentPlayer].wrong;
    faultsMade.push_back({static_cast<short>(askedPlace),
                          outcome == QuestionOutcome::late ? '\0' : chosenLetter,
                          static_cast<short>(currentPlayer)});
    if (practiceMode && !testMode) {
        scheduleAgain(askedPlace);
        if (std::find(remembered.begin(), remembered.end(), askedPlace) == remembered.end())
            remembered.push_back(askedPlace);
    }
}

void askFirst(const std::vector<int>& places) {
    askedFirst = places;
    remembered = places;
}

std::vector<int> placesToRemember() { return remembered; }

int practiceQuestionNumber() { return questionNumber; }

int questionPlace() { return askedPlace; }
char questionLetter() { return chosenLetter; }

void startLearning() {
    questionNumber = 0;
    askedPlace = 0;
    chosenLetter = 0;
    missed.clear();
    learned.clear();
    askedFirst.clear();
    remembered.clear();
    faultsMade.clear();
    for (AnswerCounts& counts : answersOf) counts = {};
}

void resetLearning() {
    practiceMode = false;
    reviewWanted = false;
    startLevel = 1;
    freshPractice = false;
    testMode = false;
    testLastLevel = 0;
    testListName.clear();
    mapWanted = false;
    startLearning();
}

} // namespace topoquiz
