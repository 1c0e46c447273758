/*
 * Hands each score-folder call to the page's script, suspending the C++ caller where the script
 * must be awaited.
 */
#include "devices/web/score_store.h"

#include <emscripten.h>

namespace topoquiz {

namespace {

EM_ASYNC_JS(void, pageHoldScores, (), { await topoquizPage.holdScores(); });

// Not async: nothing is awaited, so the caller runs on without being suspended.
EM_JS(void, pageReleaseScores, (), { topoquizPage.releaseScores(); });

EM_ASYNC_JS(void, pageReadScoresAgain, (), { await topoquizPage.readScoresAgain(); });

} // namespace

void holdScoreFolder() { pageHoldScores(); }

void releaseScoreFolder() { pageReleaseScores(); }

void readStoredScores() { pageReadScoresAgain(); }

} // namespace topoquiz
