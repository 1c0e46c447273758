// The whole program on the simulated device, hammered by a seeded stream of random keys
// of every kind, with the game's invariants checked whenever it waits.
//
//   TOPOQUIZ_SOAK_KEYS  how many keys to send (default 100000)
//   TOPOQUIZ_SOAK_SEED  the seed of the key stream (default 1); a failure prints it
#include "sim/fixture.h"

#include "console/console.h"
#include "console/cp437.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "places/places.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "support/screens.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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
    HighScoreEntry savedTable[highScoreCount + 1]; // what the file held at the last save
    bool tableToCompare = true; // a program just started: its table must be the file's

    // Some coverage, for the closing line.
    int questions = 0, highestLevel = 0, namesTyped = 0, timeOuts = 0, monochromeRuns = 0;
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
         << " s)";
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
        run.savedTable[n] = {record.substr(0, nameBytes), score};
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
void checkPlaceChoice(SoakRun& run) {
    if (std::equal(recentPlaces + 1, recentPlaces + 21, run.lastPlaces + 1)) return;
    if (!placesZero()) {
        check(run, std::equal(recentPlaces + 1, recentPlaces + 20, run.lastPlaces + 2),
              [&] { return std::string("the recent places changed other than by one new place"); });
        const int place = recentPlaces[20];
        check(run, std::find(run.lastPlaces + 1, run.lastPlaces + 21, place) == run.lastPlaces + 21,
              [&] {
                  return std::string("place " + std::to_string(place) +
                                     " was asked while among the last 20");
              });
        const int level = players[currentPlayer].level;
        int first = 1, last = placeCount;
        if (level <= levelCount) {
            first = levelStart(level) + 1;
            last = levelStart(level) + placesPerLevel[level];
        }
        check(run, place >= first && place <= last, [&] {
            return std::string("place " + std::to_string(place) + " is not of level " +
                               std::to_string(level));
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
        // The menu comes before every game, and the next game starts from nothing.
        run.lowestScore[p] = run.screen == ScreenKind::menu ? 0 : player.score;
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
        if (timeLeft >= 0 && run.questionTimed)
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

void onIdle(SoakRun& run) {
    const ScreenKind before = run.screen;
    run.screen = screenKind();
    if (run.screen != ScreenKind::title) run.escOnTitle = false;
    if (before == ScreenKind::question && run.screen != ScreenKind::question && timeLeft < 0)
        ++run.timeOuts;
    if (run.screen == ScreenKind::nameEntry && before != ScreenKind::nameEntry) ++run.namesTyped;
    if (run.screen == ScreenKind::menu && before != ScreenKind::menu) run.expert = chance(run, 20);

    checkScreenBounds(run);
    if (run.sim->monochromeDisplay && (run.screen != before || ++run.idles % 32 == 0))
        checkMonochromeColours(run);
    checkPlaceChoice(run);
    checkGameState(run);

    if (run.screen == ScreenKind::title && run.tableToCompare) {
        run.tableToCompare = false;
        for (int n = 1; n <= highScoreCount; ++n)
            check(run, encoded(highScoreTable[n]) == encoded(run.savedTable[n]), [&] {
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

// A program that has ended starts afresh, as a new process would, with the file it left.
void restartProgram() { resetProgram(); }

class SoakTest : public SimTest {};

TEST_F(SoakTest, RandomKeysOfEveryKindKeepEveryInvariant) {
    SoakRun run;
    run.seed = static_cast<std::uint64_t>(environmentNumber("TOPOQUIZ_SOAK_SEED", 1));
    run.keyTarget = environmentNumber("TOPOQUIZ_SOAK_KEYS", 100000);
    run.random.seed(run.seed);
    run.sim = &sim;
    sim.watchdog = 1e12;
    // A table never saved reads as empty names of zero bytes.
    for (int n = 1; n <= highScoreCount; ++n) run.savedTable[n] = {std::string(nameBytes, '\0'), 0};
    sim.onIdle = [&run](SimDevice&) { onIdle(run); };
    RecordProperty("seed", std::to_string(run.seed));

    try {
        while (run.keysSent < run.keyTarget) {
            restartProgram();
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
              << run.programEnds << " program runs (" << run.monochromeRuns << " monochrome), "
              << run.questions << " questions (" << run.timeOuts << " timed out), highest level "
              << run.highestLevel << ", " << run.namesTyped << " names typed, " << run.savesChecked
              << " saves checked, " << sim.time / 3600 << " virtual hours\n";
    EXPECT_GE(run.keysSent, run.keyTarget);
    EXPECT_GT(run.savesChecked, 0);
}

} // namespace

} // namespace topoquiz
