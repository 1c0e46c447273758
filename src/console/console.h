// Terminal services: text screen, keyboard, tones, tunes, pauses, the ticker, the
// random generator and number formatting. Plain procedures over the program-wide
// state below; everything counted from 1 (rows 1-25, columns 1-80). Texts are code
// page 437 bytes.
#pragma once

#include "console/device.h"

#include <string>
#include <string_view>

namespace topoquiz {

// Ticks of the PC system clock per second (one tick is about 54.9 ms).
constexpr double ticksPerSecond = 18.20648193359375;

// Keys as readKey returns them.
namespace keys {
inline const std::string escape = "\x1b";
inline const std::string enter = "\r";
inline const std::string backspace = "\b";
inline const std::string space = " ";
inline const std::string left = std::string("\0K", 2);
inline const std::string right = std::string("\0M", 2);
inline const std::string up = std::string("\0H", 2);
inline const std::string down = std::string("\0P", 2);
inline const std::string home = std::string("\0G", 2);
inline const std::string end = std::string("\0O", 2);
inline const std::string insert = std::string("\0R", 2);
inline const std::string del = std::string("\0S", 2);
inline const std::string pageUp = std::string("\0I", 2);
inline const std::string pageDown = std::string("\0Q", 2);
inline const std::string shiftTab = std::string("\0\x0f", 2);
inline const std::string f11 = std::string("\0\x85", 2);
inline const std::string f12 = std::string("\0\x86", 2);
// F1-F10 are character 0 and ";" to "D".
std::string functionKey(int number);
// A typed character code page 437 lacks: one key that no screen accepts.
inline const std::string unknown = std::string("\0\xff", 2);
} // namespace keys

// Screen.
void clearScreen();
void setColour(int foreground, int background);
void moveCursor(int row, int column, bool cursorVisible);
int cursorRow();
int cursorColumn();
void writeText(std::string_view text);
void endLine();
int charAt(int row, int column);
int attributeAt(int row, int column);
const ScreenModel& screenModel();
// The first byte of the monochrome adapter's text memory, which the display test reads:
// on a monochrome display it mirrors the character in row 1, column 1; otherwise it is 0.
int monochromeMemoryByte();

// Keyboard.
std::string readKey();
bool keyWaiting();
// How a wait with nothing typed sleeps between polls. By default it wakes at every
// frame of 1/60 s or clock tick. A device that pays for each wake-up (a browser page)
// asks to sleep while the screen stands still: frames of the given length only while
// the waiting loop changes the screen, else until the clock can change what it sees.
void paceIdling(double animationFrameSeconds, bool sleepWhileScreenStill);
void clearFunctionKeyTexts();

// Sound.
void beep(int frequencyHz, int durationTicks);
void playTune(std::string_view musicString);
int tonesWaiting(); // tones queued and not yet sounding

// Time.
void pause(double seconds);
double clockSeconds();
long clockTicks(); // whole ticks since the device's clock began
void startTicker(double intervalSeconds, void (*handler)());
void tickerOn();
void tickerOff();

// Random numbers.
void randomize(double seed);
double random();

// Numbers.
void formatNumber(std::string_view pattern, long value);
std::string numberText(long value);
void writeNumber(long value);

// Gives every piece of terminal state its start value (a new program, or a new test).
void resetTerminal();

} // namespace topoquiz
