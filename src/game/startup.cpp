#include "game/startup.h"

#include "game/mainloop.h"
#include "highscores/file.h"
#include "highscores/list_file.h"
#include "learning/learning.h"
#include "places/places.h"
#include "state/state.h"
#include "terminal/device.h"
#include "terminal/terminal.h"
#include "ui/text.h"

#include <cstdio>
#include <exception>

namespace topoquiz {

void setUpScreen() {
    // The text mode and the missing function-key line are the device's business.
    setColour(0, 0);
    clearScreen();
    clearFunctionKeyTexts();
    while (!readKey().empty()) {
    }

    // An "H" in black on black: on a monochrome adapter its memory shows the same code.
    moveCursor(1, 1, false);
    writeText("H");
    endLine();
    if (monochromeMemoryByte() == charAt(1, 1))
        displayKind = DisplayKind::monochrome;
    else
        displayKind = DisplayKind::colour;

    setColour(7, 0);
    clearScreen();
}

void initialiseProgram() {
    installFileErrorTrap();
    randomize(clockSeconds());
    highScoreFileFailed = false;
    storeCountryNames();
    loadHighScores();
    exitRequested = false;
}

// Drawn over whatever start-up left: a failure message of the high-score file stays
// readable below it, and the title takes that message's colours.
void loadPlaceTable() {
    for (int k = 1; k <= 5; ++k) {
        moveCursor(9 + k, 1, false);
        writeText(titleBlockRows[k]);
    }
    setColour(31, 0);
    moveCursor(16, 32, false);
    writeText("Even geduld......");
    loadPlaces();
    // Loading takes no time worth mentioning on this machine; the screen stands for a
    // moment so that it is seen at all.
    pause(loadingScreenSeconds);
}

void runProgram() {
    setUpScreen();
    initialiseProgram();
    loadPlaceTable();
    mainLoop();
}

int runOnDevice(RealDevice& device, const DeviceStart& start) {
    if (!device.open(start)) return 1;
    useDevice(device);
    try {
        runProgram();
    } catch (const std::exception& error) {
        device.close();
        std::fprintf(stderr, "topoquiz: %s\n", error.what());
        return 1;
    }
    device.close(&screenModel());
    return 0;
}

void resetProgram() {
    resetTerminal();
    resetPlaces();
    resetState();
    resetHighScores();
    useHighScoreFile("TOPOQUIZ.HS");
    resetLearning();
}

} // namespace topoquiz
