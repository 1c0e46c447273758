// The browser edition's entry: the page's device, then the whole program as in a
// terminal. The program ends with Esc on the title screen; the page then says so.
#include "devices/web/web_device.h"
#include "game/startup.h"
#include "learning/learning.h"
#include "terminal/device.h"

#include <cstdio>
#include <emscripten.h>
#include <exception>

int main() {
    using namespace topoquiz;
    static WebDevice device;
    device.open();
    useDevice(device);
    // The page's one option: index.html?kaart (or ?map) plays on the map board.
    mapWanted = emscripten_run_script_int("(function(q){return q.has('kaart')||q.has('map')?1:0;})"
                                          "(new URLSearchParams(location.search))") != 0;
    try {
        runProgram();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "topoquiz: %s\n", error.what());
    }
    device.close();
    return 0;
}
