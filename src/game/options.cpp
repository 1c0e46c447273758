#include "game/options.h"

#include "highscores/list_file.h"
#include "learning/atlas_option.h"
#include "learning/learning.h"

#include <string_view>
#include <vector>

#ifndef TOPOQUIZ_VERSION
#error "TOPOQUIZ_VERSION comes from the build (cmake/Packaging.cmake)"
#endif

namespace topoquiz {

namespace {

constexpr std::string_view hint = "Try 'topoquiz --help'.";

bool isKnownLongOption(std::string_view name) {
    return name == "--help" || name == "--version" || name == "--mute" || name == "--window" ||
           name == "--atlases" || name == "--practice" || name == "--oefenen" || name == "--review";
}

bool takesValue(std::string_view name) { return name == "--level" || name == "--atlas"; }

// Sets the option's value into line; false with line.error set when it is wrong.
bool setValue(CommandLine& line, std::string_view name, std::string_view value) {
    if (name == "--atlas") {
        if (value.empty()) {
            line.error = "topoquiz: option '--atlas' needs a name or a file";
            return false;
        }
        line.atlas = value;
        return true;
    }
    if (value == "10") {
        line.level = 10;
    } else if (value.size() == 1 && value[0] >= '1' && value[0] <= '9') {
        line.level = value[0] - '0';
    } else {
        line.error = "topoquiz: invalid level '" + std::string(value) + "' (1 to 10)";
        return false;
    }
    return true;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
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
        } else if (!optionsEnded && takesValue(argument)) {
            if (i + 1 >= argc) {
                line.error =
                    "topoquiz: option '" + std::string(argument) + "' requires an argument";
                return line;
            }
            if (!setValue(line, argument, argv[++i])) return line;
        } else if (!optionsEnded && argument.starts_with("--") &&
                   takesValue(argument.substr(0, argument.find('=')))) {
            const auto equals = argument.find('=');
            if (!setValue(line, argument.substr(0, equals), argument.substr(equals + 1)))
                return line;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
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
    return line;
}

std::string versionLine() { return std::string("topoquiz ") + TOPOQUIZ_VERSION; }

std::string usageText() {
    return "Usage: topoquiz [--mute] [--window] [--practice] [--review] [--level N]\n"
           "                [--atlas NAME|FILE]\n"
           "       topoquiz --help | --version | --atlases\n"
           "\n"
           "TOPO-QUIZ is a topography quiz in Dutch for one or two players. The game names\n"
           "a place in Europe; press the letter of its country, one of the 26 on the screen,\n"
           "within about 22 seconds. A right answer earns 10 points, ten of them complete a\n"
           "level; a wrong or late answer is a fault, and the third fault ends your game.\n"
           "It needs a terminal of at least 80 columns by 25 rows, or a desktop for its own\n"
           "window.\n"
           "\n"
           "Options:\n"
           "  -h, --help         show this help and exit\n"
           "      --version      show the version and exit\n"
           "      --mute         play without sound (the game's pace stays the same)\n"
           "      --window       play in a window of its own (the default without a\n"
           "                     terminal); F11 or Alt+Enter: full screen\n"
           "      --practice     practise alone without the clock (also --oefenen): a fault\n"
           "                     ends nothing, the place comes back a few questions later,\n"
           "                     Esc ends the practice and shows the faults\n"
           "      --review       show the places answered wrong or late after a game\n"
           "      --level N      start every player on level N (1 to 10)\n"
           "      --atlas NAME   play a built-in place list instead of the classic one\n"
           "      --atlas FILE   play your own place list (its format: docs/atlas.md)\n"
           "      --atlases      list the built-in place lists and exit\n"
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
           "another place list keeps its own, TOPOQUIZ-NAME.HS.\n"
           "More in the manual: man 6 topoquiz\n";
}

int handleOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                  bool& mute, bool& window) {
    const CommandLine line = parseCommandLine(argc, argv);
    if (!line.error.empty()) {
        err << line.error << '\n' << hint << '\n';
        return 2;
    }
    if (line.help) {
        out << usageText();
        return 0;
    }
    if (line.version) {
        out << versionLine() << '\n';
        return 0;
    }
    if (line.atlases) {
        out << builtInAtlasList();
        return 0;
    }
    // The list is read now, before anything is shown: a faulty one starts no game.
    if (!line.atlas.empty()) {
        const std::vector<std::string> faults = chooseAtlasOption(line.atlas);
        for (const std::string& fault : faults) err << fault << '\n';
        if (!faults.empty()) return 2;
        useHighScoreFile(highScoreFileOf(line.atlas));
    }
    practiceMode = line.practice;
    reviewWanted = line.review;
    if (line.level != 0) startLevel = static_cast<short>(line.level);
    mute = line.mute;
    window = line.window;
    return startTheGame;
}

} // namespace topoquiz
