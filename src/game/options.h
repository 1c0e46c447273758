// The command line: a few options every terminal user expects. Without any, the game
// starts with sound, in the terminal it was started from (without one, in a window where
// there is a display).
#pragma once

#include <ostream>
#include <string>

namespace topoquiz {

struct CommandLine {
    bool help = false;       // print the usage and stop
    bool version = false;    // print the version and stop
    bool mute = false;       // play without sound; every timing stays the same
    bool window = false;     // play in a window of the game's own, not in the terminal
    bool atlases = false;    // list the built-in place lists and stop
    bool practice = false;   // --practice, --oefenen: practise without the clock
    bool review = false;     // show the faults after a game
    bool map = false;        // --kaart, --map: the question board is the list's map
    int level = 0;           // the level to start on, 1-10; 0 when not given
    int lastLevel = 0;       // --level N-M: M, for the test; 0 when not given
    bool test = false;       // --toets, --test: every place once, a grade at the end
    bool fresh = false;      // --opnieuw, --fresh: the practice forgets the last one's faults
    bool results = false;    // --resultaten, --results: print the test results and stop
    std::string resultsList; // only this list's results; empty for all
    std::string atlas;       // a built-in list's name or a file; empty for the classic list
    std::string error;       // one line for stderr when the arguments are wrong; else empty
};

// Reads argv[1] to argv[argc - 1] in order. The first of --help, --version, --atlases,
// --resultaten or a mistake decides what happens; the other options before or after it only set
// what they set. --level and --atlas take the next argument, or one after "=".
CommandLine parseCommandLine(int argc, const char* const* argv);

// "topoquiz 1.0.0", the project's version as the build gives it.
std::string versionLine();

// The --help text, English, lines of at most 80 columns.
std::string usageText();

// What handleOptions returns when the game is to start: no exit status.
constexpr int startTheGame = -1;

// Parses the command line and prints what it asks for. Returns startTheGame when the game
// is to start (mute then tells whether to open the sound device, window whether to open a
// window), or the exit status: 0 after --help, --version or --atlases, 1 when out
// cannot be written, 2 after a mistake, also in the place list --atlas names, whose
// faults go to err (the first of them, and how many more). A game to start has its
// settings and its place list chosen.
int handleOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                  bool& mute, bool& window);

} // namespace topoquiz
