// TOPO-QUIZ: the program's entry. It takes no options; it needs a terminal.
#include "devices/ncurses_device.h"
#include "game/startup.h"
#include "terminal/device.h"

#include <cstdio>
#include <exception>
#include <unistd.h>

int main() {
    using namespace topoquiz;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs("topoquiz: dit spel heeft een terminal nodig (this game needs a terminal)\n",
                   stderr);
        return 1;
    }
    static NcursesDevice device;
    if (!device.open()) return 1;
    useDevice(device);
    try {
        runProgram();
    } catch (const std::exception& error) {
        device.close();
        std::fprintf(stderr, "topoquiz: %s\n", error.what());
        return 1;
    }
    device.close();
    return 0;
}
