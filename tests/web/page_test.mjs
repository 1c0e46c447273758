// The browser edition in Debian's chromium, driven through the DevTools protocol: a whole
// game read off the page's screen cells, the high score kept across a reload, and a page
// without storage. What the idle title costs is measured by bench/web_idle.mjs.
//
//   node page_test.mjs BUILD_WEB_FOLDER
// With TOPOQUIZ_SCREENSHOT=FILE set it also writes a screenshot of a question (PNG).
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import {
    openGame as openPage, screen, shown, startBrowser, startServer, textIn, waitFor,
    waitForText, waitForTitle, webFolder,
} from './page_support.mjs';

const folder = webFolder('page_test', process.argv[2]);

// The places of the first level, with the letters of their countries in the picker.
// The page is tested from outside only, so the test keeps its own copy of that level.
const levelOnePlaces = {
    Oslo: 'B', Stockholm: 'C', Helsinki: 'D', Kopenhagen: 'E', Dublin: 'F', Londen: 'G',
    Amsterdam: 'H', Brussel: 'I', Luxemburg: 'J', Parijs: 'K', Madrid: 'L', Barcelona: 'L',
    Lissabon: 'M', Rome: 'N', Napels: 'N', Wenen: 'O', Bern: 'P', Berlijn: 'Q', 'München': 'Q',
    Warschau: 'R', Praag: 'S', Boedapest: 'T', Boekarest: 'U', Belgrado: 'W', Athene: 'Y',
    Moskou: 'Z',
};

// The built page on a free port of 127.0.0.1, for the whole file.
let server;
before(async () => {
    server = await startServer(folder);
});
after(() => server.close());

const openGame = (browser, prepare) => openPage(browser, server.origin, prepare);

// ---- Reading the screen ----

const attributeAt = (cells, row, column) =>
    parseInt(cells.attributes[row - 1].slice((column - 1) * 2, column * 2), 16);

// The screens throw away keys typed before their waiting loop runs; its sparkles show it.
const sparkleIn = (cells, top, bottom, left, right) => {
    for (let row = top; row <= bottom; row++) {
        if (textIn(cells, row, left, right - left + 1).includes('░')) return true;
    }
    return false;
};

async function waitForQuestion(page) {
    const cells = await waitFor(page, 'a question', (c, cursor) =>
        cursor.visible && cursor.row === 14 && cursor.column === 24 &&
        textIn(c, 14, 7, 14) === 'Kies het land:' && textIn(c, 9, 2, 27).trim() !== '');
    return textIn(cells, 9, 2, 27).trim();
}

async function passTurnAnnouncement(page, press) {
    await waitForText(page, 24, 30, 'Druk op de spatiebalk');
    await waitForText(page, 14, 36, 'SPELER ');
    await waitFor(page, 'sparkles', c => sparkleIn(c, 11, 19, 28, 52), 5);
    await press();
}

async function startOnePlayerGame(page) {
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForText(page, 16, 29, 'Wilt U instrukties? (J/N)');
    await waitFor(page, 'sparkles', c => sparkleIn(c, 14, 18, 25, 57), 5);
    await page.keyboard.press('KeyN');
    await waitForText(page, 24, 30, 'Kies het aantal spelers');
    await waitFor(page, 'sparkles', c => sparkleIn(c, 11, 19, 27, 54), 5);
    await page.keyboard.press('Digit1');
}

// A key with a character puppeteer's keyboard does not know, as a real key event.
async function typeCharacter(page, character) {
    const session = await page.createCDPSession();
    for (const type of ['keyDown', 'keyUp']) {
        await session.send('Input.dispatchKeyEvent',
            { type, key: character, text: type === 'keyDown' ? character : undefined });
    }
    await session.detach();
}

// From the title to the name prompt of a one-player game with this many right answers
// (ten points each), then three wrong ones.
async function playToNamePrompt(page, rightAnswers) {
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

// The ten entries of a stored file as "NAME score", blanks left out.
function storedEntries(bytes) {
    const entries = [];
    for (let n = 0; n < 10; n++) {
        const record = bytes.slice(n * 19, n * 19 + 19);
        const name = String.fromCharCode(...record.slice(0, 15)).replace(/[ \0]+$/, '');
        const score = new DataView(Uint8Array.from(record).buffer).getInt32(15, true);
        if (name !== '') entries.push(`${name} ${score}`);
    }
    return entries;
}

const storedFile = page => page.evaluate(() => {
    try {
        return Array.from(FS.readFile('/topoquiz/TOPOQUIZ.HS'));
    } catch {
        return null;
    }
});

// ---- The tests ----

test('a whole game on the page, its high score kept across a reload', async () => {
    const { browser, close } = await startBrowser();
    try {
        const { page, problems } = await openGame(browser);
        // Loaded, the page needs no network: nothing is fetched while it is played.
        const fetched = [];
        page.on('request', request => fetched.push(request.url()));
        await startOnePlayerGame(page);
        // The on-screen keys answer the turn announcement.
        await page.click('#toetsen-knop');
        await page.waitForSelector('#toetsen button');
        const space = await page.$$eval('#toetsen button', buttons =>
            buttons.findIndex(button => button.textContent === 'spatie'));
        assert.ok(space >= 0, 'no space key among the on-screen keys');
        await passTurnAnnouncement(page, async () =>
            (await page.$$('#toetsen button'))[space].click());
        await page.click('#toetsen-knop'); // hidden again

        let place = await waitForQuestion(page);
        let right = levelOnePlaces[place];
        assert.ok(right, `not a first-level place: "${place}"`);
        const before = await screen(page);
        assert.equal(textIn(before, 3, 5, 16), 'SCORE 1 :      0');
        assert.equal(textIn(before, 4, 55, 22), 'HOOGSTE SCORE :      0');
        await page.keyboard.press(`Key${right}`);
        let cells = await waitForText(page, 18, 13, 'G O E D');
        assert.equal(textIn(cells, 3, 5, 16), 'SCORE 1 :     10');
        // The right country is marked: black on light grey from its name's column.
        const row = right <= 'M' ? right.charCodeAt(0) - 58 : right.charCodeAt(0) - 71;
        assert.equal(attributeAt(cells, row, right <= 'M' ? 44 : 66), 0x70);
        // Its three high-low beeps reached the audio clock back to back, two clock
        // ticks each.
        const tick = 1 / 18.20648193359375; // ticksPerSecond of src/terminal/terminal.h
        const tones = await page.evaluate(() => window.topoquiz.tones());
        const beeps = [300, 500, 300, 500, 300, 500];
        const at = tones.findIndex((_, i) =>
            beeps.every((frequency, k) => tones[i + k]?.frequency === frequency));
        assert.ok(at >= 0, `no right-answer beeps among ${JSON.stringify(tones)}`);
        for (let k = 0; k < beeps.length; k++) {
            const tone = tones[at + k];
            assert.ok(Math.abs(tone.length - 2 * tick) < 0.001, JSON.stringify(tone));
            if (k > 0) {
                const gap = tone.start - tones[at + k - 1].start;
                assert.ok(Math.abs(gap - 2 * tick) < 0.001, `gap ${gap} before beep ${k + 1}`);
            }
        }
        // With the beeps played and no tone due, the audio context rests.
        await page.waitForFunction(() => window.topoquiz.audioState() === 'suspended',
            { polling: 100, timeout: 10000 });

        for (let fault = 1; fault <= 3; fault++) {
            place = await waitForQuestion(page);
            right = levelOnePlaces[place];
            assert.ok(right, `not a first-level place: "${place}"`);
            await page.keyboard.press(right === 'A' ? 'KeyB' : 'KeyA');
            await waitForText(page, 18, 13, 'F O U T');
            if (fault < 3) await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
        }
        await waitForText(page, 16, 30, 'UW SPEL IS AFGELOPEN');
        await waitForText(page, 10, 30, 'HOOGSTE SCORES');
        cells = await waitForText(page, 25, 30, 'Voer uw naam in');
        assert.equal(textIn(cells, 12, 25, 3), ' 1.');
        assert.equal(textIn(cells, 12, 50, 7), '     10');
        await waitFor(page, 'the name field\'s cursor', (c, cursor) =>
            cursor.visible && cursor.row === 12 && cursor.column === 30);
        await page.keyboard.type('Ren');
        await typeCharacter(page, 'é');
        await page.keyboard.type('e');
        await page.keyboard.press('Enter');
        cells = await waitForText(page, 25, 30, 'Druk op de spatiebalk');
        assert.equal(textIn(cells, 12, 30, 15), 'Renée          ');

        // The same 190 bytes as in a terminal: the name in code page 437, the score
        // little-endian, the records no game filled zero bytes.
        const stored = await storedFile(page);
        const expected = [...'Ren'].map(c => c.charCodeAt(0)).concat([0x82, 0x65],
            Array(10).fill(0x20), [10, 0, 0, 0], Array(171).fill(0));
        assert.deepEqual(stored, expected);

        await waitFor(page, 'the twinkling frame', c => [8, 23].some(r =>
            [...textIn(c, r, 20, 42)].some((glyph, i) =>
                glyph === '░' && (attributeAt(c, r, 20 + i) & 15) !== 15)), 5);
        await page.keyboard.press('Space');
        await waitForTitle(page);
        assert.deepEqual(problems, []);
        assert.deepEqual(fetched, []);

        // A new visit: the file comes back from the browser's storage before the game
        // reads it.
        await page.reload();
        await page.waitForFunction(() => window.topoquiz && window.topoquiz.ready());
        await waitForTitle(page);
        assert.deepEqual(await storedFile(page), expected);

        await startOnePlayerGame(page);
        await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
        await waitForQuestion(page);
        cells = await screen(page);
        assert.equal(textIn(cells, 4, 55, 22), 'HOOGSTE SCORE :     10');
        if (process.env.TOPOQUIZ_SCREENSHOT) {
            writeFileSync(process.env.TOPOQUIZ_SCREENSHOT, await page.screenshot());
        }

        // Esc gives the game up; a second one on the title ends the program, and the page,
        // never left dead, starts it again: the title comes back and takes keys.
        await page.keyboard.press('Escape');
        await waitForTitle(page);
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => window.topoquiz.starts() === 2);
        await waitForTitle(page);
        assert.equal(await page.evaluate(() => window.topoquiz.ended()), false);
        await page.keyboard.press('Space');
        await waitForText(page, 16, 29, 'Wilt U instrukties? (J/N)');
        assert.deepEqual(problems, []);
    } finally {
        await close();
    }
});

test('two tabs keep both high scores: each save merges into the stored table, under a lock', async () => {
    const { browser, close } = await startBrowser();
    try {
        // Both tabs read the empty table at start-up.
        const one = await openGame(browser);
        const two = await openGame(browser);
        await one.page.bringToFront();
        await waitForTitle(one.page);
        await playToNamePrompt(one.page, 1);
        await one.page.keyboard.type('EEN');
        await one.page.keyboard.press('Enter');
        await waitForText(one.page, 25, 30, 'Druk op de spatiebalk');

        await two.page.bringToFront();
        await waitForTitle(two.page);
        await startOnePlayerGame(two.page);
        await passTurnAnnouncement(two.page, () => two.page.keyboard.press('Space'));
        // While a question waits, the page sleeps: about nine wake-ups a second of the
        // game's clock for the question's ticker and nine for the cursor's blinks, not a
        // poll every frame (70 a second). Counted on the game's clock, a slow machine can
        // only lower the figure.
        await waitForQuestion(two.page);
        const sleeps = () => two.page.evaluate(() => window.topoquiz.sleeps());
        const first = await sleeps();
        await two.page.waitForFunction(from => window.topoquiz.sleeps().clock > from + 3,
            { polling: 200, timeout: 15000 }, first.clock);
        const last = await sleeps();
        const perSecond = (last.count - first.count) / (last.clock - first.clock);
        assert.ok(perSecond < 22, `${perSecond.toFixed(1)} wake-ups a second in the picker`);
        await two.page.keyboard.press('Escape'); // a fresh game, answered from its start
        await waitForTitle(two.page);
        await playToNamePrompt(two.page, 2);

        // Another tab of this site holds the lock: the save waits for it.
        const holder = await browser.newPage();
        await holder.goto(`${server.origin}/lock`);
        await holder.evaluate(() => new Promise(held => {
            navigator.locks.request('topoquiz-scores', () => new Promise(release => {
                window.releaseScores = release;
                held();
            }));
        }));
        await two.page.bringToFront();
        await two.page.keyboard.type('TWEE');
        await two.page.keyboard.press('Enter');
        await holder.waitForFunction(async () =>
            (await navigator.locks.query()).pending.some(lock => lock.name === 'topoquiz-scores'),
            { polling: 100, timeout: 10000 });
        let cells = await screen(two.page);
        assert.notEqual(textIn(cells, 25, 30, 21), 'Druk op de spatiebalk', shown(cells));
        await holder.evaluate(() => window.releaseScores());
        await holder.close();

        // The table on the screen is the one stored: both entries.
        cells = await waitForText(two.page, 25, 30, 'Druk op de spatiebalk');
        assert.equal(textIn(cells, 12, 30, 4) + textIn(cells, 12, 50, 7), 'TWEE     20');
        assert.equal(textIn(cells, 13, 30, 3) + textIn(cells, 13, 50, 7), 'EEN     10');
        // A new visit finds both.
        const three = await openGame(browser);
        assert.deepEqual(storedEntries(await storedFile(three.page)), ['TWEE 20', 'EEN 10']);
        for (const tab of [one, two, three]) assert.deepEqual(tab.problems, []);
    } finally {
        await close();
    }
});

test('key events become the game\'s keys; the browser keeps its own', async () => {
    const { browser, close } = await startBrowser();
    try {
        const { page, problems } = await openGame(browser);
        const extended = scanCode => 256 + scanCode;
        const cases = [
            [{ key: 'a', code: 'KeyA' }, 97, false],
            [{ key: 'J', code: 'KeyJ', shiftKey: true }, 74, false],
            [{ key: 'é', code: 'Digit2' }, 0x82, false],
            [{ key: 'ë', code: 'Quote' }, 0x89, false],
            [{ key: '€', code: 'KeyE' }, extended(255), false], // not in the code page
            [{ key: '→', code: 'KeyI' }, extended(255), false], // the picture of code 26
            [{ key: ' ', code: 'Space' }, 32, false],
            [{ key: 'Escape', code: 'Escape' }, 27, false],
            [{ key: 'Enter', code: 'NumpadEnter' }, 13, false],
            [{ key: 'Backspace', code: 'Backspace' }, 8, false],
            [{ key: 'ArrowLeft', code: 'ArrowLeft' }, extended(75), false],
            [{ key: 'ArrowDown', code: 'ArrowDown' }, extended(80), false],
            [{ key: 'Home', code: 'Home' }, extended(71), false],
            [{ key: 'Delete', code: 'Delete' }, extended(83), false],
            [{ key: 'Insert', code: 'Insert' }, extended(82), false],
            [{ key: 'End', code: 'Numpad1' }, extended(79), false], // keypad, Num Lock off
            [{ key: '1', code: 'Numpad1' }, 49, false],            // keypad, Num Lock on
            [{ key: 'Tab', code: 'Tab', shiftKey: true }, extended(15), false],
            [{ key: 'F1', code: 'F1' }, extended(59), false],
            [{ key: 'F10', code: 'F10' }, extended(68), false],
            [{ key: 'F5', code: 'F5' }, extended(63), true], // reloads the page
            [{ key: 'F12', code: 'F12' }, extended(134), true],
            [{ key: 'r', code: 'KeyR', ctrlKey: true }, null, true],
            [{ key: 'ArrowLeft', code: 'ArrowLeft', altKey: true }, null, true],
            [{ key: 'Shift', code: 'ShiftLeft', shiftKey: true }, null, true],
            [{ key: 'Dead', code: 'BracketLeft' }, null, true],
        ];
        for (const [init, code, browserToo] of cases) {
            assert.deepEqual(await page.evaluate(i => window.topoquiz.keyHandling(i), init),
                { code, browserToo }, JSON.stringify(init));
        }

        // The mute toggle silences the tones and is remembered for the next visit: read
        // on the gain node the tones go through, once a key has made it.
        const gain = () => page.evaluate(() => window.topoquiz.gain());
        assert.equal(await gain(), null);
        await page.keyboard.press('KeyX'); // the first key starts the sound
        assert.ok(await gain() > 0);
        await page.click('#geluid');
        assert.equal(await gain(), 0);
        assert.equal(await page.$eval('#geluid', b => b.textContent), 'Geluid: uit');
        await page.reload();
        await page.waitForFunction(() => window.topoquiz && window.topoquiz.ready());
        assert.equal(await page.$eval('#geluid', b => b.textContent), 'Geluid: uit');
        await page.keyboard.press('KeyX');
        assert.equal(await gain(), 0); // the new visit's sound starts silent
        await page.click('#geluid');
        assert.ok(await gain() > 0);
        assert.deepEqual(problems, []);
    } finally {
        await close();
    }
});

test('a page without storage shows the disk message once and goes on; hidden, it stands still', async () => {
    const { browser, close } = await startBrowser();
    try {
        // As a private window may: the browser refuses to open the database. Every
        // screen the page shows is watched for the disk message, wherever it comes, also
        // when one of the test's own keys would end its wait unseen.
        const { page, problems } = await openGame(browser, () => {
            IDBFactory.prototype.open = () => {
                throw new DOMException('The operation is insecure.', 'SecurityError');
            };
            window.diskMessages = 0;
            let showing = false;
            const watch = () => {
                const now = window.topoquiz.cells().text[21].includes('HIGH-SCORES KUNNEN');
                if (now && !showing) window.diskMessages++;
                showing = now;
            };
            let hooks;
            Object.defineProperty(window, 'topoquizPage', {
                get: () => hooks,
                set: given => {
                    for (const name of ['copyFrame', 'copyCells']) {
                        const copy = given[name];
                        given[name] = (...list) => {
                            copy.apply(given, list);
                            watch();
                        };
                    }
                    hooks = given;
                },
            });
        });
        await waitForText(page, 22, 21, 'HIGH-SCORES KUNNEN NIET BEHANDELD WORDEN');
        await waitForText(page, 23, 26, 'DRUK OP EEN WILLEKEURIGE TOETS');
        await page.keyboard.press('KeyX');
        await waitForTitle(page);
        const diskMessages = () => page.evaluate(() => window.diskMessages);
        assert.equal(await diskMessages(), 1);
        // A game played without storage ends without a table or a second message.
        await startOnePlayerGame(page);
        await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
        for (let fault = 1; fault <= 3; fault++) {
            if (fault === 1) {
                // Longer than a question behind another tab: a page nobody sees keeps its
                // clock still, so the question still waits when it is shown again.
                await waitForQuestion(page);
                const other = await browser.newPage();
                await other.bringToFront();
                await page.waitForFunction(() => document.visibilityState === 'hidden',
                    { polling: 100, timeout: 10000 });
                await new Promise(done => setTimeout(done, 25000));
                await page.bringToFront();
                await other.close();
                const cells = await screen(page);
                assert.notEqual(textIn(cells, 18, 13, 19), 'T I J D   I S   O M', shown(cells));
            }
            const place = await waitForQuestion(page);
            const right = levelOnePlaces[place];
            assert.ok(right, `not a first-level place: "${place}"`);
            await page.keyboard.press(right === 'A' ? 'KeyB' : 'KeyA');
            await waitForText(page, 18, 13, 'F O U T');
            if (fault < 3) await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
        }
        await waitForText(page, 16, 30, 'UW SPEL IS AFGELOPEN');
        // Where the game would store the score, neither the table nor the message comes.
        await waitFor(page, 'the title, without a table', c => {
            assert.notEqual(textIn(c, 10, 30, 14), 'HOOGSTE SCORES');
            assert.notEqual(textIn(c, 22, 21, 11), 'HIGH-SCORES', shown(c));
            return textIn(c, 25, 34, 13) === '[Esc] = Einde';
        }, 30);
        assert.equal(await diskMessages(), 1);
        assert.equal(await storedFile(page), null);
        assert.deepEqual(problems, []);
    } finally {
        await close();
    }
});
