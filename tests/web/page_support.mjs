// What the page's test and its idle benchmark (bench/web_idle.mjs) share: the built
// page served on 127.0.0.1, Debian's chromium driven by puppeteer-core, the screen read
// off the page, and the browser's CPU time. Imported from bench/ too, puppeteer-core is
// still found here, in tests/web/node_modules.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

// The folder of `make web`, or the program ends with a line on how to build it.
export function webFolder(program, given) {
    const folder = resolve(given ?? 'build-web');
    if (!existsSync(join(folder, 'topoquiz.wasm'))) {
        console.error(`${program}: no page in ${folder}: make web builds it`);
        process.exit(1);
    }
    return folder;
}

// ---- A static server on a free port of 127.0.0.1 ----

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
};

export async function startServer(folder) {
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const file = normalize(join(folder, path === '/' ? 'index.html' : path));
        if (!file.startsWith(folder)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = readFileSync(file);
            response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'text/plain' });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise(done => server.listen(0, '127.0.0.1', done));
    const origin = `http://127.0.0.1:${server.address().port}`;
    return { origin, close: () => new Promise(done => server.close(done)) };
}

// ---- The browser ----

export const chromium = process.env.TOPOQUIZ_CHROMIUM ?? '/usr/bin/chromium';

export async function startBrowser() {
    const profile = mkdtempSync(join(tmpdir(), 'topoquiz-chromium-'));
    const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--disable-quic',
        '--disable-default-apps', '--disable-extensions', '--mute-audio',
        '--autoplay-policy=user-gesture-required'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({
        executablePath: chromium, headless: true, userDataDir: profile, args,
        defaultViewport: { width: 1456, height: 880 },
    });
    const close = async () => {
        await browser.close();
        rmSync(profile, { recursive: true, force: true });
    };
    return { browser, close };
}

export async function openGame(browser, origin, prepare, query = '') {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', error => problems.push(String(error)));
    if (prepare) await page.evaluateOnNewDocument(prepare);
    await page.goto(`${origin}/index.html${query}`);
    await page.waitForFunction(() => window.topoquiz && window.topoquiz.ready());
    return { page, problems };
}

// CPU seconds used so far by the browser's renderer processes and by all its processes.
export async function renderersCpu(browser) {
    const session = await browser.target().createCDPSession();
    const { processInfo } = await session.send('SystemInfo.getProcessInfo');
    await session.detach();
    let renderer = 0;
    let all = 0;
    for (const info of processInfo) {
        all += info.cpuTime;
        if (info.type === 'renderer') renderer += info.cpuTime;
    }
    return { renderer, all };
}

// ---- Reading the screen ----

export const screen = page => page.evaluate(() => window.topoquiz.cells());

// Text at a row and column, counted from 1.
export const textIn = (cells, row, column, length) =>
    [...cells.text[row - 1]].slice(column - 1, column - 1 + length).join('');

export const shown = cells =>
    cells.text.map((line, i) => `${String(i + 1).padStart(2)}|${line}|`).join('\n');

// Polls the screen until check holds; the last screen is in the failure.
export async function waitFor(page, what, check, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    let cells;
    for (;;) {
        cells = await screen(page);
        const cursor = await page.evaluate(() => window.topoquiz.cursor());
        if (check(cells, cursor)) return cells;
        if (Date.now() > deadline) assert.fail(`no ${what} within ${seconds} s:\n${shown(cells)}`);
        await new Promise(done => setTimeout(done, 50));
    }
}

export const waitForText = (page, row, column, text, seconds) =>
    waitFor(page, `"${text}" at ${row},${column}`,
        cells => textIn(cells, row, column, [...text].length) === text, seconds);

export async function waitForTitle(page) {
    await waitForText(page, 24, 30, 'Druk op de spatiebalk');
    await waitForText(page, 25, 34, '[Esc] = Einde');
    // The credit runs along row 21 once the title's loop waits for a key.
    await waitFor(page, 'the running credit', cells => textIn(cells, 21, 1, 80).includes('ZRM'));
}
