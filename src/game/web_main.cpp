// The browser edition's entry: the page's device, then the whole program as in a
// terminal. Esc on the title ends the program; a page must never be left dead, so the
// title comes back, with what other tabs stored meanwhile.
#include "console/console.h"
#include "console/cp437.h"
#include "console/device.h"
#include "devices/web/score_store.h"
#include "devices/web/web_device.h"
#include "game/startup.h"
#include "highscores/file.h"
#include "learning/learning.h"

#include <cstdio>
#include <exception>

int main() {
    using namespace topoquiz;
    static WebDevice device;
    if (!device.open(DeviceStart{})) return 1;
    useDevice(device);
    for (bool first = true;; first = false) {
        resetProgram();
        // The page's one option: index.html?kaart (or ?map) plays on the map board.
        mapWanted = pageAsksForMap();
        // Each tab holds the folder in memory: a save merges into the stored one.
        guardSaves(holdScoreFolder, releaseScoreFolder);
        // Every wake-up and every changed canvas costs the browser work: the waits sleep
        // while nothing changes, and the twinkling frames move at the title's own pace of
        // two clock ticks, not 60 times a second.
        paceIdling(2 / ticksPerSecond, true);
        if (!first) readStoredScores();
        device.programStarts();
        try {
            runProgram();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "topoquiz: %s\n", escapeControls(error.what()).c_str());
            break;
        }
    }
    device.close();
    return 0;
}
