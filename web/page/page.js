// The page around a program: the canvas the screen is shown on with the
// screen's texts laid over it, the keyboard and the on-screen keys, the bell,
// the settings file, copying the screen's text and a new start. The
// program's module (built by emscripten) calls the functions of `page`.
"use strict";

(function () {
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
    const textLayer = document.getElementById("texts");
    const copyButton = document.getElementById("copy-text");
    let wakeUp = null;
    let ready = false;
    let audio = null;
    let soundAllowed = false;
    let tone = null;
    const yieldChannel = new MessageChannel();
    const yields = [];
    yieldChannel.port1.onmessage = () => yields.shift()();

    // The screen's whole-number scale: the largest at which 640 x 480 screen
    // pixels fit the space, in the device's own pixels; smaller than that
    // space, the largest picture of its proportions that fits.
    function layout() {
        const ratio = window.devicePixelRatio || 1;
        const width = stage.clientWidth * ratio, height = stage.clientHeight * ratio;
        const fit = Math.min(width / 640, height / 480);
        const scale = fit >= 1 ? Math.floor(fit) : fit;
        canvas.style.width = (canvas.width * scale) / ratio + "px";
        canvas.style.height = (canvas.height * scale) / ratio + "px";
        textLayer.style.width = canvas.width + "px";
        textLayer.style.height = canvas.height + "px";
        textLayer.style.transform = `scale(${scale / ratio})`;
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
        firstWait: null,
        // For each key that reached the program, from its event on: the times
        // of the frames shown and of the program's next wait for a key.
        keys: [],
        keyTime: null,
        keyFrames: [],

        // The screen's pixels, width x height, four bytes each (red, green,
        // blue, opacity), in the program's memory.
        show(rgba, width, height) {
            if (canvas.width !== width || canvas.height !== height) {
                canvas.width = width;
                canvas.height = height;
                layout();
            }
            context.putImageData(new ImageData(rgba, width, height), 0, 0);
            page.frames++;
            const now = performance.now();
            if (page.firstFrame === null) page.firstFrame = now;
            if (page.keyTime !== null) page.keyFrames.push(now - page.keyTime);
        },

        // The screen's texts, as web/page_texts.cpp writes them, after the
        // screen they belong to was shown.
        texts(json) {
            const shown = JSON.parse(json);
            screenText = shown.text;
            const count = Math.ceil(canvas.height / 16);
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

    function toggleFullScreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        } else if (document.documentElement.requestFullscreen) {
            document.documentElement.requestFullscreen().catch(() => {});
        }
    }

    function saveScreenshot() {
        const now = new Date();
        const two = (n) => String(n).padStart(2, "0");
        const stamp = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
                      `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
        canvas.toBlob((blob) => {
            if (!blob) return;
            const link = document.createElement("a");
            link.href = URL.createObjectURL(blob);
            link.download = `${program}-${stamp}.png`;
            link.click();
            setTimeout(() => URL.revokeObjectURL(link.href), 1000);
        });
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
    }
    showKeys.addEventListener("click", () => {
        setTouchKeys(touchKeys.hidden);
        showKeys.blur();
    });
    const noKeyboard = window.matchMedia && window.matchMedia("(hover: none) and (pointer: coarse)").matches;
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

    // The settings file: a dropped file, or one chosen with the button, takes
    // the place of quovelin.dat; the program reads it when it next reads its
    // settings. Reloading the page brings the standard file back. A file read
    // before the program is ready waits for it (the page's own files are
    // written first), and is then in place before the program first reads
    // its settings. The newest file wins: a read that ends after a newer file
    // came is dropped.
    const settingsFile = document.getElementById("settings-file");
    let newestSettings = 0;
    let waitingSettings = null;
    function placeSettings({ name, contents }) {
        window.Module.FS.writeFile("/quovelin.dat", new Uint8Array(contents), { canOwn: true });
        status.textContent = `quovelin.dat: ${name} (${contents.byteLength} bytes)`;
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

    // The program's files (base64), written into the module's file system
    // before it starts.
    const files = JSON.parse(document.getElementById("files").textContent);
    window.Module = {
        lorpavinPage: page,
        instantiateWasm(imports, receive) {
            compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
                .catch((error) => {
                    status.textContent = `Het programma is niet te starten (${error})`;
                    console.error(error);
                });
            return {};
        },
        preRun: [
            () => {
                for (const [name, text] of Object.entries(files)) window.Module.FS.writeFile("/" + name, fromBase64(text));
            },
        ],
        onRuntimeInitialized: () => {
            ready = true;
            page.runtimeReady = performance.now();
            if (waitingSettings) placeSettings(waitingSettings);
            waitingSettings = null;
        },
    };
    window.lorpavin = page;
})();
