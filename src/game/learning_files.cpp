/*
 * Carries a practice's faults over to the next one, and rounds off a test. startRememberedPractice
 * reads the stored places and hands them to askFirst; keepPracticeFaults writes back what
 * placesToRemember gives, to the same file. The flag practiceRunning ties the two together, so the
 * main loop can call the second after each round, also after one that was a test or never started.
 * finishTest stands apart: it shows the result, asks a name and appends one line to the results
 * file.
 */
#include "game/learning_files.h"

#include "console/console.h"
#include "console/cp437.h"
#include "highscores/editor.h"
#include "highscores/file.h"
#include "highscores/results_file.h"
#include "highscores/text_files.h"
#include "learning/learning.h"
#include "learning/practice.h"
#include "learning/practice_memory.h"
#include "learning/review.h"
#include "learning/toets.h"
#include "ui/text.h"
#include "ui/waiting.h"

#include <ctime>

namespace topoquiz {

namespace {

// A list of 350 places names them in far less.
constexpr std::size_t largestMemory = 64 << 10;

bool practiceRunning = false;
bool memoryFailed = false; // its message shows once a run

// Worked out at each call, because the name follows highScoreFileName, which --atlas can change.
std::string memoryFile() { return practiceMemoryFileOf(highScoreFileName); }

std::string dateAndTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// A name of nothing but spaces becomes empty.
std::string withoutTrailingSpaces(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string askName(const TestResult& result) {
    drawCityBanner();
    setColour(15, 0);
    const std::string grade = cp437("Cijfer: ") + gradeText(result.right, result.total);
    // Centred by length: 11 characters start at column 41 - 5 = 36. This counts on cp437 text
    // having one byte per screen cell.
    writeAt(12, 41 - static_cast<int>(grade.size()) / 2, grade);
    writeAt(25, 30, cp437("Voer uw naam in"));
    moveCursor(16, 33, false);
    return withoutTrailingSpaces(editLine(15, ""));
}

} // namespace

void startRememberedPractice() {
    practiceRunning = practiceMode && !testMode;
    // The flag is already set here, so a fresh practice skips the reading but still stores its own
    // faults at the end.
    if (!practiceRunning || freshPractice) return; // --opnieuw: stored over at the end
    std::string text;
    if (readTextFile(memoryFile().c_str(), text, largestMemory) == 0)
        askFirst(readPracticeMemory(text));
}

void keepPracticeFaults() {
    if (!practiceRunning) return;
    // Cleared before the storing, so a second call without a new start does nothing.
    practiceRunning = false;
    const std::vector<int> places = placesToRemember();
    const std::string file = memoryFile();
    // With nothing left to remember the file is removed, or the old faults would be asked again
    // next time.
    const int error = places.empty() ? removeTextFile(file.c_str())
                                     : replaceTextFile(file.c_str(), practiceMemoryText(places));
    if (error != 0 && !memoryFailed) {
        memoryFailed = true;
        showDiskMessage(cp437("DE FOUTEN KUNNEN NIET BEWAARD WORDEN"));
    }
}

void finishTest() {
    const TestResult result = testResult();
    showTestResult(result);
    showReview();
    const std::string name = askName(result);
    std::string faults;
    for (const std::string& fault : result.faultNames)
        faults += (faults.empty() ? "" : "; ") + fault;
    // The name is typed in the screen's character set and goes to the file as UTF-8.
    const bool stored = appendResult({dateAndTime(), utf8(name), testListName, testLevelsText(),
                                      std::to_string(result.right), std::to_string(result.total),
                                      gradeText(result.right, result.total), faults});
    if (!stored) return; // the disk message had its key
    setColour(15, 0);
    // Twenty spaces wipe the 15-character name prompt before the key prompt takes its place.
    writeAt(25, 30, std::string(20, ' '));
    const std::string told = cp437("De uitslag staat in ") + resultsFileName;
    writeAt(20, 41 - static_cast<int>(told.size()) / 2, told);
    writeAt(25, 30, pressSpaceText);
    waitForKey({keys::space, keys::escape}, nullptr);
}

void resetLearningFiles() {
    practiceRunning = false;
    memoryFailed = false;
}

} // namespace topoquiz
