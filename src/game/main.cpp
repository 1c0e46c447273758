// TOPO-QUIZ: the program's entry. It needs a terminal; the options are --help,
// --version and --mute.
#include "devices/terminal/ncurses_device.h"
#include "game/options.h"
#include "game/startup.h"
#include "terminal/device.h"
#include "terminal/terminal.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace topoquiz;
    bool mute = false;
    int status = handleOptions(argc, argv, std::cout, std::cerr, mute);
    if (status >= 0) return status;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs("topoquiz: dit spel heeft een terminal nodig (this game needs a terminal)\n",
                   stderr);
        return 1;
    }
    static NcursesDevice device;
    if (!device.open(!mute)) return 1;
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
