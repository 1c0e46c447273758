// The practice's memory of faults: kept per list beside the high-score file across
// runs, cleared by a right answer and by --opnieuw, read with care, written safely.
#include "console/cp437.h"
#include "game/mainloop.h"
#include "game/script.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/list_file.h"
#include "highscores/posixfile.h"
#include "learning/atlas_option.h"
#include "learning/learning.h"
#include "learning/practice_memory.h"
#include "places/places.h"
#include "sim/fixture.h"
#include "support/score_file.h"

#include <cerrno>
#include <filesystem>

namespace topoquiz {

namespace {

constexpr const char* memoryFile = "TOPOQUIZ-OEFENEN.TXT";

std::string lineOf(int place) {
    return utf8(placeTable[place].placeName) + " = " +
           utf8(countryNames[placeTable[place].placeCountry]);
}

class PracticeMemory : public SimTest {
  protected:
    Script script;
    int diskMessages = 0;

    void SetUp() override {
        SimTest::SetUp();
        sim.watchdog = 4 * 3600;
    }

    // One run of the program: a practice from the title, these answers, then Esc.
    void practise(const std::string& answers, bool fresh = false) {
        resetProgram();
        storeCountryNames();
        loadPlaces();
        installFileErrorTrap();
        practiceMode = true;
        freshPractice = fresh;
        script = Script{};
        script.menuKeys = " N";
        script.answers = answers;
        follow(sim, script);
        auto player = sim.onIdle;
        sim.onIdle = [this, player](SimDevice& device) {
            if (screenShows("DE FOUTEN KUNNEN NIET BEWAARD WORDEN")) {
                ++diskMessages;
                device.press(" ");
                return;
            }
            player(device);
        };
        mainLoop();
        sim.onIdle = nullptr;
    }
};

TEST_F(PracticeMemory, AFaultIsAskedFirstInTheNextRunUntilAnsweredRight) {
    practise("WRE");
    ASSERT_EQ(script.places.size(), 3u);
    const int missed = script.places[0];
    EXPECT_EQ(fileBytes(memoryFile),
              "# TOPO-QUIZ: bij het volgende oefenen komen deze plaatsen eerst.\n" +
                  lineOf(missed) + "\n");

    // Missed again: still remembered, with the new fault after it.
    practise("WWE");
    ASSERT_GE(script.places.size(), 2u);
    EXPECT_EQ(script.places[0], missed) << "the last practice's fault comes first";
    const int second = script.places[1];
    EXPECT_NE(second, missed);
    const std::string both = fileBytes(memoryFile);
    EXPECT_NE(both.find(lineOf(missed) + "\n" + lineOf(second) + "\n"), std::string::npos) << both;

    // Both answered right: nothing left to remember, and no file left behind.
    practise("RRE");
    ASSERT_GE(script.places.size(), 2u);
    EXPECT_EQ(script.places[0], missed);
    EXPECT_EQ(script.places[1], second);
    EXPECT_FALSE(std::filesystem::exists(memoryFile));
    EXPECT_EQ(diskMessages, 0);
}

TEST_F(PracticeMemory, OpnieuwForgetsTheLastPracticesFaults) {
    practise("WE");
    const int missed = script.places[0];
    ASSERT_TRUE(std::filesystem::exists(memoryFile));
    practise("RE", true);
    ASSERT_EQ(script.places.size(), 2u);
    EXPECT_EQ(std::count(script.places.begin(), script.places.end(), missed), 0)
        << "not asked first (a fresh level-1 place may of course be this one)";
    EXPECT_FALSE(std::filesystem::exists(memoryFile)) << "cleared";
}

// A file edited by hand, damaged, or from a list that changed: what names a place of the
// list counts, in its order and once; a place from another level is asked first too.
TEST_F(PracticeMemory, ADamagedFileIsReadAsFarAsItMakesSense) {
    std::vector<int> leuvens;
    for (int place = 1; place <= placesLoaded; ++place)
        if (placeTable[place].placeName == "Leuven") leuvens.push_back(place);
    ASSERT_EQ(leuvens.size(), 2u) << "the classic list has Leuven twice";
    const int deep = levelStart(7) + 3;
    const std::string text = "# a comment\r\n"
                             "\n" +
                             lineOf(deep) + "\r\n" + "   " + utf8(placeTable[5].placeName) +
                             "   \n" +                                        // the name alone
                             "Atlantis = Nergens\n" +                         // no such place
                             utf8(placeTable[6].placeName) + " = Nergens\n" + // another country
                             "\xff\xfe\x01\x02 = \x80\n" +                    // no text at all
                             lineOf(deep) + "\n" +                            // twice: once
                             "Leuven = België\nLeuven\nLeuven\n" +            // both, then none
                             std::string(3, '\0') + utf8(placeTable[9].placeName); // no line end
    EXPECT_EQ(readPracticeMemory(text), (std::vector<int>{deep, 5, leuvens[0], leuvens[1]}));

    writeFileBytes(memoryFile, text);
    practise("RRRRE");
    ASSERT_GE(script.places.size(), 4u);
    EXPECT_EQ(std::vector<int>(script.places.begin(), script.places.begin() + 4),
              (std::vector<int>{deep, 5, leuvens[0], leuvens[1]}));
    EXPECT_FALSE(std::filesystem::exists(memoryFile));
    EXPECT_EQ(practiceMemoryFileOf("TOPOQUIZ-NEDERLAND.HS"), "TOPOQUIZ-NEDERLAND-OEFENEN.TXT");
}

// A full disk: the old file stays whole, no temporary file is left, the message shows
// once, and the practice goes on to its review.
TEST_F(PracticeMemory, AFullDiskKeepsTheOldFile) {
    practise("WE");
    const std::string before = fileBytes(memoryFile);
    ASSERT_FALSE(before.empty());
    struct Failing {
        FileStep step;
        int error;
    };
    for (const Failing failing : {Failing{FileStep::write, ENOSPC}, Failing{FileStep::sync, EIO}}) {
        diskMessages = 0;
        // Set after the reset that practise() does, at the first question.
        bool set = false;
        resetProgram();
        storeCountryNames();
        loadPlaces();
        practiceMode = true;
        script = Script{};
        script.menuKeys = " N N";
        script.answers = "WE"
                         "WE";
        follow(sim, script);
        auto player = sim.onIdle;
        sim.onIdle = [&](SimDevice& device) {
            if (!set) failFileStep(failing.step, failing.error);
            set = true;
            if (screenShows("DE FOUTEN KUNNEN NIET BEWAARD WORDEN")) {
                ++diskMessages;
                device.press(" ");
                return;
            }
            player(device);
        };
        mainLoop();
        sim.onIdle = nullptr;
        clearFileFailures();
        EXPECT_EQ(diskMessages, 1) << "once, for two practices";
        EXPECT_EQ(labelsSeen(script, {"review"}).size(), 2u);
        EXPECT_EQ(fileBytes(memoryFile), before);
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path();
    }
}

// Each list remembers its own faults, beside its own high scores.
TEST_F(PracticeMemory, EachListHasItsOwnFile) {
    practise("WE");
    const std::string classic = fileBytes(memoryFile);
    resetProgram();
    ASSERT_EQ(chooseAtlasOption("nederland"), std::vector<std::string>{});
    useHighScoreFile(highScoreFileOf("nederland"));
    storeCountryNames();
    loadPlaces();
    practiceMode = true;
    script = Script{};
    script.menuKeys = " N";
    script.answers = "WE";
    follow(sim, script);
    mainLoop();
    sim.onIdle = nullptr;
    EXPECT_EQ(fileBytes(memoryFile), classic);
    EXPECT_EQ(fileBytes("TOPOQUIZ-NEDERLAND-OEFENEN.TXT"),
              "# TOPO-QUIZ: bij het volgende oefenen komen deze plaatsen eerst.\n" +
                  lineOf(script.places[0]) + "\n");
}

} // namespace

} // namespace topoquiz
