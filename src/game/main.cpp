// TOPO-QUIZ: the program's entry. It plays in a terminal, or in a window of its own
// (--window, or started without a terminal where there is a display); game/options.cpp
// reads the options, --help lists them.
#include "devices/terminal/ncurses_device.h"
#include "devices/window/window_device.h"
#include "game/options.h"
#include "game/startup.h"
#include "terminal/device.h"
#include "ui/icon.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    using namespace topoquiz;
    bool mute = false;
    bool window = false;
    int status = handleOptions(argc, argv, std::cout, std::cerr, mute, window);
    if (status >= 0) return status;
    static WindowDevice windowDevice;
    static NcursesDevice terminalDevice;
    DeviceStart start;
    start.sound = !mute;
    start.icon = iconPixels();
    if (window) return runOnDevice(windowDevice, start);
    bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    if (terminal) return runOnDevice(terminalDevice, start);
    // Without a terminal the window is tried quietly: where it cannot be had either, the
    // one thing to say is that a terminal is needed.
    start.sayWhy = false;
    if (displayNamed() && windowDevice.open(start)) return runOnDevice(windowDevice, start);
    std::fputs("topoquiz: dit spel heeft een terminal nodig (this game needs a terminal)\n",
               stderr);
    return 1;
}
