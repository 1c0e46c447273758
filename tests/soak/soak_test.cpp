// The whole program on the simulated device, hammered by a seeded stream of random keys
// of every kind, with the game's invariants checked whenever it waits. Each run of the
// program picks its way to play from the same stream: the classic game or practice, a
// built-in list or a tiny one with levels of one to three places, the level to start
// on; the review of faults is always on.
//
//   TOPOQUIZ_SOAK_KEYS  how many keys to send (default 100000)
//   TOPOQUIZ_SOAK_SEED  the seed of the key stream (default 1); a failure prints it
#include "sim/fixture.h"

#include "console/console.h"
#include "console/cp437.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "highscores/list_file.h"
#include "highscores/text_files.h"
#include "learning/atlas_option.h"
#include "learning/learning.h"
#include "learning/practice.h"
#include "learning/practice_memory.h"
#include "learning/review.h"
#include "places/atlas.h"
#include "places/places.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "support/screens.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace topoquiz {

namespace {

// Ends a run from inside the game once an invariant failed.
struct SoakStop {};

struct SoakRun {
    std::uint64_t seed = 1;
    long keyTarget = 100000;
    std::mt19937_64 random;
    SimDevice* sim = nullptr;

    long keysSent = 0;
    ScreenKind screen = ScreenKind::other;
    double silentUntil = 0;
    double nextKeyAt = 0; // keys come at a typist's pace, a burst all at once
    bool expert = false;  // this game's player knows nearly every answer: the high levels

    // Esc went to the title and no other screen has shown since: the only legal end.
    bool escOnTitle = false;
    int programEnds = 0;

    short lastPlaces[21] = {};
    int lowestScore[3] = {}; // a score may not fall below this within a game
    double questionStart = 0;
    bool questionTimed = false;

    bool saveChecked = false;
    int savesChecked = 0;
    // What each list's file held at its last save; a file never saved reads as empty
    // names of zero bytes.
    std::map<std::string, std::vector<HighScoreEntry>> savedTables;
    bool tableToCompare = true; // a program just started: its table must be the file's

    // How this run of the program plays, for the replay line.
    std::string mode;
    short firstLevel = 1;

    // What the player's answers came to since the title, to hold the review against.
    struct Fault {
        int place;
        bool late;
        int player;
    };
    std::vector<Fault> faults;
    int rights[3] = {};
    std::set<int> missed;     // answered wrong and not yet right since
    std::set<int> remembered; // what the last practice of this list left to ask first
    int answersCounted = 0;   // the game's count of answers at the last wait
    int questionNumber = 0;   // the game's count of questions at the last wait
    std::string reviewPage;   // the title of the review page last checked

    // Some coverage, for the closing line.
    int questions = 0, highestLevel = 0, namesTyped = 0, timeOuts = 0, monochromeRuns = 0;
    int practiceRuns = 0, classicRuns = 0, tinyListRuns = 0, reviewPages = 0;
    long idles = 0;
};

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtol(text, nullptr, 10);
}

std::string replayLine(const SoakRun& run) {
    std::ostringstream line;
    line << "replay with TOPOQUIZ_SOAK_SEED=" << run.seed << " TOPOQUIZ_SOAK_KEYS=" << run.keyTarget
         << " (failed after " << run.keysSent << " keys, at virtual time " << run.sim->time
         << " s, in run " << run.programEnds + 1 << ": " << run.mode << ")";
    return line.str();
}

void fail(const SoakRun& run, const std::string& what) {
    ADD_FAILURE() << what << "\n" << replayLine(run) << "\n" << screenDump();
    throw SoakStop{};
}

// The message is made only when the invariant does not hold: this runs at every idle.
template <class Message> void check(const SoakRun& run, bool holds, Message message) {
    if (!holds) fail(run, message());
}

// ---- The key stream ----

std::uint64_t draw(SoakRun& run, std::uint64_t n) { return run.random() % n; }
bool chance(SoakRun& run, int percent) { return static_cast<int>(draw(run, 100)) < percent; }

// Any key the real keyboard can deliver, in readKey's forms.
std::string anyKey(SoakRun& run) {
    static const std::string extended[] = {keys::left,
                                           keys::right,
                                           keys::up,
                                           keys::down,
                                           keys::home,
                                           keys::end,
                                           keys::insert,
                                           keys::del,
                                           std::string("\0I", 2),
                                           std::string("\0Q", 2),
                                           keys::unknown,
                                           std::string("\0\x85", 2),
                                           std::string("\0\x86", 2),
                                           std::string("\0\x0f", 2)};
    switch (draw(run, 12)) {
    case 0:
    case 1:
        return std::string(1, static_cast<char>('a' + draw(run, 26)));
    case 2:
    case 3:
        return std::string(1, static_cast<char>('A' + draw(run, 26)));
    case 4:
        return std::string(1, static_cast<char>('0' + draw(run, 10)));
    case 5: {
        static const std::string plain[] = {keys::space, keys::enter, keys::backspace, "\t"};
        return plain[draw(run, 4)];
    }
    case 6:
        return extended[draw(run, std::size(extended))];
    case 7:
        return keys::functionKey(1 + static_cast<int>(draw(run, 10)));
    case 8:
        return std::string(1, static_cast<char>(128 + draw(run, 128)));
    case 9: {
        // Control characters and printable signs; Esc is drawn below, and the device
        // turns a line feed into Enter.
        char c = static_cast<char>(1 + draw(run, 126));
        return c == 27 || c == 10 ? std::string("~") : std::string(1, c);
    }
    case 10:
        // Esc is rare, or no game would last: it gives up whatever is going on.
        return chance(run, 3) ? keys::escape
                              : std::string(1, static_cast<char>(32 + draw(run, 95)));
    default:
        return keys::space;
    }
}

// A key that moves the game on, as a player who knows the answers would press it.
std::string helpfulKey(SoakRun& run) {
    switch (run.screen) {
    case ScreenKind::title:
    case ScreenKind::rules:
    case ScreenKind::announce:
    case ScreenKind::highScoreWait:
    case ScreenKind::review:
        return chance(run, 90) ? keys::space : keys::escape;
    case ScreenKind::instructions: {
        static const std::string answers[] = {"n", "N", "j", "J"};
        return answers[draw(run, 4)];
    }
    case ScreenKind::menu:
        return chance(run, 50) ? "1" : "2";
    case ScreenKind::question: {
        char letter = rightLetter;
        return std::string(1, chance(run, 50) ? letter : static_cast<char>(letter + 32));
    }
    case ScreenKind::nameEntry:
        return chance(run, 15) ? keys::enter
                               : std::string(1, static_cast<char>('A' + draw(run, 26)));
    default:
        return anyKey(run);
    }
}

// The screens that wait for a key; the others (the board between questions, the game
// over, the end) get one only now and then.
bool waitsForKey(ScreenKind screen) {
    switch (screen) {
    case ScreenKind::title:
    case ScreenKind::instructions:
    case ScreenKind::rules:
    case ScreenKind::menu:
    case ScreenKind::announce:
    case ScreenKind::question:
    case ScreenKind::nameEntry:
    case ScreenKind::highScoreWait:
    case ScreenKind::review:
        return true;
    default:
        return false;
    }
}

void send(SoakRun& run, const std::string& key) {
    // On the title Esc ends the program: only seldom, so that the run goes on.
    std::string k = key;
    if (run.screen == ScreenKind::title && k == keys::escape && !chance(run, 10)) k = keys::space;
    if (run.screen == ScreenKind::title && k == keys::escape) run.escOnTitle = true;
    run.sim->press(k);
    ++run.keysSent;
}

void feed(SoakRun& run) {
    if (run.sim->time < run.nextKeyAt) return;
    run.nextKeyAt = run.sim->time + static_cast<double>(1 + draw(run, 40)) / 100;
    if (run.keysSent >= run.keyTarget) {
        // Enough: leave the program by the title's Esc.
        if (run.screen == ScreenKind::title) {
            run.sim->press(keys::escape);
            run.escOnTitle = true;
        } else {
            run.sim->press(chance(run, 50) ? keys::escape : keys::space);
        }
        return;
    }
    if (run.sim->time < run.silentUntil) return;

    const bool waiting = waitsForKey(run.screen);
    if (run.expert && (run.screen == ScreenKind::question || !waiting)) {
        if (run.screen == ScreenKind::question)
            send(run, chance(run, 99) ? helpfulKey(run) : anyKey(run));
        return;
    }
    if (!waiting && !chance(run, 10)) return; // the feedback and pauses get a key now and then

    const int silence = run.screen == ScreenKind::question ? 12 : 2;
    const int roll = static_cast<int>(draw(run, 100));
    if (roll < silence) {
        run.silentUntil = run.sim->time + 0.5 + static_cast<double>(draw(run, 300)) / 10;
    } else if (roll < silence + 5) {
        for (int n = 2 + static_cast<int>(draw(run, 40)); n > 0; --n) send(run, anyKey(run));
    } else if (roll < silence + 50) {
        send(run, anyKey(run));
    } else {
        send(run, helpfulKey(run));
    }
}

// ---- The invariants ----

std::string encoded(const HighScoreEntry& entry) {
    std::string bytes = entry.entryName.substr(0, nameBytes);
    bytes.resize(nameBytes, ' ');
    auto bits = static_cast<std::uint32_t>(entry.entryScore);
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((bits >> (8 * k)) & 0xFF);
    return bytes;
}

std::vector<HighScoreEntry>& savedTableOf(SoakRun& run) {
    auto [table, isNew] = run.savedTables.try_emplace(highScoreFileName);
    if (isNew)
        table->second.assign(highScoreCount + 1, HighScoreEntry{std::string(nameBytes, '\0'), 0});
    return table->second;
}

void checkSavedFile(SoakRun& run) {
    std::ifstream file(highScoreFileName, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(file), {});
    check(run, bytes.size() >= highScoreCount * recordBytes, [&] {
        return std::string("the high-score file holds " + std::to_string(bytes.size()) +
                           " bytes after a save");
    });
    int previous = INT32_MAX;
    for (int n = 1; n <= highScoreCount; ++n) {
        const std::string record = bytes.substr((n - 1) * recordBytes, recordBytes);
        std::uint32_t bits = 0;
        for (int k = recordBytes - 1; k >= nameBytes; --k)
            bits = (bits << 8) | static_cast<unsigned char>(record[k]);
        const int score = static_cast<std::int32_t>(bits);
        check(run, score <= previous, [&] {
            return std::string("record " + std::to_string(n) + " of the file is out of order");
        });
        check(run, record == encoded(highScoreTable[n]), [&] {
            return std::string("record " + std::to_string(n) +
                               " of the file differs from the table shown");
        });
        previous = score;
        savedTableOf(run)[n] = {record.substr(0, nameBytes), score};
    }
    ++run.savesChecked;
}

// Dark blue and dark grey vanish on a monochrome display, and its panels are black on
// light grey: no cell may take another colour there.
void checkMonochromeColours(const SoakRun& run) {
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column) {
            const int attribute = attributeAt(row, column);
            const int foreground = attribute & 15, background = (attribute >> 4) & 7;
            check(run,
                  foreground != 1 && foreground != 8 && foreground != 9 &&
                      (background == 0 || background == 7),
                  [&] {
                      return "a cell in colours " + std::to_string(foreground) + " on " +
                             std::to_string(background) + " on a monochrome display (row " +
                             std::to_string(row) + ", column " + std::to_string(column) + ")";
                  });
        }
}

void checkScreenBounds(const SoakRun& run) {
    const ScreenModel* models[] = {&screenModel(), &run.sim->shown};
    for (const ScreenModel* model : models) {
        for (int column = 0; column <= screenColumns; ++column)
            check(run, model->cells[0][column] == Cell{},
                  [&] { return std::string("something was written on row 0"); });
        for (int row = 1; row <= screenRows; ++row)
            check(run, model->cells[row][0] == Cell{},
                  [&] { return std::string("something was written in column 0"); });
        check(run,
              model->cursorRow >= 1 && model->cursorRow <= screenRows && model->cursorColumn >= 1 &&
                  model->cursorColumn <= screenColumns,
              [&] { return std::string("the cursor left the screen"); });
    }
}

bool placesZero() {
    return std::all_of(recentPlaces + 1, recentPlaces + 21, [](short p) { return p == 0; });
}

// A new place may only come at the end of the list, and not be among the 20 before it.
// A question is new when the game's count of questions went up (a level of one place asks
// the same place again and again, and the recent places then stay the same).
void checkPlaceChoice(SoakRun& run) {
    const bool asked = practiceQuestionNumber() > run.questionNumber; // it restarts at 0
    run.questionNumber = practiceQuestionNumber();
    if (!asked && std::equal(recentPlaces + 1, recentPlaces + 21, run.lastPlaces + 1)) return;
    if (!placesZero()) {
        check(run, std::equal(recentPlaces + 1, recentPlaces + 20, run.lastPlaces + 2),
              [&] { return std::string("the recent places changed other than by one new place"); });
        const int place = recentPlaces[20];
        const int level = players[currentPlayer].level;
        int first = 1, last = placesLoaded;
        if (level >= 1 && level <= levelCount) {
            first = levelStart(level) + 1;
            last = levelStart(level) + placesPerLevel[level];
        }
        // In practice a place answered wrong comes back, also in a later level.
        check(run,
              (place >= first && place <= last) ||
                  (practiceMode && (run.missed.contains(place) || run.remembered.contains(place))),
              [&] {
                  return std::string("place " + std::to_string(place) + " is not of level " +
                                     std::to_string(level));
              });
        // Outside practice a place stays out while it is among the last 20 asked, or
        // among as many as leave one of its level to ask.
        const int keptOut = std::min(20, last - first);
        check(run,
              practiceMode || std::find(run.lastPlaces + 21 - keptOut, run.lastPlaces + 21,
                                        place) == run.lastPlaces + 21,
              [&] {
                  return std::string("place " + std::to_string(place) +
                                     " was asked again sooner than it must");
              });
        check(run, rightLetter == countryLetter(placeTable[place].placeCountry), [&] {
            return std::string("the answer letter is not the country of the place asked");
        });
        run.questionStart = run.sim->time;
        run.questionTimed = true;
        ++run.questions;
    }
    std::copy(recentPlaces, recentPlaces + 21, run.lastPlaces);
}

bool betweenGames(ScreenKind screen) {
    switch (screen) {
    case ScreenKind::title:
    case ScreenKind::instructions:
    case ScreenKind::rules:
    case ScreenKind::menu:
    case ScreenKind::review:
        return true;
    default:
        return false;
    }
}

void checkGameState(SoakRun& run) {
    check(run, playerCount >= 0 && playerCount <= 2,
          [&] { return std::string("playerCount is " + std::to_string(playerCount)); });
    for (int p = 1; p <= 2; ++p) {
        const PlayerState& player = players[p];
        check(run, player.livesLeft >= 0 && player.livesLeft <= 3, [&] {
            return std::string("player " + std::to_string(p) + " has livesLeft " +
                               std::to_string(player.livesLeft));
        });
        check(run, player.score % 10 == 0 && player.score >= run.lowestScore[p], [&] {
            return std::string("player " + std::to_string(p) + " has score " +
                               std::to_string(player.score) + " after " +
                               std::to_string(run.lowestScore[p]));
        });
        check(run, player.rightInLevel >= 0 && player.rightInLevel <= 10, [&] {
            return std::string("rightInLevel is " + std::to_string(player.rightInLevel));
        });
        check(run, player.livesLeft == 0 || (player.level >= run.firstLevel && player.level >= 1),
              [&] {
                  return std::string("player " + std::to_string(p) + " is on level " +
                                     std::to_string(player.level) + " after starting on " +
                                     std::to_string(run.firstLevel));
              });
        // Between games (practice has no menu), and the next game starts from nothing.
        run.lowestScore[p] = betweenGames(run.screen) ? 0 : player.score;
        run.highestLevel = std::max<int>(run.highestLevel, player.level);
    }
    const bool inGame = run.screen == ScreenKind::question || run.screen == ScreenKind::board;
    if (inGame) {
        check(run, playerCount == 1 || playerCount == 2, [&] {
            return std::string("a game with playerCount " + std::to_string(playerCount));
        });
        check(run, currentPlayer >= 1 && currentPlayer <= playerCount,
              [&] { return std::string("currentPlayer is " + std::to_string(currentPlayer)); });
        check(run, playerCount == 2 || players[2].livesLeft == 0,
              [&] { return std::string("player 2 has lives in a one-player game"); });
        check(run, players[currentPlayer].level >= 1,
              [&] { return std::string("the current player has no level"); });
    }
    if (run.screen == ScreenKind::question) {
        const PlayerState& player = players[currentPlayer];
        check(run, player.rightInLevel <= 9,
              [&] { return std::string("a question with rightInLevel 10"); });
        check(run, player.livesLeft >= 1,
              [&] { return std::string("a question for a player who is out"); });
        check(run, timeLeft <= 20 && timeLeft > -0.2f, [&] {
            return std::string("a question waits with timeLeft " + std::to_string(timeLeft));
        });
        // 200 runs of a ticker of 2 clock ticks, and a last poll.
        if (timeLeft >= 0 && run.questionTimed && !practiceMode)
            check(run, run.sim->time - run.questionStart <= 400 / ticksPerSecond + 0.1,
                  [&] { return std::string("a question has waited longer than its time"); });
        const std::string& name = placeTable[recentPlaces[20]].placeName;
        check(run,
              screenText(9, 16 - static_cast<int>(name.size()) / 2,
                         15 - static_cast<int>(name.size()) / 2 + static_cast<int>(name.size())) ==
                  utf8(name),
              [&] { return std::string("the question box does not show the place asked"); });
    }
}

// The soak's own record of what each answer came to, the place asked and whether it
// was right, wrong or late, taken while the answer stands (the game pauses after each).
// A question that Esc ended is no answer; the game's count of answers tells when there
// was one.
void noteAnswer(SoakRun& run) {
    int answers = 0;
    for (int p = 1; p <= 2; ++p) answers += answersOf[p].right + answersOf[p].wrong;
    const int noted = run.answersCounted;
    run.answersCounted = answers;
    if (answers <= noted) return; // the same answers, or a new game's count from 0
    check(run, answers == noted + 1, [&] {
        return std::string(std::to_string(answers - noted) + " answers without a pause between");
    });
    // The place it answered is the last drawn: a burst of keys can draw and answer a
    // question between two waits, but the pause after an answer always waits.
    const int place = recentPlaces[20];
    if (answerRight && timeLeft >= 0) {
        ++run.rights[currentPlayer];
        run.missed.erase(place);
    } else {
        run.faults.push_back({place, timeLeft < 0, currentPlayer});
        run.missed.insert(place);
    }
}

std::string trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    const std::size_t start = text.find_first_not_of(' ');
    return end == std::string::npos ? "" : text.substr(start, end + 1 - start);
}

// Each page of the review lists exactly the faults made, in order, each with its place,
// its country and what was given, and counts the answers.
void checkReview(SoakRun& run) {
    if (run.screen != ScreenKind::review) {
        run.reviewPage.clear();
        return;
    }
    const std::string title = trimmed(screenRow(7));
    if (title == run.reviewPage) return;
    run.reviewPage = title;
    ++run.reviewPages;
    int player = 0, page = 1, pages = 1;
    std::sscanf(title.c_str(), "SPELER %d:", &player);
    if (const std::size_t open = title.rfind('('); open != std::string::npos)
        std::sscanf(title.c_str() + open, "(%d/%d)", &page, &pages);
    std::vector<SoakRun::Fault> faults;
    for (const SoakRun::Fault& fault : run.faults)
        if (player == 0 || fault.player == player) faults.push_back(fault);
    const int count = static_cast<int>(faults.size());
    check(run, pages == (count > 14 ? 2 : 1), [&] {
        return "a review of " + std::to_string(count) + " faults on " + std::to_string(pages) +
               " pages";
    });
    const int first = (page - 1) * 14;
    const bool cut = page == pages && count - first > 14;
    const int shown = cut ? 13 : std::min(14, count - first);
    for (int i = 0; i < 14; ++i) {
        const std::string row = trimmed(screenRow(9 + i));
        std::string expected;
        if (i < shown) {
            const SoakRun::Fault& fault = faults[static_cast<std::size_t>(first + i)];
            const Place& place = placeTable[fault.place];
            const std::string name = utf8(place.placeName);
            const std::string country = utf8(countryNames[place.placeCountry]);
            const std::string given = row.substr(std::min(row.size(), row.rfind('(')));
            check(run,
                  row.starts_with(name + " ") &&
                      row.find(" " + country + " ") != std::string::npos &&
                      (fault.late ? given == "(te laat)"
                                  : given.starts_with("(U: ") && given != "(U: " + country + ")"),
                  [&] {
                      return "review row " + std::to_string(i + 1) + " is '" + row + "', not " +
                             name + " in " + country + (fault.late ? ", late" : ", wrong");
                  });
            continue;
        }
        if (cut && i == shown)
            expected = "... en nog " + std::to_string(count - first - shown) + " fouten";
        if (count == 0 && i == 0) expected = "Geen fouten gemaakt.";
        check(run, row == expected,
              [&] { return "review row " + std::to_string(i + 1) + " is '" + row + "'"; });
    }
    int right = -1, wrong = -1;
    std::sscanf(trimmed(screenRow(23)).c_str(), "Goed: %d Fout: %d", &right, &wrong);
    const int rights = player == 0 ? run.rights[1] + run.rights[2] : run.rights[player];
    check(run, right == rights && wrong == count, [&] {
        return "the review counts '" + trimmed(screenRow(23)) + "' for " + std::to_string(rights) +
               " right and " + std::to_string(count) + " wrong";
    });
}

void onIdle(SoakRun& run) {
    const ScreenKind before = run.screen;
    run.screen = screenKind();
    if (run.screen != ScreenKind::title) run.escOnTitle = false;
    if (before == ScreenKind::question && run.screen != ScreenKind::question && timeLeft < 0)
        ++run.timeOuts;
    if (run.screen == ScreenKind::nameEntry && before != ScreenKind::nameEntry) ++run.namesTyped;
    if (run.screen == ScreenKind::menu && before != ScreenKind::menu) run.expert = chance(run, 20);
    // A practice starts with the places its list's last practice left, from any level.
    if (before == ScreenKind::title && run.screen != ScreenKind::title && practiceMode) {
        std::string text;
        const std::string file = practiceMemoryFileOf(highScoreFileName);
        run.remembered.clear();
        if (readTextFile(file.c_str(), text, 1 << 20) == 0)
            for (const int place : readPracticeMemory(text)) run.remembered.insert(place);
    }
    if (run.screen == ScreenKind::title) {
        run.faults.clear();
        run.missed.clear();
        run.rights[1] = run.rights[2] = 0;
        // Practice has no menu: its player is the expert now and then.
        if (before != ScreenKind::title && practiceMode) run.expert = chance(run, 20);
    }

    checkScreenBounds(run);
    if (run.sim->monochromeDisplay && (run.screen != before || ++run.idles % 32 == 0))
        checkMonochromeColours(run);
    // The place first: a burst of keys may have asked and answered it since the last wait.
    checkPlaceChoice(run);
    noteAnswer(run);
    checkGameState(run);

    checkReview(run);
    if (run.screen == ScreenKind::title && run.tableToCompare) {
        run.tableToCompare = false;
        std::vector<HighScoreEntry>& saved = savedTableOf(run);
        for (int n = 1; n <= highScoreCount; ++n)
            check(run, encoded(highScoreTable[n]) == encoded(saved[n]), [&] {
                return std::string("entry " + std::to_string(n) +
                                   " was not read back as it was saved");
            });
    }
    if (run.screen == ScreenKind::highScoreWait && !run.saveChecked) {
        run.saveChecked = true;
        checkSavedFile(run);
    }
    if (run.screen != ScreenKind::highScoreWait) run.saveChecked = false;

    feed(run);
}

// A list of two to five choices whose levels hold one to three places each.
std::string tinyList(SoakRun& run) {
    const int choices = 2 + static_cast<int>(draw(run, 4));
    std::string text = "titel: Klein\n[keuzes]\n";
    for (int c = 1; c <= choices; ++c) text += "Keuze " + std::to_string(c) + "\n";
    for (int level = 1; level <= levelCount; ++level) {
        text += "[niveau " + std::to_string(level) + "]\n";
        for (int k = 1, places = 1 + static_cast<int>(draw(run, 3)); k <= places; ++k)
            text += "Plaats " + std::to_string(level) + "-" + std::to_string(k) + " = Keuze " +
                    std::to_string(1 + draw(run, static_cast<std::uint64_t>(choices))) + "\n";
    }
    return text;
}

// A program that has ended starts afresh, as a new process would, with the file it left,
// and with options of its own: as the command line would set them.
void restartProgram(SoakRun& run) {
    resetProgram();
    practiceMode = chance(run, 40);
    reviewWanted = true;
    startLevel = static_cast<short>(chance(run, 50) ? 1 : 1 + draw(run, levelCount));
    run.firstLevel = startLevel;
    std::string list = "klassiek";
    std::string text;
    switch (draw(run, 4)) {
    case 0:
        break;
    case 1:
        list = builtInAtlases()[1 + draw(run, builtInAtlases().size() - 1)].name;
        break;
    default:
        list = "klein.txt";
        text = tinyList(run);
        ++run.tinyListRuns;
    }
    const std::vector<std::string> faults = chooseAtlasOption(list, text);
    check(run, faults.empty(), [&] { return "the list " + list + " does not load: " + faults[0]; });
    useHighScoreFile(highScoreFileOf(list));
    run.practiceRuns += practiceMode ? 1 : 0;
    run.classicRuns += practiceMode ? 0 : 1;
    run.mode = std::string(practiceMode ? "--practice" : "the game") + " --review --level " +
               std::to_string(startLevel) + " --atlas " + list;
}

class SoakTest : public SimTest {};

TEST_F(SoakTest, RandomKeysOfEveryKindKeepEveryInvariant) {
    SoakRun run;
    run.seed = static_cast<std::uint64_t>(environmentNumber("TOPOQUIZ_SOAK_SEED", 1));
    run.keyTarget = environmentNumber("TOPOQUIZ_SOAK_KEYS", 100000);
    run.random.seed(run.seed);
    run.sim = &sim;
    sim.watchdog = 1e12;
    sim.onIdle = [&run](SimDevice&) { onIdle(run); };
    RecordProperty("seed", std::to_string(run.seed));

    try {
        while (run.keysSent < run.keyTarget) {
            restartProgram(run);
            // Now and then the program starts on a monochrome display.
            run.sim->monochromeDisplay = chance(run, 25);
            run.monochromeRuns += run.sim->monochromeDisplay ? 1 : 0;
            run.tableToCompare = true;
            std::fill(std::begin(run.lastPlaces), std::end(run.lastPlaces), 0);
            std::fill(std::begin(run.lowestScore), std::end(run.lowestScore), 0);
            runProgram();
            ++run.programEnds;
            check(run, exitRequested && run.escOnTitle, [&] {
                return std::string("the program ended other than by Esc on the title screen");
            });
            for (int row = 1; row <= screenRows; ++row)
                check(run,
                      screenRow(row) == std::string(80, ' ') &&
                          foregroundRow(row) == std::string(80, '7'),
                      [&] {
                          return std::string("the program ended on a screen that is not cleared");
                      });
        }
    } catch (const SoakStop&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << "\n" << replayLine(run) << "\n" << screenDump();
    }
    sim.onIdle = nullptr;

    std::cout << "[ soak     ] seed " << run.seed << ": " << run.keysSent << " keys, "
              << run.programEnds << " program runs (" << run.monochromeRuns << " monochrome, "
              << run.practiceRuns << " practice, " << run.tinyListRuns << " on a tiny list), "
              << run.reviewPages << " review pages, " << run.questions << " questions ("
              << run.timeOuts << " timed out), highest level " << run.highestLevel << ", "
              << run.namesTyped << " names typed, " << run.savesChecked << " saves checked, "
              << sim.time / 3600 << " virtual hours\n";
    EXPECT_GE(run.keysSent, run.keyTarget);
    // Practice stores no score: a seed whose runs are all practice has none to check.
    if (run.classicRuns > 0) {
        EXPECT_GT(run.savesChecked, 0);
    }
    EXPECT_GT(run.reviewPages, 0);
}

} // namespace

} // namespace topoquiz
