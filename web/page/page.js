// The page around a program: the canvas the screen is shown on with the
// screen's texts laid over it, the keyboard and the on-screen keys, the bell,
// the settings file, copying the screen's text and a new start. The
// program's module (built by emscripten) calls the functions of `page`. The
// module's script follows in the same script element: this one is strict on
// its own, in a function of its own.
(function () {
    "use strict";
    // Base64 to bytes: the browser's own decoder where there is one.
    function fromBase64(text) {
        if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }
    // The program's module compiles while the rest of the page is read.
    const compiled = WebAssembly.compile(fromBase64(document.getElementById("wasm").textContent));

    const program = document.body.dataset.program;
    const canvas = document.getElementById("screen");
    const context = canvas.getContext("2d", { alpha: false });
    const stage = document.getElementById("stage");
    const touchKeys = document.getElementById("keys");
    const showKeys = document.getElementById("show-keys");
    const newStart = document.getElementById("new-start");
    const status = document.getElementById("status");
    const bar = document.getElementById("bar");
    const textLayer = document.getElementById("texts");
    const copyButton = document.getElementById("copy-text");
    const noKeyboard = Boolean(window.matchMedia && window.matchMedia("(hover: none) and (pointer: coarse)").matches);
    let wakeUp = null;
    let ready = false;
    let audio = null;
    let soundAllowed = false;
    let tone = null;
    const yieldChannel = new MessageChannel();
    const yields = [];
    yieldChannel.port1.onmessage = () => yields.shift()();

    // The frame the program showed last (its size), and the canvas's size and
    // place in device pixels as last drawn.
    const frame = { width: 0, height: 0 };
    let placed = null;

    // The on-screen keys' arrangement: keys of key x key CSS pixels, gap
    // apart, pad round them, in rows of balanced lengths (the longer ones
    // first) and never one key alone on a row: in as few rows as fit across
    // (below the screen), or as narrow as fits down (beside it).
    const keySize = { key: 48, gap: 6, pad: 6 };
    const keyButtons = [...touchKeys.querySelectorAll("button")];
    const keyCount = keyButtons.length;
    function inRows(rows) {
        const sizes = [];
        for (let i = 0; i < rows; i++) sizes.push(Math.floor(keyCount / rows) + (i < keyCount % rows ? 1 : 0));
        return { rows, perRow: sizes[0], sizes };
    }
    const noLoneKey = (rows) => rows === 1 || Math.floor(keyCount / rows) >= 2;
    function fitting(length) {
        return Math.max(1, Math.floor((length - 2 * keySize.pad + keySize.gap) / (keySize.key + keySize.gap)));
    }
    const keysLength = (n) => n * keySize.key + (n - 1) * keySize.gap + 2 * keySize.pad;
    function keysBelow(width) {
        const most = fitting(width);
        for (let rows = Math.ceil(keyCount / most); rows <= keyCount; rows++) {
            if (Math.ceil(keyCount / rows) <= most && noLoneKey(rows)) return inRows(rows);
        }
        return inRows(1);
    }
    function keysBeside(height) {
        for (let rows = Math.min(fitting(height), keyCount); rows > 1; rows--) {
            if (!noLoneKey(rows)) continue;
            // As few rows as give the same width.
            const across = Math.ceil(keyCount / rows);
            while (rows > 1 && Math.ceil(keyCount / (rows - 1)) === across && noLoneKey(rows - 1)) rows--;
            return inRows(rows);
        }
        return inRows(1);
    }
    // The keys put in their rows, when those changed.
    let keyRows = "";
    function placeKeys(sizes) {
        if (sizes.join() === keyRows) return;
        keyRows = sizes.join();
        touchKeys.replaceChildren();
        let next = 0;
        for (const size of sizes) {
            const row = document.createElement("div");
            row.className = "key-row";
            row.append(...keyButtons.slice(next, next + size));
            next += size;
            touchKeys.append(row);
        }
    }

    // The largest picture of the screen's proportions (4:3) within a room of
    // whole device pixels.
    function fourThirdsWithin(width, height) {
        if (width * 480 <= height * 640) return { width, height: Math.floor((width * 480) / 640) };
        return { width: Math.floor((height * 640) / 480), height };
    }
    const roomOf = (width, height, ratio) => fourThirdsWithin(Math.floor(width * ratio), Math.floor(height * ratio));

    // The keys below the screen, or beside it where that leaves it larger
    // (in landscape); the space left to the screen is the stage's.
    function arrangeKeys(ratio) {
        const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
        const below = height - bar.getBoundingClientRect().height - status.getBoundingClientRect().height;
        let beside = false, arrangement = null;
        if (!touchKeys.hidden) {
            const under = keysBelow(width), side = keysBeside(below);
            const underRoom = roomOf(width, below - keysLength(under.rows), ratio);
            const sideRoom = roomOf(width - keysLength(side.perRow), below, ratio);
            beside = width > height && sideRoom.width > underRoom.width;
            arrangement = beside ? side : under;
            placeKeys(arrangement.sizes);
        }
        document.body.classList.toggle("keys-beside", beside);
        return arrangement;
    }

    // Where the canvas stands and how many device pixels it has: the frame's
    // width scaled as the 4:3 screen fits the stage, its height in
    // proportion, centred on a whole device pixel. Larger than 6 times the
    // screen, the canvas holds 6 times and is stretched.
    function placement(ratio) {
        const room = stage.getBoundingClientRect();
        return placementIn({ width: Math.floor(room.width * ratio), height: Math.floor(room.height * ratio) }, ratio);
    }
    function placementIn({ width: roomWidth, height: roomHeight }, ratio, shown = frame) {
        const fit = fourThirdsWithin(roomWidth, roomHeight);
        const shownWidth = Math.floor((fit.width * shown.width) / 640);
        const shownHeight = Math.floor((fit.width * shown.height) / 640);
        const scale = Math.min(1, (6 * 640) / fit.width);
        return {
            ratio, shownWidth, shownHeight,
            width: Math.max(1, Math.round(shownWidth * scale)), height: Math.max(1, Math.round(shownHeight * scale)),
            left: Math.floor((roomWidth - shownWidth) / 2), top: Math.floor((roomHeight - shownHeight) / 2),
        };
    }
    const samePlacement = (a, b) => a && b && Object.keys(a).every((key) => a[key] === b[key]);

    // The canvas's own pixels: never fewer than the picture needs, and at
    // first as many as a picture filling the whole display would, so that a
    // new window size is drawn on the same canvas. A canvas of a new size
    // costs Chromium more than the whole redraw, and shows here only its top
    // left part of the picture's size (object-fit: none). Before the first
    // frame, the canvas is made ready for the screen's full 640 x 480.
    function fitCanvas(ratio) {
        const room = { width: Math.floor(window.screen.width * ratio), height: Math.floor(window.screen.height * ratio) };
        const display = placementIn(room, ratio, frame.width === 0 ? { width: 640, height: 480 } : frame);
        const least = placed || canvas;
        const width = Math.max(canvas.width, least.width, display.width);
        const height = Math.max(canvas.height, least.height, display.height);
        if (width === canvas.width && height === canvas.height) return;
        canvas.width = width;
        canvas.height = height;
    }

    // The frame as the canvas shows it: scaled by the program's module.
    function drawFrame() {
        if (!ready || !placed) return;
        const start = performance.now();
        fitCanvas(placed.ratio);
        const fitted = performance.now();
        const at = window.Module._lorpavin_draw(placed.width, placed.height);
        if (!at) return;
        const scaled = performance.now();
        const pixels = new Uint8ClampedArray(window.Module.HEAPU8.buffer, at, placed.width * placed.height * 4);
        context.putImageData(new ImageData(pixels, placed.width, placed.height), 0, 0);
        page.draws++;
        page.lastDraw = { canvas: fitted - start, scale: scaled - fitted, put: performance.now() - scaled };
    }

    // The keys arranged and the canvas placed for the page's size; redrawn
    // only when its size or place changed.
    function layout() {
        if (frame.width === 0) return;
        const ratio = window.devicePixelRatio || 1;
        arrangeKeys(ratio);
        const next = placement(ratio);
        if (samePlacement(next, placed)) return;
        const resized = !placed || placed.width !== next.width || placed.height !== next.height;
        placed = next;
        page.placements++;
        // Laid out a CSS pixel a canvas pixel and scaled by a transform, the
        // canvas keeps a size and place of whole device pixels that layout's
        // fractions of a CSS pixel would round.
        canvas.style.width = next.width + "px";
        canvas.style.height = next.height + "px";
        canvas.style.transform = `translate(${next.left / ratio}px, ${next.top / ratio}px) ` +
                                 `scale(${next.shownWidth / next.width / ratio}, ${next.shownHeight / next.height / ratio})`;
        // The text layer in screen pixels over the same device pixels.
        textLayer.style.width = frame.width + "px";
        textLayer.style.height = frame.height + "px";
        textLayer.style.transform = `translate(${next.left / ratio}px, ${next.top / ratio}px) ` +
                                    `scale(${next.shownWidth / frame.width / ratio}, ${next.shownHeight / frame.height / ratio})`;
        if (resized) drawFrame();
    }

    // The text layer: one element per row of 16 screen pixels, in reading
    // order, each text a span over its pixels in screen pixels (the layer is
    // scaled as the canvas is). A row is rebuilt only when its texts change;
    // the hint row (row 28 of the graphics screen) is announced politely.
    const hintRow = 27;
    let rowElements = [];
    let rowKeys = [];
    let glyphAdvance = null;
    let screenText = "";

    function setRowCount(count) {
        if (rowElements.length === count) return;
        rowElements = [];
        rowKeys = [];
        for (let r = 0; r < count; r++) {
            const row = document.createElement("div");
            if (count === 30 && r === hintRow) row.setAttribute("aria-live", "polite");
            rowElements.push(row);
            rowKeys.push("");
        }
        textLayer.replaceChildren(...rowElements);
    }

    // A text but the row's last ends in a blank past its box, so that a
    // selection copies and a screen reader reads the row's texts apart.
    function textSpan([left, top, advance, width, height, text], last) {
        if (glyphAdvance === null) {
            const measure = document.createElement("canvas").getContext("2d");
            const style = getComputedStyle(textLayer);
            measure.font = `${style.fontSize} ${style.fontFamily}`;
            glyphAdvance = measure.measureText("0".repeat(20)).width / 20;
        }
        const span = document.createElement("span");
        span.textContent = last ? text : text + " ";
        span.style.cssText = `left:${left}px;top:${top}px;width:${(text.length - 1) * advance + width}px;` +
                             `height:${height}px;line-height:${height}px;letter-spacing:${advance - glyphAdvance}px`;
        return span;
    }

    // The first frame is painted before any text is laid out where that
    // changes no box. The text layer, over the canvas, is built only in the
    // task after the first frame's painting (or at once if the program
    // cannot start). The other texts' boxes keep the sizes they have with
    // their texts (page.html), but for the button row's scroll bar, which
    // can take room only once its buttons' texts are there: those texts come
    // second only where scroll bars take no room (those of phones and
    // tablets; asked only there, before the page is first laid out).
    document.body.classList.toggle("opening", noKeyboard);
    let openingTexts = null;
    function opensWithoutTexts() {
        if (!noKeyboard) return false;
        const probe = document.createElement("div");
        probe.style.cssText = "position:absolute;width:40px;height:40px;overflow:scroll;visibility:hidden";
        document.body.append(probe);
        const room = probe.offsetHeight - probe.clientHeight;
        probe.remove();
        return room === 0;
    }
    function endOpening() {
        if (!page.opening) return;
        page.opening = false;
        document.body.classList.remove("opening");
        if (openingTexts !== null) page.texts(openingTexts);
        openingTexts = null;
    }
    // A task posted in the next animation frame runs once it is painted.
    function afterPaint(then) {
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = then;
            channel.port2.postMessage(0);
        });
    }

    const page = {
        // Figures for the tests and the measuring script.
        scriptStart: performance.now(),
        runtimeReady: null,
        frames: 0,
        tones: 0,
        waits: 0,
        waiting: false,
        running: false,
        exitStatus: null,
        firstFrame: null,
        // Until the first frame is painted, the text layer waits (opening).
        opening: true,
        placements: 0,
        draws: 0,
        lastDraw: null,
        firstWait: null,
        // For each key that reached the program, from its event on: the times
        // of the frames shown and of the program's next wait for a key.
        keys: [],
        keyTime: null,
        keyFrames: [],

        // A new frame of width x height screen pixels (lorpavin_draw scales it).
        show(width, height) {
            if (frame.width !== width || frame.height !== height) {
                frame.width = width;
                frame.height = height;
                placed = null;
                layout();
            } else {
                drawFrame();
            }
            page.frames++;
            const now = performance.now();
            if (page.firstFrame === null) {
                page.firstFrame = now;
                afterPaint(endOpening);
            }
            if (page.keyTime !== null) page.keyFrames.push(now - page.keyTime);
        },

        // The frame last shown at its own size (the screen's 640 x 480, or the
        // text screen's 640 x 400), four bytes a pixel: a copy.
        frameImage() {
            const at = window.Module._lorpavin_frame();
            const bytes = window.Module.HEAPU8.slice(at, at + frame.width * frame.height * 4);
            return new ImageData(new Uint8ClampedArray(bytes.buffer), frame.width, frame.height);
        },

        // The screen's texts, as web/page_texts.cpp writes them, after the
        // screen they belong to was shown.
        texts(json) {
            if (page.opening) {
                openingTexts = json;
                return;
            }
            const shown = JSON.parse(json);
            screenText = shown.text;
            const count = Math.ceil(frame.height / 16);
            setRowCount(count);
            const rows = rowElements.map(() => []);
            for (const text of shown.texts) {
                const row = Math.min(Math.max(Math.floor((text[1] + text[4] / 2) / 16), 0), count - 1);
                rows[row].push(text);
            }
            rows.forEach((texts, r) => {
                const key = JSON.stringify(texts);
                if (key === rowKeys[r]) return;
                rowKeys[r] = key;
                rowElements[r].replaceChildren(...texts.map((text, i) => textSpan(text, i === texts.length - 1)));
            });
        },

        // Resolves after ms (never when ms < 0), or as soon as a key or the
        // start button comes. idle: the program has nothing to do until then.
        wait(ms, idle) {
            if (idle) {
                if (page.firstWait === null) page.firstWait = performance.now();
                page.waits++;
                page.waiting = true;
                if (page.keyTime !== null) {
                    page.keys.push({ frames: page.keyFrames, done: performance.now() - page.keyTime });
                    page.keyTime = null;
                }
            }
            return new Promise((resolve) => {
                let timer = null;
                let over = false;
                const done = () => {
                    if (over) return;
                    over = true;
                    if (timer !== null) clearTimeout(timer);
                    if (wakeUp === done) wakeUp = null;
                    page.waiting = false;
                    resolve();
                };
                wakeUp = done;
                // A moment for the browser: a message comes back sooner
                // than the shortest timeout.
                if (ms === 0) {
                    yields.push(done);
                    yieldChannel.port2.postMessage(0);
                } else if (ms > 0) {
                    timer = setTimeout(done, ms);
                }
            });
        },

        // 800 Hz for a quarter of a second; a ring while it sounds starts it
        // again. Between rings the sound output is suspended: a running one
        // keeps an audio thread busy.
        beep() {
            if (!soundAllowed) return;
            try {
                if (!audio) {
                    const AudioContext = window.AudioContext || window.webkitAudioContext;
                    if (!AudioContext) return;
                    audio = new AudioContext();
                }
                if (audio.state === "suspended") audio.resume().catch(() => {});
                if (tone) tone.stop();
                const oscillator = audio.createOscillator();
                const gain = audio.createGain();
                oscillator.type = "square";
                oscillator.frequency.value = 800;
                gain.gain.value = 0.15;
                oscillator.connect(gain).connect(audio.destination);
                oscillator.start();
                oscillator.stop(audio.currentTime + 0.25);
                oscillator.onended = () => {
                    if (tone !== oscillator) return;
                    tone = null;
                    audio.suspend().catch(() => {});
                };
                tone = oscillator;
                page.tones++;
            } catch (e) {
                tone = null;
            }
        },

        programRunning(running, exitStatus) {
            page.running = running;
            page.exitStatus = running ? null : exitStatus;
            newStart.hidden = running;
        },

        // The run asked for after the last one ended: in a new instance of
        // the module, as soon as the old one has returned.
        startAgain() {
            ready = false;
            queueMicrotask(startProgram);
        },

        // A key for the program, as the browser names it, from an event of
        // the given time; what the page should do with the event.
        key(code, key, modifiers, time) {
            if (!ready) return 0;
            const module = window.Module;
            const size = module.lengthBytesUTF8(code) + module.lengthBytesUTF8(key) + 2;
            const text = module._malloc(size);
            const keyAt = text + module.lengthBytesUTF8(code) + 1;
            module.stringToUTF8(code, text, size);
            module.stringToUTF8(key, keyAt, size - (keyAt - text));
            const action = module._lorpavin_key_down(text, keyAt, modifiers);
            module._free(text);
            if (action === 1 || action === 2) {
                if (page.keyTime === null) {
                    page.keyTime = time;
                    page.keyFrames = [];
                }
                if (wakeUp) wakeUp();
            }
            return action;
        },
    };

    // Browsers let a page make sound only after the user did something.
    function startAudio() {
        soundAllowed = true;
    }

    function modifiers(event) {
        return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
    }

    document.addEventListener("keydown", (event) => {
        if (event.isComposing || event.target.tagName === "INPUT") return;
        startAudio();
        const action = page.key(event.code, event.key, modifiers(event), event.timeStamp);
        if (action === 1) event.preventDefault();
        if (action === 3) {
            event.preventDefault();
            if (!event.repeat) toggleFullScreen();
        }
        if (action === 4) {
            event.preventDefault();
            if (!event.repeat) saveScreenshot();
        }
        if (action === 5) {
            event.preventDefault();
            if (!event.repeat) copyScreenText(String(window.getSelection()));
        }
    });

    // Full screen for the page, the screen with its keys and buttons; the
    // older prefixed calls where a browser has only those. A request the
    // browser refuses leaves the page as it was.
    const fullScreenArea = document.documentElement;
    const fullScreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
    const canFullScreen = () => !!(fullScreenArea.requestFullscreen || fullScreenArea.webkitRequestFullscreen) &&
                                document.fullscreenEnabled !== false && document.webkitFullscreenEnabled !== false;
    function toggleFullScreen() {
        const refused = (error) => {
            status.textContent = `Volledig scherm is niet gelukt (${error && error.name ? error.name : error})`;
        };
        try {
            const asked = fullScreenElement()
                ? (document.exitFullscreen || document.webkitExitFullscreen).call(document)
                : (fullScreenArea.requestFullscreen || fullScreenArea.webkitRequestFullscreen).call(fullScreenArea);
            if (asked && asked.catch) asked.catch(refused);
        } catch (error) {
            refused(error);
        }
    }

    // The frame at its own size as a PNG download, named by the program and
    // the time as the desktop window names its screenshots.
    function saveScreenshot() {
        const refused = (why) => {
            status.textContent = `De schermafdruk is niet opgeslagen (${why})`;
        };
        if (!ready || frame.width === 0) return refused("nog geen scherm");
        const now = new Date();
        const two = (n) => String(n).padStart(2, "0");
        const stamp = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
                      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
        try {
            const still = document.createElement("canvas");
            still.width = frame.width;
            still.height = frame.height;
            still.getContext("2d").putImageData(page.frameImage(), 0, 0);
            still.toBlob((blob) => {
                if (!blob) return refused("de browser maakt geen PNG");
                try {
                    const link = document.createElement("a");
                    link.href = URL.createObjectURL(blob);
                    link.download = `${program}-${stamp}.png`;
                    link.click();
                    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
                } catch (error) {
                    refused(error.name || error);
                }
            }, "image/png");
        } catch (error) {
            refused(error.name || error);
        }
    }

    // The on-screen keys: pressed, they give what the keyboard's key gives.
    touchKeys.addEventListener("pointerdown", (event) => {
        const button = event.target.closest("button");
        if (!button) return;
        event.preventDefault();
        startAudio();
        page.key(button.dataset.code, button.dataset.key, 0, event.timeStamp);
    });
    function setTouchKeys(shown) {
        touchKeys.hidden = !shown;
        showKeys.setAttribute("aria-pressed", String(shown));
        layout();
    }
    showKeys.addEventListener("click", () => {
        setTouchKeys(touchKeys.hidden);
        showKeys.blur();
    });
    setTouchKeys(noKeyboard);

    // The whole screen's text (or the text selected) to the clipboard,
    // through the clipboard's own interface where the page may use it,
    // otherwise through a selection.
    function copyBySelection(text) {
        const area = document.createElement("textarea");
        area.value = text;
        area.setAttribute("readonly", "");
        area.style.cssText = "position:fixed;left:-9999px;top:0";
        document.body.appendChild(area);
        area.select();
        let copied = false;
        try {
            copied = document.execCommand("copy");
        } catch (e) {
            copied = false;
        }
        area.remove();
        return copied;
    }
    function copyScreenText(selected) {
        const text = selected || screenText;
        const said = (copied) => {
            status.textContent = copied ? "tekst gekopieerd" : "tekst niet gekopieerd";
        };
        if (navigator.clipboard && window.isSecureContext) {
            navigator.clipboard.writeText(text).then(() => said(true), () => said(copyBySelection(text)));
        } else {
            said(copyBySelection(text));
        }
    }
    copyButton.addEventListener("click", () => {
        copyScreenText();
        copyButton.blur();
    });

    newStart.addEventListener("click", () => {
        if (ready) window.Module._lorpavin_new_start();
        if (wakeUp) wakeUp();
        newStart.blur();
    });

    const fullScreenButton = document.getElementById("full-screen");
    fullScreenButton.hidden = !canFullScreen();
    fullScreenButton.addEventListener("click", () => {
        toggleFullScreen();
        fullScreenButton.blur();
    });
    const screenshotButton = document.getElementById("screenshot");
    screenshotButton.addEventListener("click", () => {
        saveScreenshot();
        screenshotButton.blur();
    });

    // The settings file: a dropped file, one chosen with the button, or the
    // values of the page's address (#gegevens=) take the place of
    // quovelin.dat; the program reads it when it next reads its settings. The
    // standard settings button and a reload without the link bring the
    // shipped file back. A file read
    // before the program is ready waits for it (the page's own files are
    // written first), and is then in place before the program first reads
    // its settings. The newest file wins: a read that ends after a newer file
    // came is dropped.
    const settingsFile = document.getElementById("settings-file");
    let newestSettings = 0;
    let waitingSettings = null;
    // The settings file in place of the shipped one, for each new instance.
    let settingsInPlace = null;
    const writeSettings = (files) => {
        if (settingsInPlace) files.set("quovelin.dat", new Uint8Array(settingsInPlace.contents));
    };
    function placeSettings(settings) {
        const { name, contents, source = "file" } = settings;
        settingsInPlace = settings;
        writeSettings(window.Module.lorpavinFiles);
        status.textContent = `quovelin.dat: ${name} (${contents.byteLength} bytes)`;
        // The address carries a link's settings only while they are in place.
        if (source !== "link" && settingsFromLink(location.hash)) history.replaceState(null, "", location.pathname + location.search);
    }
    // Settings that need no reading: in place now, or as soon as the program is ready.
    function useSettings(settings) {
        ++newestSettings;
        waitingSettings = null;
        if (ready) placeSettings(settings);
        else waitingSettings = settings;
    }
    function useSettingsFile(file) {
        if (!file || !settingsFile) return;
        const number = ++newestSettings;
        waitingSettings = null;
        status.textContent = `${file.name} lezen…`;
        file.arrayBuffer().then(
            (contents) => {
                if (number !== newestSettings) return;
                if (ready) {
                    placeSettings({ name: file.name, contents });
                } else {
                    waitingSettings = { name: file.name, contents };
                    status.textContent = `${file.name} gelezen; wacht op het programma…`;
                }
            },
            (error) => {
                if (number !== newestSettings) return;
                status.textContent = `${file.name} is niet te lezen (${error.name})`;
            });
    }
    if (settingsFile) {
        settingsFile.addEventListener("change", () => {
            useSettingsFile(settingsFile.files[0]);
            settingsFile.value = "";
        });
    }
    const standardSettings = () => ({ name: "het standaardbestand", contents: fromBase64(files["quovelin.dat"]).buffer,
                                      source: "standard" });
    const standardButton = document.getElementById("standard-settings");
    if (standardButton) {
        standardButton.addEventListener("click", () => {
            useSettings(standardSettings());
            standardButton.blur();
        });
    }

    // A link's settings: #gegevens= and the values in file order, comma
    // separated, each %-escaped where it needs to be; the file has them one a
    // line, each line ended by CR LF. Escapes are read as the bytes they
    // stand for; a % that starts no escape is itself.
    function settingsFromLink(hash) {
        const lead = "#gegevens=";
        if (!hash.startsWith(lead)) return null;
        const rest = hash.slice(lead.length);
        if (rest === "") return new Uint8Array(0);
        const bytes = [];
        const encoder = new TextEncoder();
        for (const value of rest.split(",")) {
            for (let i = 0; i < value.length; i++) {
                const c = value.charCodeAt(i);
                if (c === 37 && /^[0-9A-Fa-f]{2}$/.test(value.substr(i + 1, 2))) {
                    bytes.push(parseInt(value.substr(i + 1, 2), 16));
                    i += 2;
                } else if (c < 128) {
                    bytes.push(c);
                } else {
                    const point = value.codePointAt(i);
                    if (point > 0xffff) i++;
                    for (const b of encoder.encode(String.fromCodePoint(point))) bytes.push(b);
                }
            }
            bytes.push(13, 10);
        }
        return Uint8Array.from(bytes);
    }
    // The link of the settings in place: each line a value.
    function linkOfSettings(bytes) {
        const values = [];
        let value = "";
        for (let i = 0; i < bytes.length; i++) {
            const b = bytes[i];
            if (b === 10) {
                values.push(value.endsWith("%0D") ? value.slice(0, -3) : value);
                value = "";
            } else if (/[A-Za-z0-9._~+-]/.test(String.fromCharCode(b))) {
                value += String.fromCharCode(b);
            } else {
                value += "%" + b.toString(16).toUpperCase().padStart(2, "0");
            }
        }
        if (value !== "") values.push(value);
        return location.href.replace(/#.*$/, "") + "#gegevens=" + values.join(",");
    }
    function useLinkSettings() {
        const contents = settingsFromLink(location.hash);
        if (contents) useSettings({ name: "uit de koppeling", contents: contents.buffer, source: "link" });
    }
    if (settingsFile) {
        useLinkSettings();
        window.addEventListener("hashchange", useLinkSettings);
    }
    const copyLink = document.getElementById("copy-link");
    if (copyLink) {
        copyLink.addEventListener("click", () => {
            copyLink.blur();
            if (!ready) return;
            const link = linkOfSettings(window.Module.lorpavinFiles.get("quovelin.dat"));
            // The address shows the link too, for a browser that does not let the page copy.
            history.replaceState(null, "", link.slice(link.indexOf("#")));
            const copied = () => {
                status.textContent = "Koppeling gekopieerd: de instellingen van quovelin.dat";
            };
            const notCopied = () => {
                status.textContent = "Kopi\u00ebren is niet toegestaan; de koppeling staat in de adresbalk";
            };
            try {
                if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).then(copied, notCopied);
                else notCopied();
            } catch (error) {
                notCopied();
            }
        });
    }

    // A file dropped on a page never replaces the page.
    document.addEventListener("dragover", (event) => {
        event.preventDefault();
        if (settingsFile) document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
    document.addEventListener("drop", (event) => {
        event.preventDefault();
        document.body.classList.remove("dropping");
        if (event.dataTransfer.files.length > 0) useSettingsFile(event.dataTransfer.files[0]);
    });

    // The stage's size is known once the browser lays the page out; the page
    // does not ask for it earlier, which would make the browser lay out a
    // page it is still reading.
    new ResizeObserver(layout).observe(stage);
    window.addEventListener("resize", layout);
    // A new device pixel ratio (zoom, or the window moved to another
    // display) may leave the size in CSS pixels as it was.
    function watchPixelRatio() {
        if (!window.matchMedia) return;
        const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
        const changed = () => {
            query.removeEventListener("change", changed);
            layout();
            watchPixelRatio();
        };
        query.addEventListener("change", changed);
    }
    watchPixelRatio();

    // Served from a web site, the page is an app that can be installed and
    // that works without the network once visited (its manifest and the
    // site's service worker); opened from a file, it is just the page.
    function joinSite() {
        if (!/^https?:$/.test(location.protocol)) return;
        for (const [rel, href] of [["manifest", `${program}.webmanifest`], ["apple-touch-icon", `${program}-192.png`]]) {
            const link = document.createElement("link");
            link.rel = rel;
            link.href = href;
            document.head.appendChild(link);
        }
        if (navigator.serviceWorker) navigator.serviceWorker.register("service_worker.js").catch(() => {});
    }
    joinSite();

    // The program's files (base64), decoded once: each instance's files
    // (page/files.js) start as these, the settings file in place of the
    // shipped one. The programs never change a file's bytes.
    const files = JSON.parse(document.getElementById("files").textContent);
    const decodedFiles = new Map();
    function filesOfInstance() {
        if (decodedFiles.size === 0) {
            for (const [name, text] of Object.entries(files)) decodedFiles.set(name, fromBase64(text));
        }
        const instanceFiles = new Map(decodedFiles);
        writeSettings(instanceFiles);
        return instanceFiles;
    }
    const cannotStart = (error) => {
        endOpening();
        status.textContent = `Het programma is niet te starten (${error})`;
        console.error(error);
    };
    // A run of the program: a new instance of the compiled module, with
    // files and memory of its own (window.Module while it runs). The
    // module's script (lorpavinProgram) follows this one.
    function startProgram() {
        // While the module compiles, the canvas gets its pixels for the first frame.
        if (page.firstFrame === null) fitCanvas(window.devicePixelRatio || 1);
        const instance = {
            lorpavinPage: page,
            lorpavinFiles: filesOfInstance(),
            instantiateWasm(imports, receive) {
                compiled.then((module) => WebAssembly.instantiate(module, imports).then((made) => receive(made, module)))
                    .catch(cannotStart);
                return {};
            },
            onRuntimeInitialized: () => {
                ready = true;
                if (page.runtimeReady === null) page.runtimeReady = performance.now();
                if (waitingSettings) placeSettings(waitingSettings);
                waitingSettings = null;
                // With nothing else on its way, the status line names the
                // standard file, once the first frame is painted (its box
                // keeps its size).
                afterPaint(() => {
                    if (settingsFile && status.textContent === "") {
                        status.textContent = `quovelin.dat: het standaardbestand (${fromBase64(files["quovelin.dat"]).length} bytes)`;
                    }
                });
            },
        };
        window.Module = instance;
        lorpavinProgram(instance).catch(cannotStart);
    }
    // The first run starts as soon as the module's script after this one has
    // run: its runtime is set up while the module compiles, and the instance
    // waits for the compiled module (instantiateWasm).
    queueMicrotask(startProgram);
    // The page is read: laid out now, while the module compiles, the first
    // frame's placement finds the layout done. Its texts are laid out then
    // too, but for the text layer, unless they come second (above).
    if (!opensWithoutTexts()) document.body.classList.remove("opening");
    stage.getBoundingClientRect();
    window.lorpavin = page;
})();
