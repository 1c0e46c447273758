// A scripted player for whole games on the simulated device: whenever the game waits
// it looks at the screen, notes which screen stands, and presses keys as planned.
#pragma once

#include "sim/sim_device.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace topoquiz {

struct SeenScreen {
    double time;
    std::string label;
};

struct Script {
    // One letter per question, in the order asked:
    //   R the right letter, W a wrong letter, L no key (late), E Esc,
    //   r the right letter and e Esc, both arriving with the 200th ticker run,
    //   s the right letter one clock tick before that run,
    //   D the right letter after longWait seconds.
    std::string answers;
    double longWait = 1800;
    // Keys for the screens before a game, one per screen shown: the title, the
    // instructions question, the player-count menu (and the rules page after "J").
    std::string menuKeys;
    // Esc is pressed the first time a screen with this label shows.
    std::string escOn;
    // This key is pressed (once) the first time a screen with label keyOn shows.
    std::string keyOn, keyOnKey;
    // Esc this many seconds after the answer of question escQuestion (1-based; 0: never).
    int escQuestion = 0;
    double escDelay = 0;

    // What the player saw.
    std::vector<SeenScreen> screens;   // every change of screen, with its time
    std::vector<int> places;           // the place of every question
    std::vector<long> questionTicks;   // the clock tick at which each question began waiting
    std::vector<double> questionTimes; // and the time
    bool ranOut = false;               // more questions came than answers were planned
    std::size_t menuKeysUsed = 0;
    bool escPressed = false, keyOnPressed = false;
    double lastPress = -1;
};

// A short name for what the screen shows: "announce SPELER 1 NIVEAU 1", "board Speler 1
// Fouten: 0", "message F O U T", "game over SPELER 1", "title", "instructions",
// "rules", "menu", "high scores", "review" (the faults), "end" (a blank screen) or
// "other".
std::string screenLabel();

// Lets the script play on the simulated device from now on.
void follow(SimDevice& sim, Script& script);

// The labels of the screens seen, in order; only those that start with one of the
// prefixes, when there are any.
std::vector<std::string> labelsSeen(const Script& script,
                                    std::initializer_list<std::string> prefixes = {});

// The time at which a screen with this label first showed, or -1.
double firstSeen(const Script& script, const std::string& label);

} // namespace topoquiz
