// The two web pages in a real headless Chromium, opened from file://: typed
// with real keyboard events (and tapped on the on-screen keys), the canvas
// read back through the 16 colours and compared with the native replay
// tool's screen for the same keys; the text screens read back through the
// screen font and compared with the replay's text.
//
//   node browser_test.mjs SITE_DIR REPLAY_TOOL DATA_DIR SCREEN_FONT SCALE_PROBE
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import {
    Replay, ScreenFont, Session, closeBrowser, decodePng, desktopScaled, difference, launchBrowser, terminalRows,
    stopClockAtNoon, toColourNumbers,
} from "./browser.mjs";
import { launchWebKit } from "./webkit.mjs";

const [site, replayTool, dataDir, fontFile, probe] = process.argv.slice(2);
if (!probe) {
    console.error("usage: node browser_test.mjs SITE_DIR REPLAY_TOOL DATA_DIR SCREEN_FONT SCALE_PROBE");
    process.exit(2);
}
const replay = new Replay(replayTool, dataDir);
const font = new ScreenFont(fontFile);

// Puppeteer's key names and the replay tool's, for the keys the tests type.
const replayName = {
    Enter: "Enter", Escape: "Esc", Backspace: "Bksp", Delete: "Del", " ": "Space",
    ArrowRight: "Right", ArrowLeft: "Left", ArrowUp: "Up", ArrowDown: "Down",
};
const asReplayKey = (key) => replayName[key] || key;

// The canvas against the replay's screen. A fatal report on the graphics
// screen is compared while the page waits for its key; the replay's script
// ended that wait.
async function expectScreen(session, keys, name, settings, { report = false, without = [] } = {}) {
    const expected = replay.run(session.program, keys.map(asReplayKey), settings, { waiting: report, without });
    if (!report) assert.equal(expected.exit, "running", `${name}: the replay ended (${expected.exit})`);
    const why = difference(await session.screen(), expected.pixels);
    assert.equal(why, "", `${name}: ${why}`);
    return expected.pixels;
}

// The text screen: the page's canvas read back cell by cell against the text
// the replay wrote; the program has ended unless it still waits, as its fatal
// report does, for a key.
async function expectTextScreen(session, keys, name, settings, { waiting = false, without = [] } = {}) {
    const expected = replay.run(session.program, keys.map(asReplayKey), settings, { without });
    assert.notEqual(expected.exit, "running", `${name}: the replay still runs`);
    assert.equal(await session.running(), waiting, `${name}: the page's program ${waiting ? "ended" : "still runs"}`);
    let text = expected.text;
    // The replay's script ended the report's wait, which put one more line end.
    if (waiting) text = text.replace(/\n$/, "");
    const rows = terminalRows(text);
    assert.deepEqual(font.read(await session.screen()), rows.concat(Array(25 - rows.length).fill("")), name);
}

// What the program shows after keys, against the replay's: its pages, or its
// fatal report (on the graphics screen or the text screen), whose key then
// ends the program; the report's line also in the console. The replay's run.
async function expectPagesOrReport(session, keys, name, settings, { without = [] } = {}) {
    const expected = replay.run(session.program, keys.map(asReplayKey), settings, { without });
    const { width, height } = await session.screen();
    assert.equal(width, 640);
    if (height === 480) {
        const report = expected.exit !== "running";
        await expectScreen(session, keys, `${name}: the screen`, settings, { report, without });
        if (report) {
            await session.press("Enter");
            assert.equal(await session.running(), false, `${name}: the report's key did not end the program`);
        }
    } else {
        await expectTextScreen(session, keys, `${name}: the report on the text screen`, settings, { waiting: true, without });
        await session.press("Enter");
        await expectTextScreen(session, keys, `${name}: the program's end`, settings, { without });
    }
    const report = `${expected.text}\n${expected.errors}`.split("\n").filter((line) => / in module [A-Z]+ at /.test(line));
    assert.deepEqual(session.consoleErrors, [...new Set(report)], `${name}: the console`);
    return expected;
}

// A settings file dropped on the page, as a file dragged from the desktop is.
function dropFile(session, bytes, name) {
    return session.page.evaluate(async (base64, fileName) => {
        const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], fileName));
        document.getElementById("stage").dispatchEvent(
            new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, Buffer.from(bytes).toString("base64"), name);
}

// Dropped, and in place.
async function drop(session, bytes, name = "quovelin.dat") {
    await dropFile(session, bytes, name);
    await session.page.waitForFunction((placed) => document.getElementById("status").textContent.startsWith(placed),
                                       {}, `quovelin.dat: ${name} (`);
}

const statusLine = (session) => session.page.$eval("#status", (status) => status.textContent);
// The status line once it says something (at the start, once the first frame is painted).
async function firstStatus(session) {
    await session.page.waitForFunction(() => document.getElementById("status").textContent !== "", { timeout: 5000 });
    return statusLine(session);
}

// The settings file the program reads when it next reads its settings.
async function settingsInPlace(session) {
    const base64 = await session.page.evaluate(() => {
        const bytes = Module.lorpavinFiles.get("quovelin.dat");
        let text = "";
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
        return btoa(text);
    });
    return Buffer.from(base64, "base64");
}

// A large dropped file made in the page itself: `lead`, then `fill` to `size`.
async function dropLarge(session, lead, fill, size) {
    await session.page.evaluate((leadText, fillCode, total) => {
        const data = new Uint8Array(total).fill(fillCode);
        data.set(new TextEncoder().encode(leadText));
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], "large.dat"));
        document.getElementById("stage").dispatchEvent(
            new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, lead, fill.charCodeAt(0), size);
    await session.page.waitForFunction(() => /^quovelin\.dat: /.test(document.getElementById("status").textContent),
                                       { timeout: 30000 });
}

// Ends the program (Esc at the menu), then starts it again with a key.
async function newStart(session) {
    await session.press("Escape");
    await session.press("Enter");
}

// The page's show interval: drawing that takes longer is shown as it goes.
const showInterval = 100;

// How the page showed what a key started (lorpavin.keys: frame times from the
// key event, and when the program waited again): once, finished, when that
// was over within the show interval; otherwise each frame before the last at
// least the show interval after the key and after the frame before it.
function expectPaced({ frames, done }, name) {
    assert.ok(frames.length >= 1, `${name}: nothing shown`);
    if (done < showInterval) assert.equal(frames.length, 1, `${name}: ${frames.length} frames in ${done} ms`);
    const intermediate = frames.slice(0, -1);
    intermediate.forEach((at, i) => {
        const since = at - (i ? intermediate[i - 1] : 0);
        assert.ok(since >= showInterval, `${name}: frame ${i + 1} of ${frames.length} after ${since} ms`);
    });
}

// The keys typed one by one, each one's drawing checked as the page showed it
// and its screen against the replay's; the frames of each key.
async function pacedSteps(session, keys, steps) {
    const frames = [];
    for (const [name, key] of steps) {
        const before = await session.page.evaluate(() => lorpavin.keys.length);
        await session.press(key);
        keys.push(key);
        const record = await session.page.evaluate(() => lorpavin.keys[lorpavin.keys.length - 1]);
        assert.equal(await session.page.evaluate(() => lorpavin.keys.length), before + 1, `${name}: no key record`);
        expectPaced(record, name);
        await expectScreen(session, keys, name);
        frames.push(record.frames.length);
    }
    return frames;
}

// Each test runs in headless Chromium; those given engines in those too.
const tests = [];
const test = (name, body, engines = ["chromium"]) => tests.push({ name, body, engines });
const everyEngine = ["chromium", "firefox"];
// The screen cases also in WebKit, which WebDriver gives no viewport or
// touch emulation.
const screenEngines = [...everyEngine, "webkit"];

test("calculator: menu, motion, forces, data screen with a typed value, help, closing notice, new start",
     async (browser) => {
    const s = await Session.open(browser, site, "quovelin");
    const keys = [];
    const step = async (name, ...typed) => {
        await s.press(...typed);
        keys.push(...typed);
        await expectScreen(s, keys, name);
    };
    await expectScreen(s, keys, "menu");
    await step("motion page", "1");
    await step("menu again", " ");
    await step("forces page", "2");
    await step("menu after the forces page", "Enter");
    await step("data screen", "3");
    await step("data screen with a typed quay height", "1", "7", ".", "5", "Enter");
    await step("menu from the data screen", "Escape");
    await step("help page", "4");
    await step("menu after help", "x");
    await s.press("Escape");
    keys.push("Escape");
    await expectTextScreen(s, keys, "closing notice");
    await s.press("a");
    await expectScreen(s, [], "menu of a new start");
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
}, screenEngines);

test("a page drawn within the show interval appears once, finished; a longer one at most once an interval, "
     + "never at its first change", async (browser) => {
    const s = await Session.open(browser, site, "quovelin");
    const opened = await s.page.evaluate(() => ({ frames: lorpavin.frames, done: lorpavin.firstWait - lorpavin.runtimeReady,
                                                  first: lorpavin.firstFrame - lorpavin.runtimeReady }));
    // The program starts once the module runs: the menu at once, finished,
    // unless its start took longer than the show interval.
    if (opened.done < showInterval) assert.equal(opened.frames, 1, `menu at opening: ${opened.frames} frames`);
    else assert.ok(opened.first >= showInterval, `menu at opening: the first frame after ${opened.first} ms`);
    const keys = [];
    const steps = [["motion page", "1"], ["menu", " "], ["data screen", "3"], ["menu from the data screen", "Escape"]];
    const shown = await pacedSteps(s, keys, steps);
    console.log(`  frames per key (${steps.map(([name]) => name).join(", ")}): ${shown.join(", ")}`);
    // The processor slowed down many times over: the motion page takes
    // longer than the show interval and is shown as it goes. On a busy
    // machine the page's pace is uneven (its clock looks come late, and its
    // drawing may be over at the one look that shows it): up to three tries.
    let slow;
    for (let attempt = 1; ; attempt++) {
        await s.page.emulateCPUThrottling(50);
        await pacedSteps(s, keys, [["motion page, slowed down", "1"]]);
        await s.page.emulateCPUThrottling(null);
        slow = await s.page.evaluate(() => lorpavin.keys[lorpavin.keys.length - 1]);
        console.log(`  slowed down 50 times: the motion page in ${slow.done.toFixed(0)} ms, frames at ` +
                    slow.frames.map((t) => t.toFixed(0)).join(", ") + " ms");
        await pacedSteps(s, keys, [["menu after the slowed down page", " "]]);
        if (slow.done < 3 * showInterval || slow.frames.length >= 2 || attempt === 3) break;
    }
    if (slow.done >= 3 * showInterval) assert.ok(slow.frames.length >= 2, "a long page was not shown as it went");
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
});

test("simulator: steps 1 to 11 and back, then its end", async (browser) => {
    const s = await Session.open(browser, site, "darnepok");
    const keys = [];
    await expectScreen(s, keys, "step 1");
    for (let n = 2; n <= 11; n++) {
        await s.press("ArrowRight");
        keys.push("ArrowRight");
        await expectScreen(s, keys, `step ${n}`);
    }
    for (let n = 10; n >= 1; n--) {
        await s.press("ArrowLeft");
        keys.push("ArrowLeft");
        await expectScreen(s, keys, `back to step ${n}`);
    }
    // Before the first step: the bell, through Web Audio, and no change.
    assert.equal(await s.page.evaluate(() => lorpavin.tones), 0);
    await s.press("ArrowLeft");
    keys.push("ArrowLeft");
    await expectScreen(s, keys, "step 1 after the bell");
    assert.equal(await s.page.evaluate(() => lorpavin.tones), 1, "the bell did not sound");
    await s.press("Escape");
    keys.push("Escape");
    await expectTextScreen(s, keys, "simulator's closing notice");
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
}, screenEngines);

test("on-screen keys drive both programs", async (browser) => {
    const q = await Session.open(browser, site, "quovelin");
    assert.equal(await q.page.$eval("#keys", (keys) => keys.hidden), true, "the keys show unasked");
    await q.page.click("#show-keys");
    const tapped = ["3", "1", "6", ".", "2", "5", "Enter", "2", "ArrowRight", "Backspace", "Delete", "Enter", "Escape",
                    "1"];
    const code = (key) => ({ ".": "Period", Backspace: "Backspace", Delete: "Delete", Enter: "Enter", Escape: "Escape",
                             ArrowRight: "ArrowRight" }[key] || `Digit${key}`);
    for (const key of tapped) await q.tap(`#keys button[data-code="${code(key)}"]`);
    await expectScreen(q, tapped, "motion page after tapped keys");
    const d = await Session.open(browser, site, "darnepok");
    await d.page.click("#show-keys");
    for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowLeft"]) {
        await d.tap(`#keys button[data-code="${key}"]`);
    }
    await expectScreen(d, ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowLeft"], "simulator after tapped keys");
    assert.deepEqual(q.consoleErrors.concat(d.consoleErrors), []);
    await q.close();
    await d.close();
});

test("a dropped or chosen settings file is read by the data screen's 5 and by a new start", async (browser) => {
    const s = await Session.open(browser, site, "quovelin");
    const standard = await expectScreen(s, [], "menu");
    const settings = Buffer.from("6.5\r\n12\r\n5.837\r\n15000\r\n8\r\n");
    await drop(s, settings);
    await s.press("3", "5");
    await expectScreen(s, ["3", "5"], "data screen after 5 with the dropped file", settings);
    await s.press("Escape", "1");
    const motion = await expectScreen(s, ["1"], "motion page with the dropped file's values", settings);
    assert.notDeepEqual(motion, replay.run("quovelin", ["1"]).pixels, "the dropped file changed nothing");
    assert.ok(standard);
    const chosen = Buffer.from("4\n9\n5.837\n8000\n12\n");
    const input = await s.page.$("#settings-file");
    const file = `${replay.work}/chosen.dat`;
    fs.writeFileSync(file, chosen);
    await input.uploadFile(file);
    await s.page.waitForFunction(() => /chosen\.dat/.test(document.getElementById("status").textContent));
    await s.press(" ");
    await newStart(s);
    await s.press("1");
    await expectScreen(s, ["1"], "motion page of a new start with the chosen file", chosen);
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
});

test("a settings file that comes while the page starts is put in place when the program is ready", async (browser) => {
    const settings = Buffer.from("6.5\r\n12\r\n5.837\r\n15000\r\n8\r\n");
    const cases = [
        { name: "dropped, read before the program is ready", chosen: false, readFirst: true },
        { name: "chosen, read before the program is ready", chosen: true, readFirst: true },
        { name: "dropped, read once the program runs", chosen: false, readFirst: false },
    ];
    for (const c of cases) {
        const s = await Session.open(browser, site, "quovelin", { started: false });
        await s.page.evaluate(() => window.heldReads.names.add("early.dat"));
        if (c.chosen) {
            const file = `${replay.work}/early.dat`;
            fs.writeFileSync(file, settings);
            await (await s.page.$("#settings-file")).uploadFile(file);
        } else {
            await dropFile(s, settings, "early.dat");
        }
        assert.equal(await s.page.evaluate(() => window.heldReads.waiting("early.dat")), true, `${c.name}: no read`);
        assert.equal(await statusLine(s), "early.dat lezen\u2026", c.name);
        const read = () => s.page.evaluate(() => window.heldReads.release("early.dat"));
        if (c.readFirst) {
            await read();
            assert.equal(await statusLine(s), "early.dat gelezen; wacht op het programma\u2026", c.name);
            await s.start();
        } else {
            await s.start();
            await read();
        }
        assert.equal(await statusLine(s), `quovelin.dat: early.dat (${settings.length} bytes)`, c.name);
        assert.deepEqual(await settingsInPlace(s), settings, `${c.name}: the file in place`);
        // Read before the program started, the file is the one it starts with.
        if (!c.readFirst) await newStart(s);
        await s.press("1");
        await expectScreen(s, ["1"], `${c.name}: motion page`, settings);
        assert.deepEqual(s.consoleErrors, [], c.name);
        await s.close();
    }
});

test("of two quick drops the newest is put in place, though the older one's read ends later", async (browser) => {
    const older = Buffer.from("6.5\r\n12\r\n5.837\r\n15000\r\n8\r\n");
    const newest = Buffer.from("4\n9\n5.837\n80\n9\n");
    assert.equal(newest.length, 15);
    for (const starting of [false, true]) {
        const name = starting ? "while the page starts" : "while the program runs";
        const s = await Session.open(browser, site, "quovelin", { started: !starting });
        await s.page.evaluate(() => window.heldReads.names.add("older.dat"));
        await dropFile(s, older, "older.dat");
        await dropFile(s, newest, "newest.dat");
        if (starting) await s.start();
        const placed = "quovelin.dat: newest.dat (15 bytes)";
        await s.page.waitForFunction((text) => document.getElementById("status").textContent === text,
                                     { timeout: 5000 }, placed);
        await s.page.evaluate(() => window.heldReads.release("older.dat"));
        assert.equal(await statusLine(s), placed, name);
        assert.deepEqual(await settingsInPlace(s), newest, `${name}: the file in place`);
        await newStart(s);
        await s.press("1");
        await expectScreen(s, ["1"], `${name}: motion page`, newest);
        assert.deepEqual(s.consoleErrors, [], name);
        await s.close();
    }
});

test("bad settings files are read as the program reads them, the report also in the console", async (browser) => {
    const image = fs.readFileSync(`${site}/quovelin-512.png`);
    const cases = [
        { name: "an image", bytes: image, keys: [] },
        { name: "an empty file", bytes: Buffer.alloc(0), keys: [] },
        { name: "100 MB", large: { lead: "5\r\n10\r\n", fill: "7", size: 100 * 1000 * 1000 }, keys: [] },
        { name: "a ship mass that overflows", bytes: Buffer.from("5\r\n10\r\n5.837\r\n1E38\r\n10\r\n"), keys: ["1"] },
    ];
    for (const c of cases) {
        const s = await Session.open(browser, site, "quovelin");
        let settings = c.bytes;
        if (c.large) {
            await dropLarge(s, c.large.lead, c.large.fill, c.large.size);
            settings = Buffer.alloc(c.large.size, c.large.fill);
            settings.write(c.large.lead);
        } else {
            await drop(s, c.bytes, "bad.dat");
        }
        await newStart(s);
        await s.press(...c.keys);
        await expectPagesOrReport(s, c.keys, c.name, settings);
        // The tab still answers, and a reload starts clean with the standard file.
        await s.page.reload();
        await s.settle(0);
        await s.press("1");
        await expectScreen(s, ["1"], `${c.name}: motion page after a reload`);
        await s.close();
    }
});

test("the page's files are the program's folder: an absent file gives the program's report or is made empty and " +
     "stays, as in a folder; no file stays open", async (browser) => {
    const cases = [
        { program: "quovelin", without: [], keys: ["3", "5"] },
        { program: "quovelin", without: ["quovelin.dat"], keys: [] },
        { program: "quovelin", without: ["courier.pfn"], keys: ["1"] },
        { program: "quovelin", without: ["quovelin.dat", "courier.pfn"], keys: [] },
        { program: "darnepok", without: [], keys: ["ArrowRight", "ArrowRight"] },
        { program: "darnepok", without: ["test.pfn"], keys: ["ArrowRight", "ArrowRight"] },
    ];
    for (const c of cases) {
        const name = `${c.program} without ${c.without.join(" and ") || "no file"}`;
        const s = await Session.open(browser, site, c.program, { started: false });
        const names = await s.page.evaluate((gone) => {
            const held = [...Module.lorpavinFiles.keys()];
            for (const file of gone) Module.lorpavinFiles.delete(file);
            return held;
        }, c.without);
        await s.start();
        await s.press(...c.keys);
        const expected = await expectPagesOrReport(s, c.keys, name, undefined, { without: c.without });
        const files = await s.page.evaluate(() => Object.fromEntries(
            [...Module.lorpavinFiles].map(([file, bytes]) => [file, btoa(String.fromCharCode(...bytes))])));
        const left = Object.fromEntries(names.filter((file) => expected.files.has(file))
            .map((file) => [file, expected.files.get(file).toString("base64")]));
        assert.deepEqual(files, left, `${name}: the files left`);
        assert.deepEqual(await s.page.evaluate(() => Module.lorpavinOpenFiles()), [], `${name}: files open`);
        await s.close();
    }
});

test("a new start after a run that ended on the way runs in a new instance: nothing of the old run is left",
     async (browser) => {
    const s = await Session.open(browser, site, "quovelin");
    const openFiles = () => s.page.evaluate(() => Module.lorpavinOpenFiles());
    const steps = [["motion page", "1"], ["menu again", " "], ["data screen", "3"],
                   ["data screen with a typed quay height", "1", "7", ".", "5", "Enter"], ["menu from the data screen", "Escape"]];
    const walk = async (run) => {
        const keys = [];
        await expectScreen(s, keys, `${run}: menu`);
        for (const [name, ...typed] of steps) {
            await s.press(...typed);
            keys.push(...typed);
            await expectScreen(s, keys, `${run}: ${name}`);
        }
    };
    await walk("first run");
    // An empty settings file: the program's report, and the run ends while
    // the program reads the file; its functions there are not unwound.
    await drop(s, Buffer.alloc(0), "empty.dat");
    await newStart(s);
    await s.press("Enter");
    assert.equal(await s.running(), false, "the report's key did not end the program");
    await s.page.evaluate(() => {
        window.endedRun = Module;
    });
    await s.page.click("#standard-settings");
    await s.tap("#new-start");
    assert.equal(await s.page.evaluate(() => window.endedRun === Module), false, "the new run is in the old instance");
    assert.deepEqual(await openFiles(), [], "files open in the new run");
    await walk("new start");
    await s.close();
});

test("the program's keys stay in the page; the browser's shortcuts do not", async (browser) => {
    const s = await Session.open(browser, site, "quovelin");
    await s.page.evaluate(() => {
        window.prevented = {};
        window.addEventListener("keydown", (event) => {
            window.prevented[event.code] = event.defaultPrevented;
        });
    });
    for (const key of ["Backspace", "ArrowDown", "ArrowUp", "Space", "PageDown", "End", "Tab", "F1"]) {
        await s.page.keyboard.press(key);
    }
    for (const key of ["F11", "F12"]) await s.page.keyboard.press(key);
    await s.page.keyboard.down("Control");
    await s.page.keyboard.press("Equal");
    await s.page.keyboard.press("Minus");
    await s.page.keyboard.up("Control");
    const prevented = await s.page.evaluate(() => window.prevented);
    assert.deepEqual(prevented, {
        Backspace: true, ArrowDown: true, ArrowUp: true, Space: true, PageDown: true, End: true, Tab: true, F1: true,
        F11: false, F12: false, ControlLeft: false, Equal: false, Minus: false,
    });
    assert.deepEqual(await s.page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
});

// Where the canvas and the keys stand, in CSS pixels, with the canvas's own
// size and the device's pixel ratio.
function geometry(session) {
    return session.page.evaluate(() => {
        const box = (element) => {
            const r = element.getBoundingClientRect();
            return { x: r.x, y: r.y, width: r.width, height: r.height };
        };
        const canvas = document.getElementById("screen");
        const keys = document.getElementById("keys");
        return {
            ratio: window.devicePixelRatio, canvas: box(canvas), stage: box(document.getElementById("stage")),
            backing: { width: canvas.width, height: canvas.height },
            shown: { width: canvas.clientWidth, height: canvas.clientHeight },
            fit: [getComputedStyle(canvas).objectFit, getComputedStyle(canvas).objectPosition],
            keys: keys.hidden ? [] : [...keys.querySelectorAll("button")].map(box),
            rendering: getComputedStyle(canvas).imageRendering,
            background: getComputedStyle(document.body).backgroundColor,
            touchAction: getComputedStyle(canvas).touchAction,
        };
    });
}

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const nextFrames = (session) =>
    session.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// The layouts of the browser windows students have: the screen as large as
// the space beside or above the keys and buttons allows, on a whole device
// pixel; its canvas the desktop window's picture of the same size, exact at
// whole scales; the keys large enough to tap, clear of the screen, never one
// alone on a row.
const layoutCases = [
    { name: "laptop 1366 x 768", viewport: { width: 1366, height: 768 } },
    { name: "full HD 1920 x 1080", viewport: { width: 1920, height: 1080 } },
    { name: "Chromebook at 125 %", viewport: { width: 1536, height: 864, deviceScaleFactor: 1.25 } },
    { name: "tablet 1024 x 768", viewport: { width: 1024, height: 768, hasTouch: true, isMobile: true }, keys: true },
    { name: "tablet 768 x 1024", viewport: { width: 768, height: 1024, hasTouch: true, isMobile: true }, keys: true },
    { name: "phone 390 x 844", viewport: { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
      keys: true },
    { name: "phone 844 x 390", viewport: { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
      keys: true, beside: { quovelin: true, darnepok: true } },
    { name: "tablet 1024 x 600", viewport: { width: 1024, height: 600, hasTouch: true, isMobile: true }, keys: true,
      beside: { quovelin: true, darnepok: true } },
    { name: "whole scale 2", viewport: { width: 1280, height: 1200 }, whole: 2 },
    { name: "whole scale 2 in device pixels", viewport: { width: 640, height: 600, deviceScaleFactor: 2 }, whole: 2 },
];

async function checkLayout(session, { name, viewport, keys, whole }, expected) {
    // Puppeteer's emulated pixel ratio may reach the page after the resize
    // it comes with, and with no event of its own: a new ratio is set at a
    // size one pixel narrower first.
    if ((await session.page.evaluate(() => devicePixelRatio)) !== (viewport.deviceScaleFactor || 1)) {
        await session.page.setViewport({ ...viewport, width: viewport.width - 1 });
        await nextFrames(session);
    }
    await session.page.setViewport(viewport);
    if (keys && (await session.page.$eval("#keys", (k) => k.hidden))) await session.page.click("#show-keys");
    await nextFrames(session);
    const g = await geometry(session);
    const { ratio, canvas, stage } = g;
    const largest = Math.min(stage.width, (stage.height * 4) / 3);
    assert.ok(Math.abs(canvas.width - largest) <= 1, `${name}: ${canvas.width} wide, ${largest} fits`);
    assert.ok(canvas.x >= stage.x && canvas.y >= stage.y && canvas.x + canvas.width <= stage.x + stage.width + 0.01 &&
              canvas.y + canvas.height <= stage.y + stage.height + 0.01, `${name}: the screen leaves its space`);
    for (const [what, at] of [["left", canvas.x], ["top", canvas.y], ["width", canvas.width], ["height", canvas.height]]) {
        // Layout positions are whole 64ths of a CSS pixel.
        assert.ok(Math.abs(at * ratio - Math.round(at * ratio)) <= ratio / 64 + 1e-6,
                  `${name}: the ${what} at ${at * ratio} device pixels`);
    }
    // The canvas may hold more pixels than it shows: the top left part of
    // the size of its box, unscaled.
    assert.deepEqual(g.fit, ["none", "0px 0px"], `${name}: the canvas is scaled to its box, not shown a pixel a CSS pixel`);
    assert.ok(g.backing.width >= g.shown.width && g.backing.height >= g.shown.height, `${name}: the canvas is smaller than its box`);
    assert.deepEqual(g.shown, { width: Math.round(canvas.width * ratio), height: Math.round(canvas.height * ratio) },
                     `${name}: the canvas does not have a pixel a device pixel`);
    if (whole) assert.deepEqual(g.shown, { width: 640 * whole, height: 480 * whole }, `${name}: not a whole scale`);
    assert.equal(g.rendering, "pixelated");
    assert.equal(g.background, "rgb(0, 0, 0)");
    assert.equal(g.touchAction, "none");
    const shown = await session.canvas();
    const desktop = desktopScaled(probe, replay.work, expected, shown.width, shown.height);
    const differ = shown.bytes.findIndex((b, i) => b !== desktop[i]);
    assert.equal(differ, -1, `${name}: the canvas differs from the desktop window's picture at pixel ` +
                 `(${(differ >> 2) % shown.width}, ${Math.floor((differ >> 2) / shown.width)})`);
    if (keys) {
        assert.ok(g.keys.length > 0, `${name}: no keys`);
        const rows = new Map();
        for (const key of g.keys) {
            assert.ok(key.width >= 44 && key.height >= 44, `${name}: a key of ${key.width} x ${key.height}`);
            assert.ok(!overlap(key, canvas), `${name}: a key covers the screen`);
            rows.set(Math.round(key.y), (rows.get(Math.round(key.y)) || 0) + 1);
        }
        const lengths = [...rows.values()];
        if (rows.size > 1) assert.ok(lengths.every((n) => n >= 2), `${name}: rows of ${lengths} keys`);
        assert.ok(Math.max(...lengths) - Math.min(...lengths) <= 1, `${name}: unbalanced rows of ${lengths} keys`);
        return { rows: [...rows.values()], beside: g.keys[0].x >= canvas.x + canvas.width };
    }
    return {};
}

test("the screen as large as the window allows, sharp, on whole device pixels; the keys clear of it",
     async (browser) => {
    for (const program of ["quovelin", "darnepok"]) {
        const s = await Session.open(browser, site, program);
        const expected = replay.run(program, []).pixels;
        for (const c of layoutCases) {
            const { rows, beside } = await checkLayout(s, c, expected);
            if (c.beside) assert.equal(beside, c.beside[program], `${program}, ${c.name}: the keys beside the screen`);
            if (rows) console.log(`  ${program}, ${c.name}: keys ${beside ? "beside" : "below"}, rows of ${rows.join(", ")}`);
        }
        // Back at the first size: the same picture again, drawn anew.
        await checkLayout(s, layoutCases[0], expected);
        assert.deepEqual(s.consoleErrors, []);
        await s.close();
    }
}, everyEngine);

// Where scroll bars take no room (a phone's, a tablet's), a page paints its
// first frame before it lays out any text; where they take room, it lays
// them out first. Either way the screen stays where its first frame was put
// once the buttons, the status line and the text layer are shown.
test("opened on a phone, a tablet or a desktop, the screen stays where its first frame was put once the texts are "
     + "shown", async (browser) => {
    const cases = [layoutCases[5], layoutCases[6], layoutCases[3], layoutCases[0],
                   { name: "window 800 x 600, the buttons scrolled", viewport: { width: 800, height: 600 } }];
    for (const program of ["quovelin", "darnepok"]) {
        for (const { name, viewport } of cases) {
            const s = await Session.open(browser, site, program, { viewport });
            await nextFrames(s);
            const shown = await s.page.evaluate(() => ({
                placements: lorpavin.placements,
                narrowButtons: [...document.querySelectorAll("#bar button:not([hidden]), #bar label")]
                    .filter((b) => b.getBoundingClientRect().width < 40).map((b) => b.textContent),
                spans: document.querySelectorAll("#texts span").length,
                status: document.getElementById("status").getBoundingClientRect().height,
            }));
            assert.equal(shown.placements, 1, `${program}, ${name}: the screen was put in ${shown.placements} places`);
            assert.deepEqual(shown.narrowButtons, [], `${program}, ${name}: buttons without their text`);
            assert.ok(shown.spans > 0, `${program}, ${name}: no text layer`);
            assert.ok(shown.status > 0, `${program}, ${name}: no status line`);
            assert.deepEqual(s.consoleErrors, []);
            await s.close();
        }
    }
});

test("the canvas is shown a pixel a device pixel; an unchanged size draws nothing again", async (browser) => {
    const s = await Session.open(browser, site, "darnepok");
    const expected = replay.run("darnepok", []).pixels;
    for (const c of [layoutCases[2], layoutCases[5], layoutCases[0]]) {
        await checkLayout(s, c, expected);
        const { canvas, stage, ratio } = await geometry(s);
        // The whole window as the display shows it, in device pixels.
        const seen = decodePng(Buffer.from(await s.page.screenshot({ type: "png" })));
        const drawn = await s.canvas();
        const left = Math.round(canvas.x * ratio), top = Math.round(canvas.y * ratio);
        assert.ok(left + drawn.width <= seen.width && top + drawn.height <= seen.height, `${c.name}: the screenshot's size`);
        let differ = 0;
        for (let y = 0; y < drawn.height; y++) {
            for (let i = 0; i < drawn.width * 4; i++) {
                if (seen.bytes[((top + y) * seen.width + left) * 4 + i] !== drawn.bytes[y * drawn.width * 4 + i]) differ++;
            }
        }
        assert.equal(differ, 0, `${c.name}: ${differ / 4} pixels on the display differ from the canvas (ratio ${ratio})`);
        // Round it, the stage is black: nothing of the canvas's other pixels
        // (an earlier, larger picture) shows.
        let lit = 0;
        for (let y = Math.ceil(stage.y * ratio); y < Math.floor((stage.y + stage.height) * ratio); y++) {
            for (let x = Math.ceil(stage.x * ratio); x < Math.floor((stage.x + stage.width) * ratio); x++) {
                if (x >= left && x < left + drawn.width && y >= top && y < top + drawn.height) continue;
                const at = (y * seen.width + x) * 4;
                if (seen.bytes[at] || seen.bytes[at + 1] || seen.bytes[at + 2]) lit++;
            }
        }
        assert.equal(lit, 0, `${c.name}: ${lit} pixels round the screen are not black`);
    }
    const draws = await s.page.evaluate(() => lorpavin.draws);
    await s.page.setViewport(layoutCases[0].viewport);
    await s.page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await nextFrames(s);
    assert.equal(await s.page.evaluate(() => lorpavin.draws), draws, "the same size was drawn again");
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
}, everyEngine);

test("a tap-only walk through the data screen gives the keyboard's result", async (browser) => {
    const s = await Session.open(browser, site, "quovelin", { viewport: layoutCases[3].viewport });
    if (await s.page.$eval("#keys", (k) => k.hidden)) await s.page.click("#show-keys");
    const taps = ["3", "1", "7", ".", "5", "Enter", "ArrowRight", "Backspace", "9", "Enter"];
    const code = (key) => ({ ".": "Period" }[key] || (/^\d$/.test(key) ? `Digit${key}` : key));
    for (const key of taps) {
        const before = await s.waits();
        const box = await (await s.page.$(`#keys button[data-code="${code(key)}"]`)).boundingBox();
        await s.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        await s.settle(before);
    }
    await expectScreen(s, taps, "data screen after taps");
    // A tap on the screen itself types nothing.
    const before = await s.page.evaluate(() => lorpavin.keys.length);
    const canvas = await (await s.page.$("#screen")).boundingBox();
    await s.page.touchscreen.tap(canvas.x + 20, canvas.y + 20);
    assert.equal(await s.page.evaluate(() => lorpavin.keys.length), before);
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
}, everyEngine);

// Downloads the page starts, caught: each one's name and its picture's bytes
// (red, green, blue, opacity) as a canvas reads the PNG back.
function catchDownloads(session) {
    return session.page.evaluate(() => {
        window.downloads = [];
        HTMLAnchorElement.prototype.click = function () {
            const name = this.download;
            fetch(this.href).then((r) => r.blob()).then(async (blob) => {
                const picture = await createImageBitmap(blob);
                const canvas = document.createElement("canvas");
                canvas.width = picture.width;
                canvas.height = picture.height;
                const context = canvas.getContext("2d");
                context.drawImage(picture, 0, 0);
                const data = context.getImageData(0, 0, picture.width, picture.height).data;
                let text = "";
                for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode(...data.subarray(i, i + 8192));
                window.downloads.push({ name, type: blob.type, width: picture.width, height: picture.height, rgba: btoa(text) });
            });
        };
    });
}

test("the buttons: full screen, screenshot, standard settings back, new start, the text copy; each with a Dutch title",
     async (browser) => {
    const s = await Session.open(browser, site, "quovelin");
    const standard = fs.readFileSync(path.join(dataDir, "quovelin.dat"));
    assert.equal(await firstStatus(s), `quovelin.dat: het standaardbestand (${standard.length} bytes)`, "at the start");
    const buttons = await s.page.$$eval("#bar button, #bar label", (all) => all.map((b) => [b.id || b.htmlFor || "label",
                                                                                         b.textContent, b.title]));
    assert.deepEqual(buttons.map(([, label]) => label), ["Opnieuw starten", "Instellingenbestand\u2026",
        "Standaardinstellingen", "Koppeling kopi\u00ebren", "Volledig scherm", "Schermafdruk", "Tekst kopi\u00ebren",
        "Toetsen op het scherm"]);
    for (const [, label, title] of buttons) assert.ok(title.length > 10, `${label}: no title`);
    // One row: every button at the same height.
    const tops = await s.page.$$eval("#bar button:not([hidden]), #bar label", (all) => all.map((b) => b.getBoundingClientRect().top));
    assert.equal(new Set(tops).size, 1, "the buttons are not in one row");

    // Full screen: asked for, and a refusal leaves the page as it was.
    await s.page.evaluate(() => {
        window.asked = 0;
        document.documentElement.requestFullscreen = () => {
            window.asked++;
            return window.refuse ? Promise.reject(new TypeError("not allowed")) : Promise.resolve();
        };
    });
    await s.page.click("#full-screen");
    assert.equal(await s.page.evaluate(() => window.asked), 1);
    await s.page.evaluate(() => { window.refuse = true; });
    await s.page.click("#full-screen");
    await s.page.waitForFunction(() => /^Volledig scherm is niet gelukt/.test(document.getElementById("status").textContent));
    await s.press("1");
    await expectScreen(s, ["1"], "motion page after a refused full screen");

    // The screenshot: a PNG of the 640 x 480 screen, named by the time.
    await catchDownloads(s);
    await s.page.click("#screenshot");
    await s.page.waitForFunction(() => window.downloads.length > 0);
    const [shot] = await s.page.evaluate(() => window.downloads);
    assert.equal(shot.name, "quovelin-20260105-120000.png");
    assert.equal(shot.type, "image/png");
    const pixels = toColourNumbers(shot.width, shot.height, Buffer.from(shot.rgba, "base64"));
    const why = difference(pixels, replay.run("quovelin", ["1"]).pixels);
    assert.equal(why, "", `the screenshot: ${why}`);
    // A browser that makes no PNG: the page goes on, the status line says so.
    await s.page.evaluate(() => {
        HTMLCanvasElement.prototype.toBlob = function (callback) {
            setTimeout(() => callback(null), 0);
        };
    });
    await s.page.click("#screenshot");
    await s.page.waitForFunction(() => /^De schermafdruk is niet opgeslagen/.test(document.getElementById("status").textContent));
    assert.equal(await s.page.evaluate(() => window.downloads.length), 1);
    await s.press(" ");
    await expectScreen(s, ["1", " "], "menu after a refused screenshot");

    // An empty settings file fails every new start, until the standard
    // file is back.
    await drop(s, Buffer.alloc(0), "empty.dat");
    await newStart(s);
    const failed = replay.run("quovelin", [], Buffer.alloc(0));
    assert.notEqual(failed.exit, "running");
    await s.press("Enter");
    assert.equal(await s.running(), false);
    await s.page.click("#standard-settings");
    assert.equal(await statusLine(s), `quovelin.dat: het standaardbestand (${standard.length} bytes)`);
    assert.deepEqual(await settingsInPlace(s), standard);
    assert.equal(await s.page.$eval("#new-start", (b) => b.hidden), false, "no new start button");
    await s.tap("#new-start");
    assert.equal(await s.page.$eval("#new-start", (b) => b.hidden), true);
    await s.press("1");
    await expectScreen(s, ["1"], "motion page with the standard file back");
    assert.deepEqual(s.consoleErrors.filter((line) => !/ in module QUOVELIN at /.test(line)), []);
    await s.close();
});

test("a browser without full screen for elements has no full screen button", async (browser) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
        Element.prototype.requestFullscreen = undefined;
        Element.prototype.webkitRequestFullscreen = undefined;
    });
    await page.goto(`file://${path.resolve(site, "darnepok.html")}`);
    assert.equal(await page.$eval("#full-screen", (b) => b.hidden), true);
    await page.close();
});

// A link's values as the file they make: one a line, CR LF.
const linkFile = (...values) => Buffer.from(values.map((v) => `${v}\r\n`).join(""), "latin1");

test("a setup shared by link: the settings file of #gegevens=, and the link of the file in place", async (browser) => {
    const cases = [
        { name: "the five values", hash: "5,10,5.837,10000,10", file: linkFile("5", "10", "5.837", "10000", "10") },
        { name: "a malformed value", hash: "5,1O,5.837,10000,10", file: linkFile("5", "1O", "5.837", "10000", "10") },
        { name: "escapes, and a % that starts none", hash: "6%2E5,12,5.837,15000,8%,%zz", file: linkFile("6.5", "12", "5.837", "15000", "8%", "%zz") },
        { name: "binary junk", hash: "%00%FF%1A,%0D%0A", file: Buffer.from([0, 255, 26, 13, 10, 13, 10, 13, 10]) },
        { name: "nothing", hash: "", file: Buffer.alloc(0) },
        { name: "10,000 values", hash: Array(10000).fill("7").join(","), file: linkFile(...Array(10000).fill("7")) },
    ];
    for (const c of cases) {
        const s = await Session.open(browser, site, "quovelin", { hash: `#gegevens=${c.hash}` });
        assert.equal(await statusLine(s), `quovelin.dat: uit de koppeling (${c.file.length} bytes)`, c.name);
        assert.deepEqual(await settingsInPlace(s), c.file, `${c.name}: the file in place`);
        const expected = replay.run("quovelin", ["1"], c.file);
        if (expected.exit === "running") {
            await s.press("1");
            await expectScreen(s, ["1"], `${c.name}: motion page`, c.file);
        } else {
            const pixels = await s.screen();
            if (pixels.height === 480) await expectScreen(s, [], `${c.name}: the report`, c.file, { report: true });
            else await expectTextScreen(s, [], `${c.name}: the report`, c.file, { waiting: true });
        }
        assert.deepEqual(s.consoleErrors.filter((line) => !/ in module QUOVELIN at /.test(line)), [], c.name);
        await s.close();
    }
    // The link of a dropped file, in the address bar (the clipboard too,
    // where the browser lets the page write it).
    const s = await Session.open(browser, site, "quovelin");
    await drop(s, Buffer.from("4\n9\n5.837\n8000\n12,5\n"), "own.dat");
    await s.page.click("#copy-link");
    await s.page.waitForFunction(() => /oppeling/.test(document.getElementById("status").textContent));
    assert.equal(await s.page.evaluate(() => location.hash), "#gegevens=4,9,5.837,8000,12%2C5");
    // A link's value of 10 MB, or one the browser does not take: the page goes on.
    await s.page.evaluate(() => {
        try {
            location.hash = "gegevens=" + "8".repeat(10 * 1000 * 1000);
        } catch (error) {
            console.log(error);
        }
    });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const inPlace = await settingsInPlace(s);
    await newStart(s);
    await s.press("1");
    const expected = replay.run("quovelin", ["1"], inPlace);
    if (expected.exit === "running") await expectScreen(s, ["1"], "motion page after a 10 MB link", inPlace);
    console.log(`  a 10 MB link: ${inPlace.length} bytes in place`);
    assert.deepEqual(s.consoleErrors.filter((line) => !/ in module QUOVELIN at /.test(line)), []);
    await s.close();
}, everyEngine);

// A plain static web server of the site's files, as a course's web server
// is; stop() ends it and every connection it has.
async function staticServer() {
    const types = { ".html": "text/html", ".png": "image/png", ".js": "text/javascript",
                    ".webmanifest": "application/manifest+json" };
    const server = http.createServer((request, response) => {
        const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
        const file = path.join(site, name);
        if (!fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
        response.end(fs.readFileSync(file));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        base: `http://127.0.0.1:${server.address().port}`,
        stop() {
            server.closeAllConnections();
            return new Promise((resolve) => server.close(resolve));
        },
    };
}

test("the pages from a plain static web server; the index page holds its pictures", async (browser) => {
    const server = await staticServer();
    const { base } = server;
    try {
        for (const [program, keys] of [["quovelin", ["2"]], ["darnepok", ["ArrowRight"]]]) {
            const s = await Session.open(browser, site, program, { base });
            await s.press(...keys);
            await expectScreen(s, keys, `${program} served over http`);
            assert.deepEqual(s.consoleErrors, []);
            await s.close();
        }
        const index = await browser.newPage();
        await index.goto(`${base}/index.html`);
        const links = await index.$$eval("a", (as) => as.map((a) => [a.getAttribute("href"),
                                                                     a.querySelector("img").naturalWidth,
                                                                     a.querySelector("img").src.slice(0, 22)]));
        assert.deepEqual(links, [["quovelin.html", 640, "data:image/png;base64,"], ["darnepok.html", 640, "data:image/png;base64,"]]);
        await index.close();
    } finally {
        await server.stop();
    }
});

test("the installed site: manifests and icons from the screens; kept on the first visit, it runs with the network off",
     async (browser) => {
    const server = await staticServer();
    const { base } = server;
    const s = await Session.open(browser, site, "quovelin", { base });
    for (const [program, square] of [["quovelin", [344, 192]], ["darnepok", [192, 120]]]) {
        const manifest = JSON.parse(fs.readFileSync(path.join(site, `${program}.webmanifest`), "utf8"));
        assert.equal(manifest.name, program);
        assert.equal(manifest.lang, "nl");
        assert.ok(["fullscreen", "standalone"].includes(manifest.display));
        assert.equal(manifest.orientation, "landscape");
        assert.match(manifest.description, /tewaterlating/);
        assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
        // The 512-pixel icon is its 256-pixel square of the screen, doubled.
        const icon = decodePng(fs.readFileSync(path.join(site, `${program}-512.png`)));
        const screen = replay.run(program, program === "quovelin" ? ["1"] : Array(8).fill("Right")).pixels;
        const colours = toColourNumbers(icon.width, icon.height, icon.bytes).pixels;
        let differ = 0;
        for (let y = 0; y < 512; y++) {
            for (let x = 0; x < 512; x++) {
                if (colours[y * 512 + x] !== screen[(square[1] + (y >> 1)) * 640 + square[0] + (x >> 1)]) differ++;
            }
        }
        assert.equal(differ, 0, `${program}'s icon is not its screen`);
        assert.deepEqual([decodePng(fs.readFileSync(path.join(site, `${program}-192.png`))).width], [192]);
    }
    assert.equal(await s.page.$eval('link[rel="manifest"]', (link) => link.getAttribute("href")), "quovelin.webmanifest");
    // Every file of the site kept, the page under the service worker.
    await s.page.waitForFunction(async () => {
        const names = await caches.keys();
        return names.length === 1 && (await (await caches.open(names[0])).keys()).length === 10 &&
               !!navigator.serviceWorker.controller;
    }, { timeout: 20000, polling: 50 });
    await server.stop();
    await s.page.setOfflineMode(true);
    await s.page.reload();
    await s.settle(0);
    await s.press("2");
    await expectScreen(s, ["2"], "quovelin reloaded with the network off");
    const d = await Session.open(browser, site, "darnepok", { base, offline: true });
    await d.press("ArrowRight");
    await expectScreen(d, ["ArrowRight"], "darnepok opened with the network off");
    await d.page.goto(`${base}/`);
    assert.equal(await d.page.$$eval("a img", (images) => images.filter((i) => i.naturalWidth === 640).length), 2);
    assert.deepEqual(s.consoleErrors.concat(d.consoleErrors), []);
    await s.close();
    await d.close();
});

test("Alt+Enter asks for full screen, Print Screen saves the screen as a PNG", async (browser) => {
    const s = await Session.open(browser, site, "darnepok");
    await s.page.evaluate(() => {
        window.asked = { fullScreen: 0, saved: [] };
        document.documentElement.requestFullscreen = () => {
            window.asked.fullScreen++;
            return Promise.resolve();
        };
        HTMLAnchorElement.prototype.click = function () {
            fetch(this.href).then((r) => r.blob()).then((blob) => window.asked.saved.push([this.download, blob.type]));
        };
    });
    await s.page.keyboard.down("Alt");
    await s.page.keyboard.press("Enter");
    await s.page.keyboard.up("Alt");
    await s.page.keyboard.press("PrintScreen");
    await s.page.waitForFunction(() => window.asked.saved.length > 0);
    const asked = await s.page.evaluate(() => window.asked);
    assert.equal(asked.fullScreen, 1);
    assert.equal(asked.saved.length, 1);
    assert.match(asked.saved[0][0], /^darnepok-\d{8}-\d{6}\.png$/);
    assert.equal(asked.saved[0][1], "image/png");
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
});

// The motion page's result lines (label at x = 20, y = 240 + 32 k): each
// character's box of 8 x 16 pixels at x + 10 i + 1, y + 1.
const resultLines = [0, 1, 2, 3, 4].map((k) => ({ left: 31, top: 241 + 32 * k }));
const squeezed = (text) => text.replace(/\s+/g, " ").trim();

// The text layer's spans, with their boxes and the canvas's, in CSS pixels.
function layerSpans(session) {
    return session.page.evaluate(() => {
        const box = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
        return {
            canvas: box(document.getElementById("screen").getBoundingClientRect()),
            spans: [...document.querySelectorAll("#texts span")].map((s) => ({
                text: s.textContent, ...box(s.getBoundingClientRect()) })),
        };
    });
}

test("the screen's texts: in the accessibility tree in reading order, the hint row announced politely",
     async (browser) => {
    const s = await Session.open(browser, site, "quovelin");
    await s.page.evaluate(() => {
        const live = document.querySelector("#texts [aria-live=polite]");
        window.liveChanges = 0;
        new MutationObserver(() => window.liveChanges++).observe(live, { childList: true, subtree: true });
        window.framesBefore = lorpavin.frames;
    });
    await s.press("1");
    const expected = replay.screenText("quovelin", ["1"]).split("\n");
    const results = expected.filter((line) => /^ +(Afgelegde|Tijdsduur|Vy bij|Hoek vec|Omgez)/.test(line)).map(squeezed);
    assert.equal(results.length, 5);
    const names = [];
    const walk = (node) => {
        if (node.name) names.push(node.name);
        for (const child of node.children || []) walk(child);
    };
    walk(await s.page.accessibility.snapshot());
    const spoken = squeezed(names.join(" "));
    let at = -1;
    for (const line of results) {
        const found = spoken.indexOf(line, at + 1);
        assert.ok(found > at, `"${line}" is not in the accessibility tree after the line before: ${spoken}`);
        at = found;
    }
    assert.ok(names.some((name) => /quovelin/.test(name) && /webpagina/.test(name)), "no text alternative of the canvas");
    const live = await s.page.evaluate(() => ({
        text: document.querySelector("#texts [aria-live=polite]").textContent,
        changes: window.liveChanges,
        frames: lorpavin.frames - window.framesBefore,
        focusable: document.querySelectorAll("#texts [tabindex], #texts a, #texts button").length,
    }));
    assert.equal(live.text, "Verloop / berekeningen in 3 grafieken");
    assert.ok(live.changes >= 1 && live.changes <= 2,
              `the hint row changed ${live.changes} times over ${live.frames} frames`);
    assert.equal(live.focusable, 0);
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
});

test("the text layer's boxes lie over the labels' pixels at 1x, 2x and sharp scales", async (browser) => {
    // The screen as large as the window allows: 1x, 2x, and between whole
    // scales (in device pixels too).
    const cases = [
        { viewport: { width: 640, height: 700 }, scale: 1 },
        { viewport: { width: 1280, height: 1100 }, scale: 2 },
        { viewport: { width: 1000, height: 800, deviceScaleFactor: 1.5 } },
        { viewport: { width: 1366, height: 768 } },
        { viewport: { width: 1536, height: 864, deviceScaleFactor: 1.25 } },
    ];
    const s = await Session.open(browser, site, "quovelin");
    await s.press("1");
    const expected = await expectScreen(s, ["1"], "motion page");
    for (const { viewport, scale } of cases) {
        await s.page.setViewport(viewport);
        await s.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const { canvas, spans } = await layerSpans(s);
        const across = (canvas.right - canvas.left) / 640, down = (canvas.bottom - canvas.top) / 480;
        if (scale) assert.ok(Math.abs(across - scale) < 0.01 && Math.abs(down - scale) < 0.01, `${JSON.stringify(viewport)}: scale`);
        for (const { left, top } of resultLines) {
            const css = (x, y) => ({ x: canvas.left + x * across, y: canvas.top + y * down });
            const span = spans.find((t) => Math.abs(t.top - css(0, top).y) < 2 && Math.abs(t.left - css(left, 0).x) < 2);
            assert.ok(span, `${JSON.stringify(viewport)}: no text at ${left},${top}: ${JSON.stringify(spans)}`);
            // The characters' boxes, and every ink pixel of the line within them.
            const right = left + (span.text.trimEnd().length - 1) * 10 + 8, bottom = top + 16;
            const want = { left: css(left, 0).x, top: css(0, top).y, right: css(right, 0).x, bottom: css(0, bottom).y };
            for (const edge of ["left", "top", "right", "bottom"]) {
                assert.ok(Math.abs(span[edge] - want[edge]) <= 1,
                          `${JSON.stringify(viewport)} "${span.text}": ${edge} ${span[edge]}, not ${want[edge]}`);
            }
            for (let y = top; y < bottom; y++) {
                for (let x = 0; x < 320; x++) {
                    const ink = expected[y * 640 + x] === 0 || expected[y * 640 + x] === 5;
                    assert.ok(!ink || (x >= left && x < right), `ink at ${x},${y} outside "${span.text}"`);
                }
            }
        }
    }
    assert.deepEqual(s.consoleErrors, []);
    await s.close();
});

test("a result's value selected with the mouse copies as that value; the button copies the whole screen",
     async (browser) => {
    const server = await staticServer();
    const { base } = server;
    try {
        await browser.defaultBrowserContext().overridePermissions(base, ["clipboard-read", "clipboard-write",
                                                                         "clipboard-sanitized-write"]);
        const s = await Session.open(browser, site, "quovelin", { base, viewport: { width: 1400, height: 1100 } });
        await s.press("1");
        const { canvas, spans } = await layerSpans(s);
        const line = spans.find((t) => t.text.startsWith("Afgelegde weg"));
        const value = "15.741", at = line.text.indexOf(value);
        assert.ok(at > 0, line.text);
        const cssAdvance = (10 * (canvas.right - canvas.left)) / 640;  // a character every 10 pixels
        const y = (line.top + line.bottom) / 2;
        await s.page.mouse.move(line.left + cssAdvance * (at + 0.2), y);
        await s.page.mouse.down();
        await s.page.mouse.move(line.left + cssAdvance * (at + value.length - 0.3), y, { steps: 5 });
        await s.page.mouse.up();
        assert.equal(await s.page.evaluate(() => window.getSelection().toString()), value);
        const copied = await s.page.evaluate(async () => {
            document.execCommand("copy");
            return navigator.clipboard.readText();
        });
        assert.equal(copied, value);
        // Ctrl+Insert and Ctrl+Shift+C, as in the desktop window: the selection, or else the whole screen.
        const clipboardAfter = async (...keys) => {
            await s.page.evaluate(() => navigator.clipboard.writeText("earlier"));
            for (const key of keys) await s.page.keyboard.down(key);
            for (const key of keys.reverse()) await s.page.keyboard.up(key);
            await s.page.waitForFunction(async () => (await navigator.clipboard.readText()) !== "earlier");
            return s.page.evaluate(() => navigator.clipboard.readText());
        };
        assert.equal(await clipboardAfter("Control", "Insert"), value);
        await s.page.evaluate(() => window.getSelection().removeAllRanges());
        assert.equal(await clipboardAfter("Control", "Shift", "KeyC"), replay.screenText("quovelin", ["1"]));
        await expectScreen(s, ["1"], "the motion page after the copying keys");

        await s.page.click("#copy-text");
        await s.page.waitForFunction(() => document.getElementById("status").textContent === "tekst gekopieerd");
        assert.equal(await s.page.evaluate(() => navigator.clipboard.readText()), replay.screenText("quovelin", ["1"]));
        // The selection and the button took no key from the program: a key goes back to the menu.
        await s.press("x");
        await expectScreen(s, ["1", "x"], "menu after copying");
        assert.deepEqual(s.consoleErrors, []);
        await s.close();
    } finally {
        await server.stop();
    }
});

const started = Date.now();
let failed = 0, run = 0;
// LORPAVIN_BROWSER_TESTS, a regular expression, runs only the tests it
// matches ("firefox: ..." names a test in that engine).
const only = new RegExp(process.env.LORPAVIN_BROWSER_TESTS || "");
for (const engine of screenEngines) {
    const chosen = tests.filter((t) => t.engines.includes(engine) && only.test(`${engine}: ${t.name}`));
    if (chosen.length === 0) continue;
    const browser = engine === "webkit" ? await launchWebKit(site, [stopClockAtNoon]) : await launchBrowser(engine);
    for (const { name, body } of chosen) {
        const t0 = Date.now();
        run++;
        try {
            await body(browser, engine);
            console.log(`PASS ${engine}: ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
        } catch (error) {
            failed++;
            console.log(`FAIL ${engine}: ${name}\n  ${String(error.stack || error).split("\n").join("\n  ")}`);
        }
    }
    await closeBrowser(browser);
}
replay.remove();
console.log(`${run - failed} of ${run} browser tests passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failed ? 1 : 0);
