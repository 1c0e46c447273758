// The start-up steps before the main loop, and the one reset of all program-wide state.
#pragma once

namespace topoquiz {

void setUpScreen();
void initialiseProgram();
void loadPlaceTable();
// How long the loading screen stands once the places are in.
constexpr double loadingScreenSeconds = 0.5;

// The whole program after the device is in place: start-up, main loop, program end.
void runProgram();

class RealDevice;
struct DeviceStart;
// The program on a device the program starts: opened, run, closed with the last screen.
// The exit status: 1 when the device could not be had or the program failed (the reason
// on stderr).
int runOnDevice(RealDevice& device, const DeviceStart& start);

// Every piece of program-wide state to its start value, as a new test needs it: the
// terminal services, the places (the classic list chosen again), the flags, settings
// and game state, the high scores with the file name back to TOPOQUIZ.HS, and the
// learning state (practice and review off, start level 1, no faults made).
void resetProgram();

} // namespace topoquiz
