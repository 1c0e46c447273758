'use strict';
// The page around the game: copies the frame the device draws to the canvas, turns
// keyboard events and the on-screen keys into the game's key codes, plays the tones
// as square waves, and fits the screen to the window. The device (web_device.cpp)
// calls it as topoquizPage; window.topoquiz lets a test read the screen.
(function () {
    const frameWidth = 720;
    const frameHeight = 400;
    const cellWidth = 9;
    const cellHeight = 16;
    const extended = 256; // plus a scan code: a key without a character
    const unknownKey = extended + 255;

    const canvas = document.getElementById('scherm');
    const context = canvas.getContext('2d', { alpha: false });
    const status = document.getElementById('status');
    const muteButton = document.getElementById('geluid');
    const keysButton = document.getElementById('toetsen-knop');
    const touchKeys = document.getElementById('toetsen');

    let heap = null;
    let layout = null;
    let frameImage = null;
    const unicodeToCode = new Map();
    const keys = [];
    let wake = null;
    let sleepCount = 0;
    let sleptAt = 0;
    let programEnded = false;
    let programStartCount = 0;

    // ---- Screen ----

    // One row of cells at a time goes through a small image: handed the whole frame,
    // the browser would take all of it for every few cells that changed.
    let rowImage = null;

    function copyRow(row, firstColumn, lastColumn) {
        const rowBytes = frameWidth * cellHeight * 4;
        const start = layout.frame + (row - 1) * rowBytes;
        rowImage.data.set(heap.subarray(start, start + rowBytes));
        context.putImageData(rowImage, 0, (row - 1) * cellHeight, (firstColumn - 1) * cellWidth, 0,
            (lastColumn - firstColumn + 1) * cellWidth, cellHeight);
    }

    function fitScreen() {
        const ratio = window.devicePixelRatio || 1;
        const reserved = document.getElementById('boven').offsetHeight +
            (touchKeys.hidden ? 0 : touchKeys.offsetHeight) + 16;
        // The layout viewport: unlike innerWidth it does not grow when a phone zooms
        // out to show a screen that was too wide a moment ago.
        const viewport = document.documentElement;
        const width = Math.max(1, viewport.clientWidth - 16) * ratio;
        const height = Math.max(1, viewport.clientHeight - reserved) * ratio;
        // Whole device pixels per frame pixel keep the glyphs sharp. Where that leaves
        // the screen much narrower than the window allows (a phone), the screen takes
        // the 4:3 shape of the monitors this text mode was drawn for, as large as fits.
        const scale = Math.floor(Math.min(width / frameWidth, height / frameHeight));
        const fourThirdsWidth = Math.min(width, height * 4 / 3);
        let shownWidth;
        let shownHeight;
        if (scale >= 1 && frameWidth * scale >= 0.75 * fourThirdsWidth) {
            shownWidth = frameWidth * scale;
            shownHeight = frameHeight * scale;
        } else {
            shownWidth = fourThirdsWidth;
            shownHeight = fourThirdsWidth * 3 / 4;
        }
        canvas.style.width = shownWidth / ratio + 'px';
        canvas.style.height = shownHeight / ratio + 'px';
    }

    // ---- Keys ----

    const namedKeys = {
        Escape: 27, Enter: 13, Backspace: 8, Tab: 9,
        ArrowUp: extended + 72, ArrowDown: extended + 80,
        ArrowLeft: extended + 75, ArrowRight: extended + 77,
        Home: extended + 71, End: extended + 79, PageUp: extended + 73, PageDown: extended + 81,
        Insert: extended + 82, Delete: extended + 83, Clear: unknownKey,
    };
    // Keys the browser itself needs still do their work there.
    const browserKeys = new Set(['F5', 'F11', 'F12']);

    function characterCode(text) {
        const point = text.codePointAt(0);
        if (point < 128) return point;
        // Only the code page's letters and signs: an arrow typed as a character must not
        // become the control code whose picture it is.
        const code = unicodeToCode.get(point);
        return code !== undefined && code >= 128 ? code : unknownKey;
    }

    function functionKeyCode(code) {
        const number = Number(code.slice(1));
        if (number >= 1 && number <= 10) return extended + 58 + number;
        if (number === 11) return extended + 133;
        if (number === 12) return extended + 134;
        return unknownKey;
    }

    // The game's code of a key event, or null for one the game does not see.
    function codeOfEvent(event) {
        const altGraph = event.getModifierState && event.getModifierState('AltGraph');
        if ((event.ctrlKey || event.metaKey || event.altKey) && !altGraph) return null;
        if (/^F\d+$/.test(event.code)) return functionKeyCode(event.code);
        if (event.key === 'Tab' && event.shiftKey) return extended + 15;
        if (event.key in namedKeys) return namedKeys[event.key];
        if ([...event.key].length === 1) return characterCode(event.key);
        return null; // modifiers, dead keys and the like
    }

    function pushKey(code) {
        keys.push(code);
        if (wake) wake();
    }

    // What a key event does: the code it gives the game (null for none), and whether
    // the browser does its own work for it as well.
    function keyHandling(event) {
        if (event.isComposing) return { code: null, browserToo: true };
        const code = codeOfEvent(event);
        return { code, browserToo: code === null || browserKeys.has(event.code) };
    }

    window.addEventListener('keydown', event => {
        const { code, browserToo } = keyHandling(event);
        if (code === null) return;
        startSound();
        if (!browserToo) event.preventDefault();
        pushKey(code);
    });

    // The keys the game's screens ask for, for a screen without a keyboard.
    function addTouchKey(label, code, wide) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        if (wide) button.className = 'breed';
        button.addEventListener('pointerdown', event => {
            event.preventDefault();
            startSound();
            pushKey(code);
        });
        touchKeys.appendChild(button);
    }

    function buildTouchKeys() {
        for (let letter = 65; letter <= 90; letter++) addTouchKey(String.fromCharCode(letter), letter);
        addTouchKey('1', 49);
        addTouchKey('2', 50);
        addTouchKey('spatie', 32, true);
        addTouchKey('Esc', 27, true);
        addTouchKey('Enter', 13, true);
        addTouchKey('\u2190 wissen', 8, true);
    }

    function showTouchKeys(shown) {
        touchKeys.hidden = !shown;
        keysButton.textContent = shown ? 'Toetsen verbergen' : 'Toetsen tonen';
        fitScreen();
    }

    // ---- Sound ----

    let audio = null;
    let volume = null;
    let muted = false;
    const sounding = new Set();
    const toneLog = []; // the latest tones, for tests
    let audioOffset = null; // audio clock minus game clock
    const audioLead = 0.03; // seconds

    // Browsers let a page make sound only after the player touched it. A running audio
    // context costs the browser work on every screen: it runs only while a tone is due.
    function startSound() {
        if (audio) return;
        const AudioContextKind = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextKind) return;
        audio = new AudioContextKind();
        volume = audio.createGain();
        volume.gain.value = muted ? 0 : 0.06;
        volume.connect(audio.destination);
        restSound();
    }

    function restSound() {
        if (audio && sounding.size === 0 && audio.state === 'running') audio.suspend();
    }

    function wakeSound() {
        if (audio && audio.state === 'suspended' && !document.hidden) audio.resume();
    }

    function setMuted(value) {
        muted = value;
        muteButton.textContent = muted ? 'Geluid: uit' : 'Geluid: aan';
        muteButton.setAttribute('aria-pressed', String(muted));
        if (volume) volume.gain.value = muted ? 0 : 0.06;
        try {
            localStorage.setItem('topoquiz.stil', muted ? '1' : '0');
        } catch (error) {
            // The choice then lasts for this visit only.
        }
    }

    // A tap allows sound only when the finger lifts.
    document.addEventListener('pointerup', startSound);

    document.addEventListener('visibilitychange', () => {
        if (audio) {
            if (document.hidden) audio.suspend();
            else if (sounding.size > 0) wakeSound();
        }
        if (wake) wake();
    });

    // ---- The high-score folder ----

    let scoreFiles = null; // emscripten's FS once the stored folder is mounted
    let releaseScoreLock = null;

    // What the other tabs stored is read over this tab's copy of the folder.
    function readScoresAgain() {
        if (!scoreFiles) return Promise.resolve();
        return new Promise(resolve => {
            try {
                scoreFiles.syncfs(true, () => resolve());
            } catch (error) {
                resolve();
            }
        });
    }

    // ---- What the device calls ----

    window.topoquizPage = {
        attach(heapBytes, given) {
            heap = heapBytes;
            layout = given;
            frameImage = new ImageData(
                new Uint8ClampedArray(heap.buffer, layout.frame, frameWidth * frameHeight * 4),
                frameWidth, frameHeight);
            rowImage = new ImageData(frameWidth, cellHeight);
            layout.unicode.forEach((point, code) => {
                if (!unicodeToCode.has(point)) unicodeToCode.set(point, code);
            });
        },
        copyFrame() {
            context.putImageData(frameImage, 0, 0);
        },
        // Row and column pairs, counted from 1; neighbours in a row go in one copy.
        copyCells(list) {
            if (list.length / 2 > 1000) {
                context.putImageData(frameImage, 0, 0);
                return;
            }
            for (let i = 0; i < list.length;) {
                const row = list[i];
                const first = list[i + 1];
                let last = first;
                i += 2;
                while (i < list.length && list[i] === row && list[i + 1] === last + 1) {
                    last++;
                    i += 2;
                }
                copyRow(row, first, last);
            }
        },
        nextKey() {
            return keys.length > 0 ? keys.shift() : -1;
        },
        keysWaiting() {
            return keys.length;
        },
        hidden() {
            return document.hidden;
        },
        sleep(milliseconds, gameClock) {
            sleepCount++;
            sleptAt = gameClock;
            return new Promise(resolve => {
                const done = () => {
                    clearTimeout(timer);
                    wake = null;
                    resolve();
                };
                // Timers count whole milliseconds and would wake a fraction early,
                // only to sleep again for the rest.
                const timer = setTimeout(done, Math.ceil(milliseconds));
                wake = done;
            });
        },
        // A tone between two moments of the game's clock, now being the game's present.
        // The audio clock keeps one fixed distance to the game's, a little ahead, so that
        // tones queued back to back sound back to back even when the audio thread moves
        // in bursts; the distance is taken again only when the two clocks have drifted
        // apart (audio suspended) or a tone would start late.
        tone(frequencyHz, start, end, now) {
            if (!audio || frequencyHz <= 0) return;
            wakeSound();
            const distance = audio.currentTime - now + audioLead;
            if (audioOffset === null || Math.abs(distance - audioOffset) > 0.05 ||
                start + audioOffset < audio.currentTime) {
                audioOffset = distance;
            }
            const begin = Math.max(audio.currentTime, start + audioOffset);
            const finish = end + audioOffset;
            if (finish <= begin) return;
            const oscillator = audio.createOscillator();
            oscillator.type = 'square';
            oscillator.frequency.value = frequencyHz;
            oscillator.connect(volume);
            oscillator.start(begin);
            oscillator.stop(finish);
            oscillator.onended = () => {
                sounding.delete(oscillator);
                oscillator.disconnect();
                restSound();
            };
            sounding.add(oscillator);
            toneLog.push({ frequency: frequencyHz, start: begin, length: finish - begin });
            if (toneLog.length > 64) toneLog.shift();
        },
        stopTones() {
            for (const oscillator of sounding) {
                oscillator.onended = null;
                oscillator.stop();
                oscillator.disconnect();
            }
            sounding.clear();
            restSound();
        },
        // Mounts the browser's stored folder and reads it in; 1 when that worked. Without
        // storage the folder is made read-only, so that creating the file fails as on a
        // write-protected disk.
        async mountScores(fileSystem, storedFileSystem, folder) {
            fileSystem.mkdir(folder);
            fileSystem.mount(storedFileSystem, {}, folder);
            const stored = await new Promise(resolve => {
                try {
                    fileSystem.syncfs(true, error => resolve(!error));
                } catch (error) {
                    resolve(false);
                }
            });
            if (!stored) fileSystem.chmod(folder, 0o555);
            scoreFiles = stored ? fileSystem : null;
            return stored ? 1 : 0;
        },
        // Before a save: the lock every tab of this game takes around its read, merge
        // and write, then the folder read in again, so that the save merges into what
        // the other tabs stored. The lock stays held until releaseScores, after the
        // save's fsync wrote the folder back. Without the Web Locks API (a page not
        // served from this machine or over https) the save still merges what it reads.
        async holdScores() {
            if (navigator.locks && !releaseScoreLock) {
                await new Promise(granted => {
                    navigator.locks.request('topoquiz-scores', () => new Promise(release => {
                        releaseScoreLock = release;
                        granted();
                    }));
                });
            }
            await readScoresAgain();
        },
        releaseScores() {
            if (releaseScoreLock) releaseScoreLock();
            releaseScoreLock = null;
        },
        readScoresAgain,
        // The program starts, again after Esc on the title.
        programStarts() {
            programStartCount++;
        },
        ended() {
            programEnded = true;
            status.textContent = 'Het spel is afgelopen. Herlaad de pagina om opnieuw te spelen.';
        },
    };

    // ---- For tests: the screen as text, through the code page ----

    function cellAt(row, column) {
        const at = layout.model + layout.cells + row * layout.rowStride + column * 2;
        return { character: heap[at], attribute: heap[at + 1] };
    }

    window.topoquiz = {
        ready: () => layout !== null,
        ended: () => programEnded,
        starts: () => programStartCount,
        // The latest tones: frequency, start on the audio clock, length in seconds.
        tones: () => toneLog.slice(),
        // The level the tones go through; null until a key or tap started the sound.
        gain: () => (volume ? volume.gain.value : null),
        // 'running' only while a tone is due; null until the sound started.
        audioState: () => (audio ? audio.state : null),
        // How often the game has slept so far, and its clock at the latest sleep.
        sleeps: () => ({ count: sleepCount, clock: sleptAt }),
        // What the page makes of a key event with these properties.
        keyHandling: init => keyHandling(new KeyboardEvent('keydown', init)),
        // 25 rows of text, and of attributes as two hexadecimal digits per cell.
        cells() {
            const text = [];
            const attributes = [];
            for (let row = 1; row <= 25; row++) {
                let line = '';
                let colours = '';
                for (let column = 1; column <= 80; column++) {
                    const cell = cellAt(row, column);
                    line += String.fromCodePoint(layout.unicode[cell.character]);
                    colours += cell.attribute.toString(16).padStart(2, '0');
                }
                text.push(line);
                attributes.push(colours);
            }
            return { text, attributes };
        },
        cursor() {
            const base = layout.model;
            const view = new DataView(heap.buffer);
            return {
                row: view.getInt32(base + layout.cursorRow, true),
                column: view.getInt32(base + layout.cursorColumn, true),
                visible: heap[base + layout.cursorVisible] !== 0,
            };
        },
    };

    // ---- Start ----

    let storedMute = null;
    try {
        storedMute = localStorage.getItem('topoquiz.stil');
    } catch (error) {
        storedMute = null;
    }
    setMuted(storedMute === '1');
    // A focused button would take the game's Enter and space for itself.
    muteButton.addEventListener('click', () => {
        setMuted(!muted);
        muteButton.blur();
    });
    buildTouchKeys();
    keysButton.addEventListener('click', () => {
        showTouchKeys(touchKeys.hidden);
        keysButton.blur();
    });
    showTouchKeys(window.matchMedia('(pointer: coarse)').matches);
    window.addEventListener('resize', fitScreen);
    fitScreen();

    window.Module = {
        print: text => console.log(text),
        printErr: text => console.warn(text),
        onAbort: () => {
            status.textContent = 'Het spel kon niet verder en is gestopt. Herlaad de pagina.';
        },
    };
})();
