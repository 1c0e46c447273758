/*
 * Turns the command line into the game's settings, or into printed text or an error with an exit
 * status. parseCommandLine only fills a CommandLine and touches no shared state; it stops at the
 * first error, or at the first option that asks for something to be printed. handleOptions then
 * acts on that result in a fixed order: errors, printing, the place list, the map check, and last
 * the shared settings. Its caller starts a game only on a negative status, so startTheGame has to
 * stay below zero, while 0, 1 and 2 end the program.
 */
#include "game/options.h"

#include "console/cp437.h"
#include "highscores/list_file.h"
#include "highscores/posixfile.h"
#include "highscores/results_file.h"
#include "learning/atlas_option.h"
#include "learning/learning.h"
#include "learning/toets.h"
#include "places/atlas.h"
#include "places/places.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef TOPOQUIZ_VERSION
#error "TOPOQUIZ_VERSION comes from the build (cmake/Packaging.cmake)"
#endif

namespace topoquiz {

namespace {

constexpr std::string_view hint = "Try 'topoquiz --help'.";

// The test's and the practice memory's switches, in Dutch and in English.
bool isLearningFlag(std::string_view name) {
    return name == "--toets" || name == "--test" || name == "--opnieuw" || name == "--fresh";
}

// Expects the name without its "=LIST" part; the parser cuts that off before asking.
bool isResultsOption(std::string_view name) {
    return name == "--resultaten" || name == "--results";
}

// Gives 0 for whatever is not a level, so 0 can also stand for "not given" in CommandLine. The
// match is on the exact text: "07", "+5", "11" and an empty string all give 0.
int levelOf(std::string_view digits) {
    if (digits == "10") return 10;
    if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9') return digits[0] - '0';
    return 0;
}

// Serves the wording of an error alone: "--mute=1" is told that --mute takes no argument,
// "--bogus=1" that it is unknown. The options that do accept "=" are absent because the parser has
// dealt with them by then. A new switch without a value needs its name here as well as its branch
// in parseCommandLine.
bool isKnownLongOption(std::string_view name) {
    return name == "--help" || name == "--version" || name == "--mute" || name == "--window" ||
           name == "--atlases" || name == "--practice" || name == "--oefenen" ||
           name == "--review" || name == "--kaart" || name == "--map" || isLearningFlag(name);
}

bool takesValue(std::string_view name) { return name == "--level" || name == "--atlas"; }

// Sets the option's value into line; false with line.error set when it is wrong.
bool setValue(CommandLine& line, std::string_view name, std::string_view value) {
    if (name == "--atlas") {
        // Reached by "--atlas=" and by an empty next argument; a missing argument is caught by the
        // parser.
        if (value.empty()) {
            line.error = "topoquiz: option '--atlas' needs a name or a file";
            return false;
        }
        line.atlas = value;
        return true;
    }
    // N, or N-M for a test of several levels.
    const auto dash = value.find('-');
    // Without a dash, substr(0, npos) is the whole value: "5" gives first 5 and last 0, "3-7"
    // gives 3 and 7.
    const int first = levelOf(value.substr(0, dash));
    const int last = dash == std::string_view::npos ? 0 : levelOf(value.substr(dash + 1));
    // One comparison refuses both a backward range and a broken end. "7-3" fails as 3 < 7; "3-"
    // and "3-5-7" fail because their second part reads as 0. "-3" has an empty first part and
    // fails on first == 0. "4-4" passes, and counts as a range.
    if (first == 0 || (dash != std::string_view::npos && last < first)) {
        line.error = "topoquiz: invalid level '" + std::string(value) + "' (1 to 10)";
        return false;
    }
    line.level = first;
    // Stored even when 0, so that in "--level 3-5 --level 4" the later option also clears the
    // earlier range.
    line.lastLevel = last;
    return true;
}

} // namespace

// Reads from left to right, and the order of the branches matters: the value options and the
// results option come before the general dash branch, which treats what is left as an error. An
// early return leaves the rest unread, so "--help --bogus" shows the help while "--bogus --help"
// is an error. It also skips the checks on combinations below the loop.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" each further argument falls through to the last branch and is refused, a
        // second "--" included.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            line.help = true;
            return line;
        } else if (!optionsEnded && argument == "--version") {
            line.version = true;
            return line;
        } else if (!optionsEnded && argument == "--atlases") {
            line.atlases = true;
            return line;
        } else if (!optionsEnded && argument == "--mute") {
            line.mute = true;
        } else if (!optionsEnded && argument == "--window") {
            line.window = true;
        } else if (!optionsEnded && (argument == "--practice" || argument == "--oefenen")) {
            line.practice = true;
        } else if (!optionsEnded && argument == "--review") {
            line.review = true;
        } else if (!optionsEnded && (argument == "--toets" || argument == "--test")) {
            line.test = true;
        } else if (!optionsEnded && (argument == "--opnieuw" || argument == "--fresh")) {
            line.fresh = true;
        } else if (!optionsEnded && isResultsOption(argument.substr(0, argument.find('=')))) {
            // An optional list name: after "=", or as the next argument.
            line.results = true;
            // A next argument that starts with a dash is not taken as the list's name: "--results
            // --mute" names no list. Such a name can still be given after "=".
            if (const auto equals = argument.find('='); equals != std::string_view::npos)
                line.resultsList = argument.substr(equals + 1);
            else if (i + 1 < argc && argv[i + 1][0] != '-')
                line.resultsList = argv[++i];
            return line;
        } else if (!optionsEnded && (argument == "--kaart" || argument == "--map")) {
            line.map = true;
        } else if (!optionsEnded && takesValue(argument)) {
            if (i + 1 >= argc) {
                line.error =
                    "topoquiz: option '" + std::string(argument) + "' requires an argument";
                return line;
            }
            // The next argument is taken as the value whatever it looks like, so "--atlas --mute"
            // looks for a list called "--mute".
            if (!setValue(line, argument, argv[++i])) return line;
        } else if (!optionsEnded && argument.starts_with("--") &&
                   takesValue(argument.substr(0, argument.find('=')))) {
            // Splits at the first "=", so a file name may hold more of them: "--atlas=a=b.txt"
            // gives "a=b.txt".
            const auto equals = argument.find('=');
            if (!setValue(line, argument.substr(0, equals), argument.substr(equals + 1)))
                return line;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" does not get here, since the branch asks for more than one character; it
            // ends as an unexpected argument.
            const auto equals = argument.find('=');
            if (argument.starts_with("--") && equals != std::string_view::npos &&
                isKnownLongOption(argument.substr(0, equals))) {
                line.error = "topoquiz: option '" + std::string(argument.substr(0, equals)) +
                             "' doesn't allow an argument";
            } else {
                line.error = "topoquiz: unrecognized option '" + std::string(argument) + "'";
            }
            return line;
        } else {
            // The game reads no files or names from the command line.
            line.error = "topoquiz: unexpected argument '" + std::string(argument) + "'";
            return line;
        }
    }
    // Checked after the loop because the options may come in any order: "--level 2-4 --toets" is
    // as good as the reverse. The chain reports one conflict at a time.
    if (line.lastLevel != 0 && !line.test)
        line.error = "topoquiz: a range of levels goes with --toets only";
    else if (line.fresh && !line.practice)
        line.error = "topoquiz: option '--opnieuw' goes with --practice";
    else if (line.fresh && line.test)
        line.error = "topoquiz: a test asks every place once: '--opnieuw' goes without --toets";
    return line;
}

namespace {

// The documents' folder beside the program: PREFIX/games/topoquiz has them in
// PREFIX/share/doc/topoquiz/, /usr for the package and PREFIX for `make install`. Run
// from its build directory, the program points at the repository's docs/.
std::string documentFolder() {
    // The error_code forms keep a failed lookup from throwing; help then falls back on "docs/".
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "docs/";
    const std::filesystem::path folder = program.parent_path().parent_path() / "share/doc/topoquiz";
    // The folder counts only if atlas.md is really in it, since the help text sends the reader to
    // that file. An error in the check also gives false, and so "docs/".
    if (!std::filesystem::is_regular_file(folder / "atlas.md", error)) return "docs/";
    return folder.string() + "/";
}

} // namespace

std::string versionLine() { return std::string("topoquiz ") + TOPOQUIZ_VERSION; }

// The folder in the last line is looked up at each call, so an installed program and one in its
// build directory can print different paths. A new option needs its line here besides its branch
// in parseCommandLine.
std::string usageText() {
    return "Usage: topoquiz [--mute] [--window] [--practice [--opnieuw]] [--review]\n"
           "                [--toets] [--level N|N-M] [--atlas NAME|FILE] [--kaart]\n"
           "       topoquiz --help | --version | --atlases | --resultaten [LIST]\n"
           "\n"
           "TOPO-QUIZ is a Dutch topography quiz for one or two players: it names a place in\n"
           "Europe, you press the letter of its country (of 26) within about 22 seconds. A\n"
           "right answer earns 10 points, ten a level; a wrong or late one is a fault, the\n"
           "third ends your game. It needs 80 columns by 25 rows, or a desktop.\n"
           "\n"
           "Options:\n"
           "  -h, --help         show this help and exit\n"
           "      --version      show the version and exit\n"
           "      --mute         play without sound (the game's pace stays the same)\n"
           "      --window       play in a window of its own (the default without a\n"
           "                     terminal); F11 or Alt+Enter: full screen\n"
           "      --practice     practise alone, no clock (also --oefenen): a fault ends\n"
           "                     nothing, the place comes back later; Esc shows the faults,\n"
           "                     asked first next time (--opnieuw, --fresh: forget them)\n"
           "      --review       show the places answered wrong or late after a game\n"
           "      --toets        a test (--test): each place once, graded; see --resultaten\n"
           "      --level N      start every player on level N (1 to 10; --toets: N-M)\n"
           "      --atlas NAME   play a built-in place list instead of the classic one\n"
           "      --atlas FILE   play your own place list (its format: atlas.md, below)\n"
           "      --atlases      list the built-in place lists and exit\n"
           "      --kaart        play on the list's map (also --map; ? shows the names)\n"
           "\n"
           "Keys:\n"
           "  title screen         space: play       Esc: quit the program\n"
           "  instructions?        J: yes  N: no     Esc: back to the title screen\n"
           "  instructions page    space: go on      Esc: back to the title screen\n"
           "  number of players    1 or 2            Esc: back to the title screen\n"
           "  whose turn           space: go on      Esc: give up the game\n"
           "  question             A-Z: the country  Esc: give up the game\n"
           "  high-score name      type it, edit with Left, Right, Home, End, Insert,\n"
           "                       Delete, Backspace; Enter: done  Esc: leave it blank\n"
           "  high scores          space or Esc: back to the title screen\n"
           "\n"
           "The ten best scores are kept in the file TOPOQUIZ.HS in the current directory;\n"
           "another place list keeps its own (atlas.md says which).\n"
           "More in the manual, man 6 topoquiz, and in " +
           documentFolder() + "\n";
}

namespace {

// What only prints goes to standard output; when that cannot be written (a full disk, a
// closed pipe) the status says so, with one line on stderr.
int printed(std::ostream& out, std::ostream& err, const std::string& text) {
    // Streams do not clear errno, so without this an older, unrelated error could be given as the
    // reason.
    errno = 0;
    out << text;
    // Without the flush the text could still sit in a buffer, and a full disk would show only
    // after the status was decided.
    out.flush();
    if (out) return 0;
    // Saved before anything goes to err, as that writing may change errno itself. It can still be
    // 0, and then the message gives no reason.
    const int error = errno;
    err << "topoquiz: cannot write to standard output";
    if (error != 0) err << ": " << std::strerror(error);
    err << '\n';
    return 1;
}

// The chosen list's text: a built-in list's needs no file. Empty with problem set when
// the file cannot be read.
std::string listText(const std::string& nameOrFile, std::string& problem) {
    // Built-in names come first: a file with the same name is reached only by another spelling of
    // its path, such as "./NAME". The problem is left as the caller passed it, which is empty.
    if (findBuiltInAtlas(nameOrFile) != nullptr) return "";
    NamedFile file = readNamedFile(nameOrFile.c_str(), largestListFile);
    problem = file.problem;
    if (file.osError == ENOENT) problem += " (topoquiz --atlases lists the built-in ones)";
    // A member of a local is not moved by itself on return; std::move saves copying the whole
    // list.
    return std::move(file.text);
}

} // namespace

int handleOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                  bool& mute, bool& window) {
    const CommandLine line = parseCommandLine(argc, argv);
    // A message may quote what was typed: its control characters are shown, not sent.
    if (!line.error.empty()) {
        err << escapeControls(line.error) << '\n' << hint << '\n';
        // Status 2 stands for a command line or place list that cannot be used, 1 for results that
        // cannot be read or output that cannot be written.
        return 2;
    }
    if (line.help) return printed(out, err, usageText());
    if (line.version) return printed(out, err, versionLine() + "\n");
    if (line.atlases) return printed(out, err, builtInAtlasList());
    if (line.results) {
        std::string table;
        // The result is 0 or an errno value. ENOENT gets its own wording, because it just means
        // that no test has been stored here yet.
        if (const int error = readResults(line.resultsList, table)) {
            err << "topoquiz: " << resultsFileName << ": "
                << (error == ENOENT ? "no test results in this directory yet"
                                    : std::strerror(error))
                << '\n';
            return 1;
        }
        return printed(out, err, table);
    }
    // The list is read now, before anything is shown: a faulty one starts no game.
    if (!line.atlas.empty()) {
        std::string problem;
        const std::string text = listText(line.atlas, problem);
        if (!problem.empty()) {
            err << "topoquiz: atlas '" << escapeControls(line.atlas)
                << "': cannot be read: " << problem << '\n';
            return 2;
        }
        const std::vector<std::string> faults = chooseAtlasOption(line.atlas, text);
        // All faults are printed before giving up, so the list's maker can mend them in one go.
        for (const std::string& fault : faults) err << escapeControls(fault) << '\n';
        if (!faults.empty()) return 2;
        // Comes after the list has been accepted. The practice memory's file name is derived from
        // the name set here, so it changes along with it.
        useHighScoreFile(highScoreFileOf(line.atlas));
    }
    // Has to follow the choice above, because it looks at the chosen list; without --atlas that is
    // the one already in place.
    if (line.map && chosenAtlas().mapName.empty()) {
        err << "topoquiz: the place list has no map (a 'kaart:' line names one)\n";
        return 2;
    }
    // No check follows from here on, so a refused command line leaves these settings as they were.
    mapWanted = line.map;
    practiceMode = line.practice;
    freshPractice = line.fresh;
    testMode = line.test;
    // A test without --level asks the whole list; with --level N, level N alone.
    testLastLevel = static_cast<short>(line.lastLevel != 0 ? line.lastLevel
                                       : line.level != 0   ? line.level
                                                           : levelCount);
    testListName = listNameOf(line.atlas);
    reviewWanted = line.review;
    // A range is split over two settings: "--toets --level 2-5" starts at 2 here and has 5 in
    // testLastLevel. Without --level the start level keeps its value.
    if (line.level != 0) startLevel = static_cast<short>(line.level);
    // Both are written on this path alone, so the caller has to give them a value beforehand.
    mute = line.mute;
    window = line.window;
    return startTheGame;
}

} // namespace topoquiz
