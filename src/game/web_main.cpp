// The browser edition's entry: the page's device, then the whole program as in a
// terminal. The program ends with Esc on the title screen; the page then says so.
#include "console/device.h"
#include "devices/web/web_device.h"
#include "game/startup.h"
#include "learning/learning.h"

#include <emscripten.h>

int main() {
    using namespace topoquiz;
    static WebDevice device;
    // The page's one option: index.html?kaart (or ?map) plays on the map board.
    mapWanted = emscripten_run_script_int("(function(q){return q.has('kaart')||q.has('map')?1:0;})"
                                          "(new URLSearchParams(location.search))") != 0;
    return runOnDevice(device, DeviceStart{});
}
