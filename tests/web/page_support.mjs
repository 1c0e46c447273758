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
    '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

export async function startServer(folder, port = 0) {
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
    await new Promise(done => server.listen(port, '127.0.0.1', done));
    const origin = `http://127.0.0.1:${server.address().port}`;
    return {
        origin, port: server.address().port,
        close: () => new Promise(done => {
            server.close(done);
            server.closeAllConnections();
        }),
    };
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

// ---- Playing ----

// The places of the first level, with the letters of their countries in the picker.
// The page is tested from outside only, so the test keeps its own copy of that level.
export const levelOnePlaces = {
    Oslo: 'B', Stockholm: 'C', Helsinki: 'D', Kopenhagen: 'E', Dublin: 'F', Londen: 'G',
    Amsterdam: 'H', Brussel: 'I', Luxemburg: 'J', Parijs: 'K', Madrid: 'L', Barcelona: 'L',
    Lissabon: 'M', Rome: 'N', Napels: 'N', Wenen: 'O', Bern: 'P', Berlijn: 'Q', 'München': 'Q',
    Warschau: 'R', Praag: 'S', Boedapest: 'T', Boekarest: 'U', Belgrado: 'W', Athene: 'Y',
    Moskou: 'Z',
};

// The screens throw away keys typed before their waiting loop runs; its sparkles show it.
const sparkleIn = (cells, top, bottom, left, right) => {
    for (let row = top; row <= bottom; row++) {
        if (textIn(cells, row, left, right - left + 1).includes('░')) return true;
    }
    return false;
};

export async function waitForQuestion(page) {
    const cells = await waitFor(page, 'a question', (c, cursor) =>
        cursor.visible && cursor.row === 14 && cursor.column === 24 &&
        textIn(c, 14, 7, 14) === 'Kies het land:' && textIn(c, 9, 2, 27).trim() !== '');
    return textIn(cells, 9, 2, 27).trim();
}

export async function passTurnAnnouncement(page, press) {
    await waitForText(page, 24, 30, 'Druk op de spatiebalk');
    await waitForText(page, 14, 36, 'SPELER ');
    await waitFor(page, 'sparkles', c => sparkleIn(c, 11, 19, 28, 52), 5);
    await press();
}

export async function startOnePlayerGame(page) {
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForText(page, 16, 29, 'Wilt U instrukties? (J/N)');
    await waitFor(page, 'sparkles', c => sparkleIn(c, 14, 18, 25, 57), 5);
    await page.keyboard.press('KeyN');
    await waitForText(page, 24, 30, 'Kies het aantal spelers');
    await waitFor(page, 'sparkles', c => sparkleIn(c, 11, 19, 27, 54), 5);
    await page.keyboard.press('Digit1');
}

// From the title to the name prompt of a one-player game with this many right answers
// (ten points each), then three wrong ones.
export async function playToNamePrompt(page, rightAnswers) {
    await startOnePlayerGame(page);
    await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
    for (let answer = 1; answer <= rightAnswers; answer++) {
        const place = await waitForQuestion(page);
        assert.ok(levelOnePlaces[place], `not a first-level place: "${place}"`);
        await page.keyboard.press(`Key${levelOnePlaces[place]}`);
        await waitForText(page, 18, 13, 'G O E D');
    }
    for (let fault = 1; fault <= 3; fault++) {
        const place = await waitForQuestion(page);
        const right = levelOnePlaces[place];
        assert.ok(right, `not a first-level place: "${place}"`);
        await page.keyboard.press(right === 'A' ? 'KeyB' : 'KeyA');
        await waitForText(page, 18, 13, 'F O U T');
        if (fault < 3) await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
    }
    await waitForText(page, 25, 30, 'Voer uw naam in');
    await waitFor(page, 'the name field\'s cursor', (c, cursor) =>
        cursor.visible && cursor.row === 12 && cursor.column === 30);
}
