/*
 * Plays a whole game from the simulated device's idle hook: whenever the device idles, the screen
 * is reduced to a short label, a label that differs from the last one is logged, and a key may be
 * pressed to suit it. The Script holds both the plan and the progress, so the object that decides
 * the next key also answers later what was seen. The hook has to be set before the game starts to
 * wait, and a question's clock tick has to be logged before its answer is scheduled.
 */
#include "game/script.h"

#include "console/console.h"
#include "sim/fixture.h"
#include "state/place_choice.h"
#include "state/state.h"
#include "support/clock.h"
#include "support/screens.h"

#include <sstream>

namespace topoquiz {

namespace {

// Runs of spaces become one, and the ends are trimmed.
std::string squeezed(const std::string& text) {
    std::istringstream words(text);
    std::string word, out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// Cuts only the ends, so the inner spaces of a message such as "F O U T" stay. Spaces alone give
// an empty string, which screenLabel takes as no message.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A serves as the wrong letter unless it is the right one; then B does.
std::string wrongLetter() { return rightLetter == 'A' ? "B" : "A"; }

void answer(SimDevice& sim, Script& script, char plan) {
    const std::string right(1, rightLetter);
    // Seconds from now until the clock stands 400 ticks past the start of the question, which is
    // the 200th ticker run at two ticks a run. A question begun at tick 1000 expires at tick 1400,
    // and plan 's' aims at tick 1399.
    const double expiring = ticksToSeconds(script.questionTicks.back() + 400) - sim.time;
    switch (plan) {
    case 'R':
        sim.press(right);
        break;
    case 'W':
        sim.press(wrongLetter());
        break;
    case 'L':
        break;
    case 'E':
        sim.press(keys::escape);
        break;
    case 'r':
        sim.press(right, expiring);
        break;
    case 'e':
        sim.press(keys::escape, expiring);
        break;
    case 's':
        sim.press(right, expiring - ticksToSeconds(1));
        break;
    case 'D':
        sim.press(right, script.longWait);
        break;
    default:
        ADD_FAILURE() << "unknown answer plan " << plan;
    }
}

void act(SimDevice& sim, Script& script) {
    const std::string label = screenLabel();
    // A screen that returns after another one counts as a change, so board, message, board gives
    // three entries.
    const bool changed = script.screens.empty() || script.screens.back().label != label;
    if (changed) script.screens.push_back({sim.time, label});

    // A waiting screen gets its key when it shows, and again if it still stands a while
    // later (a key that came while the screen was throwing old keys away).
    const bool again = !changed && sim.time - script.lastPress > 1.5;
    // There is no return here: the screen's regular key can still follow in the same call.
    if (!script.keyOn.empty() && label == script.keyOn && !script.keyOnPressed) {
        script.keyOnPressed = true;
        sim.press(script.keyOnKey);
    }
    if (!script.escOn.empty() && label == script.escOn && (!script.escPressed || again)) {
        script.escPressed = true;
        sim.press(keys::escape);
        script.lastPress = sim.time;
        return;
    }
    if ((label.starts_with("announce") || label == "high scores" || label == "review") &&
        (changed || again)) {
        sim.press(keys::space);
        script.lastPress = sim.time;
        return;
    }
    const bool menuScreen =
        label == "title" || label == "instructions" || label == "rules" || label == "menu";
    if (menuScreen && (changed || again)) {
        // Counts screens, not presses, so a repeated press sends the same key: with "JN1" the
        // second menu screen gets N both times.
        if (changed) ++script.menuKeysUsed;
        if (script.menuKeysUsed <= script.menuKeys.size()) {
            sim.press(std::string(1, script.menuKeys[script.menuKeysUsed - 1]));
        } else {
            sim.press(keys::escape); // nothing more planned: leave the program
        }
        script.lastPress = sim.time;
        return;
    }

    // The hook can run many times during one question, so a question is new only when its place
    // differs from the last one logged. That also stops a board that returns after a message from
    // being answered twice.
    if (label.starts_with("board") && screenKind() == ScreenKind::question &&
        (script.places.empty() || script.places.back() != recentPlaces[20])) {
        script.places.push_back(recentPlaces[20]);
        script.questionTicks.push_back(clockTicks());
        script.questionTimes.push_back(sim.time);
        const std::size_t asked = script.places.size();
        if (asked > script.answers.size()) {
            script.ranOut = true;
            sim.press(keys::escape);
            return;
        }
        answer(sim, script, script.answers[asked - 1]);
        if (static_cast<std::size_t>(script.escQuestion) == asked)
            sim.press(keys::escape, script.escDelay);
    }
}

} // namespace

std::string screenLabel() {
    switch (screenKind()) {
    case ScreenKind::title:
        return "title";
    case ScreenKind::instructions:
        return "instructions";
    case ScreenKind::rules:
        return "rules";
    case ScreenKind::menu:
        return "menu";
    case ScreenKind::announce:
        return "announce " + squeezed(screenText(14, 36, 44)) + " " +
               squeezed(screenText(16, 36, 44));
    case ScreenKind::gameOver:
        return "game over " + squeezed(screenText(14, 30, 38));
    case ScreenKind::review:
        return "review";
    case ScreenKind::nameEntry:
    case ScreenKind::highScoreWait:
    case ScreenKind::highScores:
        return "high scores";
    case ScreenKind::question:
    case ScreenKind::board: {
        // The message row is read first: while a message stands the label does not begin with
        // "board", and act starts no answer.
        const std::string message = trimmed(screenText(18, 1, 32));
        if (!message.empty()) return "message " + message;
        return "board " + squeezed(screenText(22, 5, 13)) + " " + squeezed(screenText(22, 68, 77));
    }
    case ScreenKind::end:
        return "end";
    case ScreenKind::other:
        break;
    }
    return "other";
}

void follow(SimDevice& sim, Script& script) {
    // The hook keeps a reference, so the script must outlive it.
    sim.onIdle = [&script](SimDevice& device) { act(device, script); };
}

std::vector<std::string> labelsSeen(const Script& script,
                                    std::initializer_list<std::string> prefixes) {
    std::vector<std::string> labels;
    for (const SeenScreen& seen : script.screens) {
        bool wanted = prefixes.size() == 0;
        for (const std::string& prefix : prefixes)
            wanted = wanted || seen.label.starts_with(prefix);
        if (wanted) labels.push_back(seen.label);
    }
    return labels;
}

double firstSeen(const Script& script, const std::string& label) {
    for (const SeenScreen& seen : script.screens)
        if (seen.label == label) return seen.time;
    return -1;
}

} // namespace topoquiz
