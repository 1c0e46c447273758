// The browser edition's entry: the page's device, then the whole program as in a
// terminal. The program ends with Esc on the title screen; the page then says so.
#include "console/device.h"
#include "devices/web/web_device.h"
#include "game/startup.h"

int main() {
    using namespace topoquiz;
    static WebDevice device;
    return runOnDevice(device, DeviceStart{});
}
