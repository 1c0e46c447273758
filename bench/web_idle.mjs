// What the browser edition's title costs while nobody plays: the page of `make web` in
// Debian's headless chromium (no GPU), the CPU time of its renderer process and of the
// whole browser per second of wall time, read through the DevTools protocol
// (SystemInfo.getProcessInfo). The first window starts as the title's loop runs, while
// the engine may still compile the game's hot code; the later ones show it settled.
//
//   node bench/web_idle.mjs [BUILD_WEB_FOLDER] [--windows N] [--seconds S] [--bare]
// --bare measures instead a page that only does to its canvas what the title does (a
// strip of 27 cells put every 109 ms, the canvas shown at twice its size): the floor
// that the browser's own work for each frame sets.
// puppeteer-core comes from tests/web/node_modules (`make web-test-deps`), through the
// page test's own module.
import { loadavg } from 'node:os';
import { parseArgs } from 'node:util';
import {
    openGame, renderersCpu, startBrowser, startServer, waitForTitle, webFolder,
} from '../tests/web/page_support.mjs';

const usage =
    'usage: node bench/web_idle.mjs [BUILD_WEB_FOLDER] [--windows N] [--seconds S] [--bare]';
let options;
try {
    options = parseArgs({
        allowPositionals: true,
        options: {
            windows: { type: 'string', default: '3' },
            seconds: { type: 'string', default: '10' },
            bare: { type: 'boolean', default: false },
            help: { type: 'boolean', short: 'h' },
        },
    });
} catch (error) {
    console.error(`web_idle: ${error.message}\n${usage}`);
    process.exit(2);
}
if (options.values.help) {
    console.log(`${usage}
  --windows N   settled windows after the first, just-loaded one (default 3)
  --seconds S   length of each window in seconds (default 10)
  --bare        a page with only the title's canvas updates, for comparison`);
    process.exit(0);
}
const windows = Number(options.values.windows);
const seconds = Number(options.values.seconds);
if (!Number.isInteger(windows) || windows < 0 || !(seconds > 0) ||
    options.positionals.length > 1) {
    console.error(`web_idle: bad arguments\n${usage}`);
    process.exit(2);
}
const bare = options.values.bare;
const folder = bare ? null : webFolder('web_idle', options.positionals[0]);

const barePage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="c" width="720" height="400"
  style="width:1440px;height:800px;image-rendering:pixelated"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', { alpha: false });
const strip = new ImageData(27 * 9, 16);
let step = 0;
(function next() {
    strip.data.fill(step++ % 2 ? 255 : 85);
    context.putImageData(strip, 0, 20 * 16);
    setTimeout(next, 109);
})();
</script></body></html>`;

const load = () => loadavg().map(l => l.toFixed(2)).join(' ');
const core = x => `${x.toFixed(3)} core`;

// CPU per second of wall time since the last reading; the wall time is the one between
// the two readings, so a timer that fires late on a busy machine does not count.
async function measureWindow(browser, from) {
    await new Promise(done => setTimeout(done, seconds * 1000));
    const to = { cpu: await renderersCpu(browser), at: performance.now() };
    const wall = (to.at - from.at) / 1000;
    return {
        to, wall,
        renderer: (to.cpu.renderer - from.cpu.renderer) / wall,
        all: (to.cpu.all - from.cpu.all) / wall,
    };
}

const median = list => {
    const sorted = [...list].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const spread = list => `${[Math.min(...list), median(list), Math.max(...list)]
    .map(x => x.toFixed(3)).join(' / ')} core`;

const server = bare ? { close: async () => {} } : await startServer(folder);
const { browser, close } = await startBrowser();
let failed = false;
try {
    console.log(`${await browser.version()}, headless, --disable-gpu`);
    console.log(`load average before: ${load()}`);
    let page;
    let problems = [];
    if (bare) {
        page = await browser.newPage();
        await page.setContent(barePage);
    } else {
        ({ page, problems } = await openGame(browser, server.origin));
        await waitForTitle(page);
    }
    // A page nobody sees stands still; measured hidden, it would cost nothing.
    if (await page.evaluate(() => document.visibilityState) !== 'visible') {
        throw new Error('the page is hidden');
    }
    let from = { cpu: await renderersCpu(browser), at: performance.now() };
    const settled = [];
    for (let i = 0; i <= windows; i++) {
        const measured = await measureWindow(browser, from);
        from = measured.to;
        if (i > 0) settled.push(measured);
        console.log(`${bare ? 'bare page' : 'idle title'}, ${i === 0 ? 'just loaded' : `settled ${i}`}, ${
            measured.wall.toFixed(1)} s: renderer ${core(measured.renderer)}, whole browser ${
            core(measured.all)}`);
    }
    if (settled.length > 1) {
        console.log(`settled, min / median / max of ${settled.length}: renderer ${
            spread(settled.map(m => m.renderer))}, whole browser ${
            spread(settled.map(m => m.all))}`);
    }
    console.log(`load average after: ${load()}`);
    if (problems.length > 0) throw new Error(`errors on the page: ${problems.join('; ')}`);
} catch (error) {
    console.error(`web_idle: ${error.message}`);
    failed = true;
} finally {
    await close();
    await server.close();
}
process.exit(failed ? 1 : 0);
