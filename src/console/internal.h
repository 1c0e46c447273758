// Shared inside the console services: polling points and timed waits.
#pragma once

#include "console/device.h"

namespace topoquiz::internal {

// A polling point: time moves on, due ticker runs are made, typed keys come in.
void pollingPoint();

// Waits on the game's clock, polling all the while, until the moment has come.
void waitForMoment(double moment);

void resetScreen();
void resetSound();
void resetRandom();

} // namespace topoquiz::internal
