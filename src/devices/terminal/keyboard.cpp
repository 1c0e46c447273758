#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include "devices/terminal/ncurses_device.h"

#include "console/console.h"
#include "console/cp437.h"
#include "devices/clock.h"
#include "devices/terminal/exit_path.h"
#include "devices/terminal/terminal_core.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace topoquiz {

double realSeconds() { return static_cast<double>(monotonicNanoseconds()) / 1e9; }

// Typed bytes to code points: UTF-8, or one byte a character in an 8-bit set.
void NcursesDevice::decodeByte(unsigned char byte, double moment, std::vector<std::string>& keys) {
    if (!charset.utf8) {
        decodeCharacter(decoder, charset.codePointOf[byte], moment, keys);
        return;
    }
    char32_t points[2];
    int count = decodeUtf8(utf8, byte, points);
    for (int i = 0; i < count; i++) decodeCharacter(decoder, points[i], moment, keys);
}

void NcursesDevice::readInput() {
    std::vector<std::string> keys;
    for (;;) {
        // A sequence begun is waited for to its end here, so that its key is known before
        // the game goes on; a lone Esc is known 25 ms after it came.
        int waitMilliseconds = 0;
        if (decoderDeadline(decoder) >= 0) {
            waitMilliseconds = static_cast<int>(
                std::ceil(std::max(0.0, decoderDeadline(decoder) - realSeconds()) * 1000));
        }
        pollfd watched{STDIN_FILENO, POLLIN, 0};
        if (poll(&watched, 1, waitMilliseconds) <= 0 || (watched.revents & POLLIN) == 0) break;
        unsigned char bytes[4096];
        ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break; // the end of input: the next wait finds it
        double moment = realSeconds();
        for (ssize_t i = 0; i < count; i++) decodeByte(bytes[i], moment, keys);
    }
    decodeTime(decoder, realSeconds(), keys);
    for (std::string& key : keys) {
        if (!tooSmall.hidden()) {
            pendingKeys.push_back(std::move(key));
        } else if (keyWhileTooSmall(key) == KeyWhileSmall::quits) {
            quitWhileTooSmall();
        }
    }
}

// Seconds until a waiting Esc counts as Esc alone, or the seconds given.
double NcursesDevice::untilEscapeCounts(double seconds) {
    return waitSeconds(seconds, realSeconds(), decoderDeadline(decoder));
}

bool waitForInput(double timeoutSeconds) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (timeoutSeconds >= 0) {
        double whole = std::floor(timeoutSeconds);
        timeout.tv_sec = static_cast<time_t>(whole);
        timeout.tv_nsec = static_cast<long>((timeoutSeconds - whole) * 1e9);
        timeoutPointer = &timeout;
    }
    int ready = ppoll(watched, 2, timeoutPointer, nullptr);
    if (ready <= 0) return true; // timeout, or a signal: the caller looks again
    if ((watched[1].revents & POLLIN) != 0) drainWakePipe();
    short input = watched[0].revents;
    if ((input & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
    if ((input & POLLIN) != 0) {
        // Readable with nothing to read: end of input.
        int waiting = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) return false;
    }
    return true;
}

} // namespace topoquiz
