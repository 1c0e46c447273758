/*
 * Works out sizes, messages and waiting times for the terminal device from plain numbers, without
 * touching the terminal itself. The device measures the window, passes the figures in and acts on
 * the result.
 */
#include "devices/terminal/terminal_core.h"

#include "console/console.h"
#include "console/device.h"

#include <algorithm>
#include <cstdio>

namespace topoquiz {

TerminalFit fitScreen(int height, int width) {
    TerminalFit fit;
    fit.tooSmall = height < screenRows || width < screenColumns;
    if (fit.tooSmall) return fit;
    // Halves round down: a window of 30 x 101 gives offsets 2 and 10, and the odd row and column
    // are left below and to the right.
    fit.rowOffset = (height - screenRows) / 2;
    fit.columnOffset = (width - screenColumns) / 2;
    return fit;
}

RoomRequest roomRequest(int height, int width) {
    RoomRequest request;
    // An empty ask means there is nothing to request; a size of zero counts as unknown.
    if (height <= 0 || width <= 0 || (height >= screenRows && width >= screenColumns)) {
        return request;
    }
    char text[32];
    // Only the short side grows: 20 x 100 asks for 25 x 100 and gives back 20 x 100.
    std::snprintf(text, sizeof text, "\x1b[8;%d;%dt", std::max(height, screenRows),
                  std::max(width, screenColumns));
    request.ask = text;
    std::snprintf(text, sizeof text, "\x1b[8;%d;%dt", height, width);
    request.giveBack = text;
    return request;
}

std::vector<MessageLine> tooSmallMessage(int height, int width) {
    char size[64];
    std::snprintf(size, sizeof size, "(%dx%d, minstens/at least 80x25)", width, height);
    const std::string texts[] = {"Maak het venster groter.", "Please make the window larger.", size,
                                 "Sleep aan de rand / drag its edge (xterm: allowWindowOps)",
                                 "Esc = stoppen / Esc to quit"};
    // Must equal the number of texts above. With fewer rows than this the last lines are left out.
    const int count = 5;
    std::vector<MessageLine> lines;
    int top = height > count ? (height - count) / 2 : 0;
    for (int i = 0; i < count && top + i < height; i++) {
        int length = static_cast<int>(texts[i].size());
        MessageLine line;
        line.row = top + i;
        line.column = width > length ? (width - length) / 2 : 0;
        // A text wider than the window starts at column 0 and is cut to the width.
        line.text = texts[i].substr(0, static_cast<std::size_t>(std::max(width - line.column, 0)));
        lines.push_back(line);
    }
    return lines;
}

KeyWhileSmall keyWhileTooSmall(const std::string& key) {
    return key == keys::escape ? KeyWhileSmall::quits : KeyWhileSmall::dropped;
}

// A negative left means no limit and a negative escapeDeadline no waiting Esc. With left -1, now
// 10 and a deadline of 10.025 the wait is 0.025; a deadline already past gives 0.
double waitSeconds(double left, double now, double escapeDeadline) {
    if (escapeDeadline < 0) return left;
    double untilEscape = std::max(0.0, escapeDeadline - now);
    return left < 0 ? untilEscape : std::min(left, untilEscape);
}

} // namespace topoquiz
