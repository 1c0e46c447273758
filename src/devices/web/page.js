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
    const room = document.getElementById('ruimte');
    const nameField = document.getElementById('naam');
    const reader = document.getElementById('voorlezer');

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

    // The canvas takes the space its box leaves, in whole device pixels: as many per
    // frame pixel as fit, the glyphs then sharp with every stroke as wide as the others.
    // Where that leaves the screen much smaller than the space allows (a phone), it takes
    // the 4:3 shape of the monitors this text mode was drawn for, as large as fits, and
    // is scaled smoothly, so that strokes stay even rather than some a pixel wider.
    function fitScreen() {
        const ratio = window.devicePixelRatio || 1;
        const width = Math.max(1, room.clientWidth - 8) * ratio;
        const height = Math.max(1, room.clientHeight - 8) * ratio;
        const scale = Math.floor(Math.min(width / frameWidth, height / frameHeight));
        const fourThirdsWidth = Math.floor(Math.min(width, height * 4 / 3));
        let shownWidth;
        let shownHeight;
        if (scale >= 1 && frameWidth * scale >= 0.75 * fourThirdsWidth) {
            shownWidth = frameWidth * scale;
            shownHeight = frameHeight * scale;
        } else {
            shownWidth = fourThirdsWidth;
            shownHeight = Math.floor(fourThirdsWidth * 3 / 4);
        }
        canvas.classList.toggle('glad', shownWidth % frameWidth !== 0);
        canvas.style.width = shownWidth / ratio + 'px';
        canvas.style.height = shownHeight / ratio + 'px';
        // Its corner on a device pixel too, or every row of pixels falls between two.
        canvas.style.transform = '';
        const box = canvas.getBoundingClientRect();
        const shift = at => (Math.round(at * ratio) - at * ratio) / ratio;
        const dx = shift(box.left);
        const dy = shift(box.top);
        canvas.style.transform = dx || dy ? `translate(${dx}px, ${dy}px)` : '';
    }

    // ---- For a screen reader ----

    // What a sighted player reads goes to the live region: each line of text that
    // changed and then stood still for a moment (a running credit or twinkling frame
    // never does), the frames' and sparkles' characters left out, letters spaced out
    // for show ("G O E D") read as a word, and a line newly marked in black on grey (the
    // right country) with it. The page's title says which screen is up.
    const screenStates = [
        [10, 30, 'HOOGSTE SCORES', 'hoogste scores'],
        [16, 30, 'UW SPEL IS AFGELOPEN', 'spel afgelopen'],
        [16, 29, 'Wilt U instrukties?', 'instructies?'],
        [24, 30, 'Kies het aantal spelers', 'aantal spelers'],
        [14, 7, 'Kies het land:', 'vraag'],
        [25, 34, '[Esc] = Einde', 'titel'],
        [24, 30, 'Druk op de spatiebalk', 'druk op de spatiebalk'],
    ];
    const decoration = /[\u2500-\u259f\u25a0-\u25ff]/g; // box drawing, blocks, shades
    let readCheck = null;
    let readLines = [];   // the lines as last read out
    let seenLines = null; // the lines at the check before
    let stateTitle = '';
    const readOut = []; // the latest texts given to the live region, for tests

    function lineText(cells, row) {
        const marked = [];
        let text = '';
        const glyphs = [...cells.text[row - 1]];
        for (let column = 1; column <= glyphs.length; column++) {
            const glyph = glyphs[column - 1];
            const attribute = parseInt(cells.attributes[row - 1].substr((column - 1) * 2, 2), 16);
            text += glyph;
            if (attribute === 0x70) marked.push(glyph);
        }
        const clean = t => t.replace(decoration, ' ').replace(/(^|\s)((?:\S ){2,}\S)(?=\s|$)/g,
            (all, before, spaced) => before + spaced.replace(/ /g, '')).replace(/\s+/g, ' ').trim();
        return { text: clean(text), marked: clean(marked.join('')) };
    }

    function checkReading() {
        readCheck = null;
        const cells = window.topoquiz.cells();
        const lines = [];
        for (let row = 1; row <= 25; row++) lines.push(lineText(cells, row));
        const said = [];
        lines.forEach((line, i) => {
            const steady = seenLines && seenLines[i].text === line.text &&
                seenLines[i].marked === line.marked;
            const old = readLines[i] || { text: '', marked: '' };
            if (!steady) return;
            if (line.text !== old.text && line.text !== '') said.push(line.text);
            else if (line.marked !== old.marked && line.marked !== '') said.push(line.marked);
            readLines[i] = line;
        });
        const changing = seenLines && lines.some((line, i) => line.text !== seenLines[i].text);
        seenLines = lines;
        if (said.length > 0) {
            reader.textContent = said.join('. ');
            readOut.push(reader.textContent);
            if (readOut.length > 20) readOut.shift();
        }
        let state = '';
        for (const [row, column, text, name] of screenStates) {
            if ([...cells.text[row - 1]].slice(column - 1, column - 1 + text.length).join('') === text) {
                const place = () => lineText({
                    text: [cells.text[8].slice(0, 30)], attributes: [cells.attributes[8]],
                }, 1).text;
                state = name === 'vraag' ? `vraag: ${place()}` : name;
                break;
            }
        }
        const title = state ? `TOPO-QUIZ \u2013 ${state}` : 'TOPO-QUIZ';
        if (title !== stateTitle) document.title = stateTitle = title;
        // Lines still changing are looked at again; once all stand, it sleeps.
        if (changing) scheduleReading();
    }

    function scheduleReading() {
        if (readCheck === null) readCheck = setTimeout(checkReading, 400);
    }

    // ---- Keys ----

    const namedKeys = {
        Escape: 27, Enter: 13, Backspace: 8, Tab: 9,
        ArrowUp: extended + 72, ArrowDown: extended + 80,
        ArrowLeft: extended + 75, ArrowRight: extended + 77,
        Home: extended + 71, End: extended + 79, PageUp: extended + 73, PageDown: extended + 81,
        Insert: extended + 82, Delete: extended + 83, Clear: unknownKey,
    };
    // The codes some screen of the game reads, from the device (a decision of the game's);
    // every other key does its work in the browser alone.
    let takenKeys = null;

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
        const code = event.isComposing || !takenKeys ? null : codeOfEvent(event);
        if (code === null || !takenKeys[code]) return { code: null, browserToo: true };
        return { code, browserToo: false };
    }

    window.addEventListener('keydown', event => {
        // A button reached with Tab takes its own Enter and space; the name field takes
        // the characters it is typed (its input events feed them to the game).
        const target = event.target;
        if (target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) {
            return;
        }
        if (target === nameField && [...event.key].length === 1) return;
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
        const typing = document.createElement('button');
        typing.type = 'button';
        typing.className = 'breed';
        typing.textContent = 'abc\u2026';
        typing.setAttribute('aria-label', 'Toetsenbord van het toestel, voor kleine letters en accenten');
        // Focused by the tap itself, the field opens the system's keyboard.
        typing.addEventListener('click', () => {
            startSound();
            nameField.focus();
        });
        touchKeys.appendChild(typing);
    }

    // What is typed into the name field goes to the game as keys; the field stays empty.
    nameField.addEventListener('beforeinput', event => {
        if (event.inputType === 'deleteContentBackward') {
            event.preventDefault();
            pushKey(8);
        } else if (event.inputType === 'insertLineBreak') {
            event.preventDefault();
            pushKey(13);
        }
    });
    nameField.addEventListener('input', () => {
        for (const character of nameField.value) pushKey(characterCode(character));
        nameField.value = '';
    });

    function showTouchKeys(shown) {
        touchKeys.hidden = !shown;
        keysButton.textContent = shown ? 'Toetsen verbergen' : 'Toetsen tonen';
        keysButton.setAttribute('aria-expanded', String(shown));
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
            takenKeys = layout.takenKeys;
            layout.unicode.forEach((point, code) => {
                if (!unicodeToCode.has(point)) unicodeToCode.set(point, code);
            });
        },
        copyFrame() {
            context.putImageData(frameImage, 0, 0);
            scheduleReading();
        },
        // Row and column pairs, counted from 1, row by row.
        copyCells(list) {
            scheduleReading();
            if (list.length / 2 > 1000) {
                context.putImageData(frameImage, 0, 0);
                return;
            }
            // One copy a row, from its first changed cell to its last: each copy costs
            // the browser more than the unchanged cells between them do.
            for (let i = 0; i < list.length;) {
                const row = list[i];
                let first = list[i + 1];
                let last = first;
                i += 2;
                while (i < list.length && list[i] === row) {
                    first = Math.min(first, list[i + 1]);
                    last = Math.max(last, list[i + 1]);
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
                // A request the browser refuses must not hang the game: it saves unlocked.
                await new Promise(granted => {
                    navigator.locks.request('topoquiz-scores', () => new Promise(release => {
                        releaseScoreLock = release;
                        granted();
                    })).catch(() => granted());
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
        // What the live region said lately, oldest first.
        readOut: () => readOut.slice(),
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
    // After a click of the mouse or a tap; reached with Tab, it keeps the focus.
    muteButton.addEventListener('click', event => {
        setMuted(!muted);
        if (event.detail > 0) muteButton.blur();
    });
    buildTouchKeys();
    keysButton.addEventListener('click', event => {
        showTouchKeys(touchKeys.hidden);
        if (event.detail > 0) keysButton.blur();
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
    if (location.protocol === 'file:') {
        // A browser loads no WebAssembly from a page opened from disk.
        canvas.style.display = 'none';
        status.textContent = 'Deze pagina is van schijf geopend. Zo laadt de browser het spel ' +
            '(topoquiz.wasm) niet: dat mag een pagina alleen van een webserver. Start in de map ' +
            'van het spel "make web-play" en open het adres dat het noemt.';
        status.setAttribute('role', 'alert');
        return;
    }
    const game = document.createElement('script');
    game.src = 'topoquiz.js';
    document.body.appendChild(game);
    // Installed or not, the page then plays without a network. Browsers allow this only
    // to a page of this machine or one served over https.
    if ('serviceWorker' in navigator && window.isSecureContext) {
        navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
})();
