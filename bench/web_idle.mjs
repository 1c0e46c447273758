// What the browser edition's waiting screens cost while nobody plays, against bare pages
// in the same run: the page of `make web` in Debian's headless chromium (no GPU), the
// CPU time of its renderer process and of the whole browser per second of wall time,
// read through the DevTools protocol (SystemInfo.getProcessInfo). Each screen gets a
// browser of its own; its first window, while the engine may still compile the game's
// hot code, is left out.
//
//   node bench/web_idle.mjs [BUILD_WEB_FOLDER] [--windows N] [--seconds S] [--only NAME]
// The screens: bare (a page that only does to its canvas what the title does: a strip of
// 27 cells put every 109 ms, the canvas at twice its size), blank (the same canvas,
// never drawn), title, picker (a question waiting; each window a new one) and scores
// (the wait after the high-score table). The ratios are each screen's median over the
// bare page's.
// puppeteer-core comes from tests/web/node_modules (`make web-test-deps`), through the
// page test's own module.
import { loadavg } from 'node:os';
import { parseArgs } from 'node:util';
import {
    levelOnePlaces, openGame, passTurnAnnouncement, playToNamePrompt, renderersCpu,
    startBrowser, startOnePlayerGame, startServer, waitForQuestion, waitForText, waitForTitle,
    webFolder,
} from '../tests/web/page_support.mjs';

const screens = ['bare', 'blank', 'title', 'picker', 'scores'];
const usage = 'usage: node bench/web_idle.mjs [BUILD_WEB_FOLDER] [--windows N] [--seconds S] ' +
    `[--only ${screens.join('|')}]...`;
let options;
try {
    options = parseArgs({
        allowPositionals: true,
        options: {
            windows: { type: 'string', default: '3' },
            seconds: { type: 'string', default: '8' },
            only: { type: 'string', multiple: true },
            help: { type: 'boolean', short: 'h' },
        },
    });
} catch (error) {
    console.error(`web_idle: ${error.message}\n${usage}`);
    process.exit(2);
}
if (options.values.help) {
    console.log(`${usage}
  --windows N   settled windows after the first, left-out one (default 3)
  --seconds S   length of each window in seconds (default 8; a question waits 22 s)
  --only NAME   measure only these screens (default all)`);
    process.exit(0);
}
const windows = Number(options.values.windows);
const seconds = Number(options.values.seconds);
const chosen = options.values.only ?? screens;
if (!Number.isInteger(windows) || windows < 1 || !(seconds > 0) || seconds > 20 ||
    options.positionals.length > 1 || chosen.some(name => !screens.includes(name))) {
    console.error(`web_idle: bad arguments\n${usage}`);
    process.exit(2);
}
const folder = webFolder('web_idle', options.positionals[0]);

const barePage = draws => `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="c" width="720" height="400"
  style="width:1440px;height:800px;image-rendering:pixelated"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', { alpha: false });
const strip = new ImageData(27 * 9, 16);
let step = 0;
(function next() {
    if (!${draws}) return;
    strip.data.fill(step++ % 2 ? 255 : 85);
    context.putImageData(strip, 0, 20 * 16);
    setTimeout(next, 109);
})();
</script></body></html>`;

const load = () => loadavg().map(l => l.toFixed(2)).join(' ');
const sleep = ms => new Promise(done => setTimeout(done, ms));

// CPU per second of wall time over one window; the wall time is the one between the two
// readings, so a timer that fires late on a busy machine does not count.
async function measureWindow(browser) {
    const from = { cpu: await renderersCpu(browser), at: performance.now() };
    await sleep(seconds * 1000);
    const to = { cpu: await renderersCpu(browser), at: performance.now() };
    const wall = (to.at - from.at) / 1000;
    return {
        renderer: (to.cpu.renderer - from.cpu.renderer) / wall,
        all: (to.cpu.all - from.cpu.all) / wall,
    };
}

const median = list => {
    const sorted = [...list].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Brings a browser to the screen, and before each window makes it wait afresh.
async function prepare(name, browser, origin) {
    const asked = performance.now();
    const page = name === 'bare' || name === 'blank' ? await browser.newPage()
        : (await openGame(browser, origin)).page;
    if (name === 'bare' || name === 'blank') {
        await page.setContent(barePage(name === 'bare'));
        return { page, again: async () => {} };
    }
    await waitForText(page, 24, 30, 'Druk op de spatiebalk', 60);
    // A first visit: nothing kept yet, the files from this machine's server.
    if (name === 'title') {
        console.log(`title: loaded to its prompt in ${((performance.now() - asked) / 1000).toFixed(2)} s` +
            ' (of which 0.5 s the loading screen stands)');
    }
    await waitForTitle(page);
    if (name === 'title') return { page, again: async () => {} };
    if (name === 'picker') {
        await startOnePlayerGame(page);
        await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
        let asked = null;
        return {
            page,
            // A right answer ends the question measured; the next one is measured anew.
            again: async () => {
                if (asked) await page.keyboard.press(`Key${levelOnePlaces[asked]}`);
                asked = await waitForQuestion(page);
                await sleep(300); // the echo and the question's drawing are past
            },
        };
    }
    await playToNamePrompt(page, 1); // ten points: an entry to name
    await page.keyboard.type('BENCH');
    await page.keyboard.press('Enter');
    await waitForText(page, 25, 30, 'Druk op de spatiebalk');
    return { page, again: async () => {} };
}

const server = await startServer(folder);
let failed = false;
const results = {};
try {
    console.log(`load average before: ${load()}`);
    for (const name of chosen) {
        const { browser, close } = await startBrowser();
        try {
            if (name === chosen[0]) console.log(`${await browser.version()}, headless, --disable-gpu`);
            const { page, again } = await prepare(name, browser, server.origin);
            // A page nobody sees stands still; measured hidden, it would cost nothing.
            if (await page.evaluate(() => document.visibilityState) !== 'visible') {
                throw new Error('the page is hidden');
            }
            const settled = [];
            for (let i = 0; i <= windows; i++) {
                await again();
                const measured = await measureWindow(browser);
                if (i > 0) settled.push(measured);
                console.log(`${name}, ${i === 0 ? 'left out' : `window ${i}`}: renderer ${
                    measured.renderer.toFixed(3)} core, whole browser ${measured.all.toFixed(3)} core`);
            }
            results[name] = {
                renderer: median(settled.map(m => m.renderer)),
                all: median(settled.map(m => m.all)),
            };
        } finally {
            await close();
        }
    }
    console.log(`load average after: ${load()}`);
    console.log('\nmedian of the settled windows (ratio to the bare page):');
    for (const [name, { renderer, all }] of Object.entries(results)) {
        const ratio = (x, of) => (results.bare ? ` (${(x / of).toFixed(2)}x)` : '');
        console.log(`  ${name.padEnd(7)} renderer ${renderer.toFixed(3)} core${
            ratio(renderer, results.bare?.renderer)}, whole browser ${all.toFixed(3)} core${
            ratio(all, results.bare?.all)}`);
    }
} catch (error) {
    console.error(`web_idle: ${error.message}`);
    failed = true;
} finally {
    await server.close();
}
process.exit(failed ? 1 : 0);
