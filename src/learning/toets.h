// The test (--toets): every place of the chosen levels asked once in a random order,
// no levels climbed and no faults that end it, a Dutch school grade at the end.
#pragma once

#include <string>
#include <vector>

namespace topoquiz {

extern bool testMode;            // --toets
extern short testLastLevel;      // --level N-M: M; the test asks levels startLevel to this
extern std::string testListName; // the place list's name, as the results name it

// A new test: the places of the levels, shuffled into the order they are asked.
void startTest();
// The place of the next question, or 0 when every place has been asked.
int nextTestPlace();
int testPlaceCount();
// A test is running and its last place has been asked and answered.
bool testFinished();

// 1 + 9 × right / total in tenths, rounded half up: 74 for 5 of 7.
int gradeTenths(int right, int total);
// "7,4": one decimal, with a comma.
std::string gradeText(int right, int total);
// "3" for one level, "2-5" for a range.
std::string testLevelsText();

// What the test came to, taken before the review forgets the faults.
struct TestResult {
    int right = 0;
    int total = 0;
    std::vector<std::string> faultNames; // UTF-8, in the order made
};
TestResult testResult();

// "Goed: 5 van 7" and "Cijfer: 7,4" on a screen of their own; space or Esc goes on.
void showTestResult(const TestResult& result);
// "Gedaan: 3 van 7": how many of the test's questions are answered.
std::string testProgressText();

} // namespace topoquiz
