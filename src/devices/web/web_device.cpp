#include "devices/web/web_device.h"

#include "console/cp437.h"
#include "devices/clock.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <unistd.h>

namespace topoquiz {

namespace {

// What the page's script (page.js, global topoquizPage) does for the device. The
// bodies are JavaScript: kept to one call each, out of the C++ formatter's way.

EM_JS(void, pageAttach,
      (const std::uint8_t* frame, const void* model, int cellsOffset, int rowStride,
       int cursorRowOffset, int cursorColumnOffset, int cursorVisibleOffset,
       const std::uint32_t* unicode, const std::uint8_t* takenKeys),
      {
          topoquizPage.attach(HEAPU8, {
              frame : frame,
              model : model,
              cells : cellsOffset,
              rowStride : rowStride,
              cursorRow : cursorRowOffset,
              cursorColumn : cursorColumnOffset,
              cursorVisible : cursorVisibleOffset,
              unicode : Array.from(HEAPU32.subarray(unicode >> 2, (unicode >> 2) + 256)),
              takenKeys : Array.from(HEAPU8.subarray(takenKeys, takenKeys + 512))
          });
      });

EM_JS(void, pageCopyCells, (const int* cells, int count),
      { topoquizPage.copyCells(HEAP32.subarray(cells >> 2, (cells >> 2) + 2 * count)); });

EM_JS(void, pageCopyFrame, (), { topoquizPage.copyFrame(); });

EM_JS(int, pageNextKey, (), { return topoquizPage.nextKey(); });

EM_JS(int, pageKeysWaiting, (), { return topoquizPage.keysWaiting(); });

EM_JS(int, pageHidden, (), { return topoquizPage.hidden() ? 1 : 0; });
EM_JS(int, pageMapWanted, (), {
    const query = new URLSearchParams(location.search);
    return query.has('kaart') || query.has('map') ? 1 : 0;
});

EM_JS(void, pageTone, (double frequencyHz, double start, double end, double now),
      { topoquizPage.tone(frequencyHz, start, end, now); });

EM_JS(void, pageStopTones, (), { topoquizPage.stopTones(); });

EM_JS(void, pageEnded, (), { topoquizPage.ended(); });

EM_JS(void, pageProgramStarts, (), { topoquizPage.programStarts(); });

// Returns early when a key comes or the page is hidden or shown again.
EM_ASYNC_JS(void, pageSleep, (double milliseconds, double gameClock),
            { await topoquizPage.sleep(milliseconds, gameClock); });

// The stored folder is read into memory before the game starts; every fsync of a file
// in it writes it back (emscripten's fsync under ASYNCIFY), failing with EIO.
EM_ASYNC_JS(int, mountScoreFolder, (const char* path),
            { return await topoquizPage.mountScores(FS, IDBFS, UTF8ToString(path)); });

constexpr const char* scoreFolder = "/topoquiz";

// A browser's timer takes at most about 24 days; a hidden page wakes to look again.
constexpr double longestNapSeconds = 60;

} // namespace

bool gameTakesKey(int code) {
    if (code < 0 || code >= 512) return false;
    if (code < 256) return code >= 32 || code == '\b' || code == '\r' || code == '\x1b';
    // The name field's editing keys; a typed character outside the code page is one
    // key the field refuses.
    switch (code - 256) {
    case 'G': // Home
    case 'H': // up
    case 'K': // left
    case 'M': // right
    case 'O': // End
    case 'P': // down
    case 'R': // Insert
    case 'S': // Delete
    case 255:
        return true;
    default:
        return false;
    }
}

std::string keyFromPage(int code) {
    if (code >= 256) return std::string{'\0', static_cast<char>(code - 256)};
    return std::string(1, static_cast<char>(code));
}

bool WebDevice::open(const DeviceStart&) {
    if (opened) return true;
    mountScoreFolder(scoreFolder);
    chdir(scoreFolder);
    static std::uint32_t unicode[256];
    for (int code = 0; code < 256; code++) unicode[code] = unicodeOf(code);
    static std::uint8_t takenKeys[512];
    for (int code = 0; code < 512; code++) takenKeys[code] = gameTakesKey(code) ? 1 : 0;
    pageAttach(presenter.frame(), &presenter.wanted(), offsetof(ScreenModel, cells),
               sizeof presenter.wanted().cells[0], offsetof(ScreenModel, cursorRow),
               offsetof(ScreenModel, cursorColumn), offsetof(ScreenModel, cursorVisible), unicode,
               takenKeys);
    startClock();
    opened = true;
    followPage();
    return true;
}

void WebDevice::close(const ScreenModel*) {
    if (!opened) return;
    opened = false;
    hidden.release();
    pageEnded();
}

void WebDevice::programStarts() { pageProgramStarts(); }

double WebDevice::now() { return gameClock(); }

double WebDevice::secondsSinceMidnight() { return localSecondsSinceMidnight(); }

// A hidden page cannot be seen: its clock stands still, as a hidden window's does.
void WebDevice::followPage() { hidden.follow(pageHidden() != 0); }

void WebDevice::draw() {
    const Redraw redraw = presenter.update(now());
    if (redraw.whole) {
        pageCopyFrame();
        return;
    }
    if (redraw.cells.empty()) return;
    changed.clear();
    for (auto [row, column] : redraw.cells) {
        changed.push_back(row);
        changed.push_back(column);
    }
    pageCopyCells(changed.data(), static_cast<int>(changed.size() / 2));
}

void WebDevice::present(const ScreenModel& screen) {
    presenter.present(screen);
    draw();
}

void WebDevice::takeKeys(std::deque<std::string>& keys) {
    followPage();
    for (int code = pageNextKey(); code >= 0; code = pageNextKey()) {
        keys.push_back(keyFromPage(code));
    }
}

void WebDevice::waitUntil(double deadline) {
    for (;;) {
        followPage();
        if (pageKeysWaiting() != 0) return;
        double left = deadline - now();
        if (left <= 0) return;
        double nap = std::min(left, longestNapSeconds);
        // Wakes for the next blink of text or cursor, to draw it.
        if (!hidden.hidden()) nap = std::min(nap, presenter.nextChange(now()) - now());
        pageSleep(std::max(0.0, nap) * 1000, now());
        draw();
    }
}

void WebDevice::playTone(double frequencyHz, double start, double end) {
    pageTone(frequencyHz, start, end, now());
}

void WebDevice::stopTones() { pageStopTones(); }

bool WebDevice::monochrome() { return false; }

bool pageAsksForMap() { return pageMapWanted() != 0; }

} // namespace topoquiz
