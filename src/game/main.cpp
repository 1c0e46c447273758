// TOPO-QUIZ: the program's entry. It plays in a terminal, or in a window of its own
// (--window, or started without a terminal where there is a display); game/options.cpp
// reads the options, --help lists them.
#include "devices/terminal/ncurses_device.h"
#include "devices/window/window_device.h"
#include "game/options.h"
#include "game/startup.h"
#include "terminal/cp437.h"
#include "terminal/device.h"
#include "terminal/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <type_traits>
#include <unistd.h>

namespace {

bool displayThere() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

template <typename RealDevice> int play(RealDevice& device, bool mute) {
    using namespace topoquiz;
    if (!device.open(!mute)) return 1;
    useDevice(device);
    try {
        runProgram();
    } catch (const std::exception& error) {
        device.close();
        std::fprintf(stderr, "topoquiz: %s\n", escapeControls(error.what()).c_str());
        return 1;
    }
    // A terminal without an alternate screen keeps what the game showed last.
    if constexpr (std::is_same_v<RealDevice, NcursesDevice>) {
        device.close(&screenModel());
    } else {
        device.close();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace topoquiz;
    bool mute = false;
    bool window = false;
    int status = handleOptions(argc, argv, std::cout, std::cerr, mute, window);
    if (status >= 0) return status;
    bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    if (window || (!terminal && displayThere())) {
        static WindowDevice device;
        return play(device, mute);
    }
    if (!terminal) {
        std::fputs("topoquiz: dit spel heeft een terminal nodig (this game needs a terminal)\n",
                   stderr);
        return 1;
    }
    static NcursesDevice device;
    return play(device, mute);
}
