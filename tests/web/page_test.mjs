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
    levelOnePlaces, openGame as openPage, passTurnAnnouncement, playToNamePrompt, screen,
    shown, startBrowser, startOnePlayerGame, startServer, textIn, waitFor, waitForQuestion,
    waitForText, waitForTitle, webFolder,
} from './page_support.mjs';

const folder = webFolder('page_test', process.argv[2]);

// The built page on a free port of 127.0.0.1, for the whole file.
let server;
before(async () => {
    server = await startServer(folder);
});
after(() => server.close());

const openGame = (browser, prepare, query) => openPage(browser, server.origin, prepare, query);

// ---- Reading the screen ----

const attributeAt = (cells, row, column) =>
    parseInt(cells.attributes[row - 1].slice((column - 1) * 2, column * 2), 16);

// A key with a character puppeteer's keyboard does not know, as a real key event.
async function typeCharacter(page, character) {
    const session = await page.createCDPSession();
    for (const type of ['keyDown', 'keyUp']) {
        await session.send('Input.dispatchKeyEvent',
            { type, key: character, text: type === 'keyDown' ? character : undefined });
    }
    await session.detach();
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
        // (The tab's icon the browser may fetch when it likes.)
        page.on('request', request => {
            if (!request.url().endsWith('/icon-192.png')) fetched.push(request.url());
        });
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
        const tick = 1 / 18.20648193359375; // ticksPerSecond of src/console/console.h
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
        await holder.goto(`${server.origin}/manifest.webmanifest`); // a page of the site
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
            // No screen of the game reads these: they stay the browser's (Tab reaches the
            // page's buttons, F1 is help, F6 the address bar, F5 reloads).
            [{ key: 'Tab', code: 'Tab' }, null, true],
            [{ key: 'Tab', code: 'Tab', shiftKey: true }, null, true],
            [{ key: 'F1', code: 'F1' }, null, true],
            [{ key: 'F6', code: 'F6' }, null, true],
            [{ key: 'F10', code: 'F10' }, null, true],
            [{ key: 'F5', code: 'F5' }, null, true],
            [{ key: 'F12', code: 'F12' }, null, true],
            [{ key: 'PageDown', code: 'PageDown' }, null, true],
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

test('installable and offline; a screen reader hears the screens; Tab reaches the buttons; from disk it says why not', async () => {
    // A server of this test's own, to be stopped: the network gone.
    const own = await startServer(folder);
    const { browser, close } = await startBrowser();
    try {
        const page = await browser.newPage();
        const problems = [];
        page.on('pageerror', error => problems.push(String(error)));
        const hosts = new Set();
        page.on('request', request => hosts.add(new URL(request.url()).host));
        await page.goto(`${own.origin}/index.html`);
        await page.waitForFunction(() => window.topoquiz && window.topoquiz.ready());
        await waitForTitle(page);
        const session = await page.createCDPSession();
        const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        await page.evaluate(() => navigator.serviceWorker.ready);
        assert.deepEqual([...hosts], [new URL(own.origin).host], 'nothing from another host');

        // The title says the screen; the live region what it reads.
        await page.waitForFunction(() => document.title === 'TOPO-QUIZ \u2013 titel');
        await page.waitForFunction(() =>
            document.getElementById('voorlezer').textContent.includes('Druk op de spatiebalk'));
        assert.equal(await page.$eval('#voorlezer', r => r.getAttribute('aria-live')), 'polite');

        // Tab is the browser's: it reaches the sound button, whose space is its own.
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'geluid');
        await page.keyboard.press('Space');
        assert.equal(await page.$eval('#geluid', b => b.textContent), 'Geluid: uit');
        await page.evaluate(() => document.activeElement.blur());

        await startOnePlayerGame(page);
        await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
        const place = await waitForQuestion(page);
        await page.waitForFunction(name => document.title === `TOPO-QUIZ \u2013 vraag: ${name}`,
            { timeout: 5000 }, place).catch(async error => {
            assert.fail(`${error.message}: "${await page.title()}", ${place}`);
        });
        await page.waitForFunction(name =>
            document.getElementById('voorlezer').textContent.includes(name), {}, place);
        const right = levelOnePlaces[place];
        await page.keyboard.press(right === 'A' ? 'KeyB' : 'KeyA');
        await waitForText(page, 18, 13, 'F O U T');
        await page.waitForFunction(() =>
            document.getElementById('voorlezer').textContent.includes('FOUT'));
        // With it the right country, marked on the screen: its line in the list.
        const cells = await screen(page);
        const row = right <= 'M' ? right.charCodeAt(0) - 58 : right.charCodeAt(0) - 71;
        const country = textIn(cells, row, right <= 'M' ? 43 : 65, 14).trim();
        const said = await page.evaluate(() => window.topoquiz.readOut());
        assert.ok(said.some(text => text.includes(country)), `${JSON.stringify(said)} lacks ${country}`);
        assert.equal(await page.$$eval('button', list => list.filter(b =>
            (b.getAttribute('aria-label') ?? b.textContent).trim() === '').length), 0);

        // Offline: the server gone, a reload plays from the kept files.
        await own.close();
        await page.reload();
        await page.waitForFunction(() => window.topoquiz && window.topoquiz.ready());
        await waitForTitle(page);

        const fromDisk = await browser.newPage();
        await fromDisk.goto(`file://${folder}/index.html`);
        const message = await fromDisk.$eval('#status', s => s.textContent);
        assert.match(message, /make web-play/);
        assert.match(message, /webserver/);
        assert.deepEqual(problems, []);
    } finally {
        await close();
    }
});

test('sizes: whole device pixels at 125 % and 150 %, a phone on its side uses its screen with keys of 44 px', async () => {
    const { browser, close } = await startBrowser();
    try {
        const { page, problems } = await openGame(browser);
        await waitForTitle(page);
        const measure = () => page.evaluate(() => {
            const canvas = document.getElementById('scherm');
            const box = canvas.getBoundingClientRect();
            const keys = [...document.querySelectorAll('#toetsen button')].map(b => {
                const k = b.getBoundingClientRect();
                return { width: k.width, height: k.height, right: k.right, bottom: k.bottom };
            });
            return {
                ratio: window.devicePixelRatio, box: box.toJSON(), smooth: canvas.classList.contains('glad'),
                keysShown: !document.getElementById('toetsen').hidden, keys,
                viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight],
            };
        });
        const whole = x => Math.abs(x - Math.round(x)) < 0.01;
        for (const [width, height, ratio] of [[1536, 864, 1.25], [1280, 720, 1.5], [1456, 880, 1]]) {
            await page.setViewport({ width, height, deviceScaleFactor: ratio });
            await page.waitForFunction(r => window.devicePixelRatio === r, {}, ratio);
            await page.evaluate(() => new Promise(done => requestAnimationFrame(done)));
            const m = await measure();
            const what = `${width}x${height} at ${ratio}: ${JSON.stringify(m.box)}`;
            const devicePixels = m.box.width * ratio;
            assert.ok(whole(devicePixels / 720) && devicePixels >= 720, what);
            assert.ok(whole(m.box.height * ratio / 400), what);
            assert.ok(whole(m.box.left * ratio) && whole(m.box.top * ratio), what);
            assert.equal(m.smooth, false, what);
        }

        await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
            hasTouch: true, isLandscape: true });
        // The change of device reloads the page: now a touch screen, it shows the keys.
        await page.waitForFunction(() => window.topoquiz && window.topoquiz.ready());
        await waitForTitle(page);
        await page.evaluate(() => new Promise(done => requestAnimationFrame(done)));
        const phone = await measure();
        assert.ok(phone.keysShown);
        const what = JSON.stringify(phone.box);
        assert.ok(phone.box.width >= 450 && phone.box.height >= 330, what);
        assert.ok(phone.box.bottom <= 390 && phone.box.right <= 844, what);
        assert.equal(phone.smooth, true, 'no whole number of device pixels fits: smooth');
        for (const key of phone.keys) {
            assert.ok(key.width >= 44 && key.height >= 44, JSON.stringify(key));
            assert.ok(key.right <= 844 && key.bottom <= 390, JSON.stringify(key));
        }
        if (process.env.TOPOQUIZ_PHONE_SCREENSHOT) {
            writeFileSync(process.env.TOPOQUIZ_PHONE_SCREENSHOT, await page.screenshot());
        }

        // The key that opens the system keyboard: a focused field whose input reaches
        // the game as its keys, lower case and accents too.
        await page.tap('#toetsen button:last-child');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'naam');
        // The title refuses the key with its short beep: the game got it.
        const beeps = () => page.evaluate(() =>
            window.topoquiz.tones().filter(tone => tone.frequency === 200).length);
        const before = await beeps();
        await page.keyboard.sendCharacter('é');
        assert.equal(await page.$eval('#naam', field => field.value), '');
        await page.waitForFunction(n => window.topoquiz.tones().filter(tone =>
            tone.frequency === 200).length > n, { timeout: 10000 }, before);
        assert.deepEqual(problems, []);
    } finally {
        await close();
    }
});

test('index.html?kaart plays on the map board and lights the answer', async () => {
    const { browser, close } = await startBrowser();
    try {
        const { page, problems } = await openGame(browser, undefined, '?kaart');
        await startOnePlayerGame(page);
        await passTurnAnnouncement(page, () => page.keyboard.press('Space'));
        const place = await waitForQuestion(page);
        let cells = await screen(page);
        assert.equal(textIn(cells, 24, 1, 30), '║  Speler 1        Fouten: 0 ║');
        const map = cells.text.map(line => [...line].slice(32, 79).join('')).join('\n');
        for (const letter of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')
            assert.equal(map.split(letter).length, 2, `${letter} once on the map:\n${map}`);
        assert.ok(map.includes('▀'), map);
        const right = levelOnePlaces[place];
        assert.ok(right, `not a first-level place: "${place}"`);
        await page.keyboard.press(`Key${right}`);
        // Yellow (14) in the map's columns: the country lit, the marker beside it.
        cells = await waitFor(page, 'the country lit', c => {
            for (let row = 1; row <= 25; row++)
                for (let column = 33; column <= 79; column++)
                    if ((attributeAt(c, row, column) & 15) === 14) return true;
            return false;
        }, 10);
        await waitForText(page, 18, 13, 'G O E D');
        assert.deepEqual(problems, []);
    } finally {
        await close();
    }
});
