// The terminal's decisions, in plain C++ (no ncurses): where the screen stands in a
// window of a given size or that it does not fit, the request for room, the message of
// a window too small, what keys do meanwhile, and until when a wait sleeps. As the key
// decoder, it is handed sizes, keys and times; ncurses_device and its parts do the rest.
#pragma once

#include <string>
#include <vector>

namespace topoquiz {

// Where the 25x80 screen stands in a terminal window of height x width: centred, or
// not at all when the window is too small (the game then stands still).
struct TerminalFit {
    bool tooSmall = false;
    int rowOffset = 0;
    int columnOffset = 0;
    bool operator==(const TerminalFit&) const = default;
};
TerminalFit fitScreen(int height, int width);

// The xterm requests that ask a window of height x width for room for the screen and
// that give it its size back at the end; both empty when it has room.
struct RoomRequest {
    std::string ask;
    std::string giveBack;
};
RoomRequest roomRequest(int height, int width);

// The lines of the message a window too small shows, each at a row and column counted
// from 0 as ncurses counts, cut to the window's width.
struct MessageLine {
    int row = 0;
    int column = 0;
    std::string text;
};
std::vector<MessageLine> tooSmallMessage(int height, int width);

// What a key typed while the window is too small does: dropped, but Esc ends the game
// (the player's way out of a window that stays small).
enum class KeyWhileSmall { dropped, quits };
KeyWhileSmall keyWhileTooSmall(const std::string& key);

// How long a wait for input sleeps, in seconds: until the deadline (left seconds, or
// negative for none) or until a waiting Esc counts alone (escapeDeadline, negative for
// none), whichever is first; negative for no limit.
double waitSeconds(double left, double now, double escapeDeadline);

} // namespace topoquiz
