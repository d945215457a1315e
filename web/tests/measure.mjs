// Measures the web pages in headless Chromium, each figure beside a bare page
// measured in the same run, the two taking turns: page sizes (raw and gzip),
// opening to the first frame (its putImageData, and the browser's rendering
// of the page with it done; in the browser's window and on a phone), key event to the final canvas frame of what the
// key started (and how many frames it showed), and the renderer's processor
// use while a page waits for a key (from /proc). Prints a Markdown table.
//
// The bare page of a program (bare_page.mjs) holds the same WebAssembly
// module as the program's page and draws a frame, and nothing else.
//
//   node measure.mjs SITE_DIR [RUNS] [cpu|open]
//
// cpu: the processor figures only; open: the sizes and the opening figures only.
//
// LORPAVIN_IDLE_SECONDS (20) is how long the processor use is measured for.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { spawn } from "node:child_process";
import puppeteer from "puppeteer-core";
import { barePage, moduleText } from "./bare_page.mjs";
import { chromium, chromiumArgs, closeBrowser, launchBrowser, newProfile } from "./browser.mjs";

const site = path.resolve(process.argv[2] || "");
const runs = Number(process.argv[3] || 15);
const cpuOnly = process.argv[4] === "cpu";
const openOnly = process.argv[4] === "open";
if (!fs.existsSync(path.join(site, "quovelin.html"))) {
    console.error("usage: node measure.mjs SITE_DIR [RUNS] [cpu|open]");
    process.exit(2);
}
const programs = ["quovelin", "darnepok"];

const work = fs.mkdtempSync(path.join(os.tmpdir(), "lorpavin-measure-"));
const bareFile = {};
for (const program of programs) {
    bareFile[program] = path.join(work, `bare-${program}.html`);
    fs.writeFileSync(bareFile[program], barePage(moduleText(site, program)));
}
const pageFile = (program) => path.join(site, `${program}.html`);

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(value < 10 ? 2 : 1)} ms`;
const spread = (values) => `${ms(median(values))} (${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)})`;
const ratio = (a, b) => `${(median(a) / median(b)).toFixed(2)}×`;
const count = (values) => {
    const low = Math.min(...values), high = Math.max(...values);
    const frames = (n) => `${n} frame${n === 1 ? "" : "s"}`;
    return low === high ? `${frames(low)} each time` : `${low}–${frames(high)}, median ${median(values)}`;
};

// The first canvas frame painted: the time at which the browser has laid out
// and painted the page with it and handed that to the compositor, the same
// for a page and its bare page. A task posted in the first animation frame
// after the first putImageData runs once that frame's rendering is done.
function watchFirstPaint() {
    window.lorpavinPainted = null;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    let seen = false;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        if (seen) return;
        seen = true;
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                window.lorpavinPainted = performance.now();
            };
            channel.port2.postMessage(0);
        });
    };
}

// painted: until the first frame is painted too (watchFirstPaint).
async function open(browser, file, { painted = false, viewport = null } = {}) {
    const page = await browser.newPage();
    if (viewport) await page.setViewport(viewport);
    if (painted) await page.evaluateOnNewDocument(watchFirstPaint);
    await page.goto(`file://${file}`);
    await page.waitForFunction((painted) => window.lorpavin && lorpavin.firstFrame !== null && lorpavin.waiting &&
                                            (!painted || window.lorpavinPainted !== null), { polling: 5 }, painted);
    return page;
}

// Opening to the first frame and to the whole first screen (the program
// waiting for a key): the page and its bare page in turn, in the browser's
// window or in the viewport given.
async function opening(browser, program, viewport = null) {
    const times = { page: [], bare: [] };
    for (let i = 0; i < runs; i++) {
        for (const [which, file] of [["bare", bareFile[program]], ["page", pageFile(program)]]) {
            const page = await open(browser, file, { painted: true, viewport });
            times[which].push(await page.evaluate(() => [lorpavin.firstFrame, lorpavin.firstWait, lorpavin.frames ?? 1,
                                                         window.lorpavinPainted]));
            await page.close();
        }
    }
    return times;
}

// A key typed, until the program waits for the next one: from the key event
// to the last frame it showed, and how many frames it showed.
async function typeKey(page, key) {
    await page.bringToFront();
    const before = await page.evaluate(() => [lorpavin.waits, lorpavin.keys.length]);
    await page.keyboard.press(key);
    await page.waitForFunction(([waits, keys]) => lorpavin.waiting && lorpavin.waits > waits && lorpavin.keys.length > keys,
                               { polling: 5 }, before);
    const { frames } = await page.evaluate(() => lorpavin.keys[lorpavin.keys.length - 1]);
    if (frames.length === 0) throw new Error(`${key} showed nothing`);
    return { final: frames[frames.length - 1], frames: frames.length };
}

// Each case's keys in turn, again and again, one key of the bare page after
// each of the program's.
async function keys(browser, program, cases) {
    const page = await open(browser, pageFile(program));
    const bare = await open(browser, bareFile[program]);
    const figures = cases.map(() => ({ final: [], frames: [] }));
    const floor = [];
    for (let i = 0; i < runs; i++) {
        for (const [c, [, key]] of cases.entries()) {
            const { final, frames } = await typeKey(page, key);
            figures[c].final.push(final);
            figures[c].frames.push(frames);
            floor.push((await typeKey(bare, "a")).final);
        }
    }
    await page.close();
    await bare.close();
    return { figures, floor };
}

// Processor time of Chromium's renderer processes, in clock ticks.
function rendererTicks(browserPid) {
    const children = new Map();
    for (const entry of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
            children.set(Number(entry), {
                parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
                renderer: cmdline.includes("--type=renderer"),
            });
        } catch {
            // gone meanwhile
        }
    }
    const descends = (pid) => {
        for (let p = pid; p > 1; p = children.get(p)?.parent ?? 0) if (p === browserPid) return true;
        return false;
    };
    let ticks = 0;
    for (const [pid, info] of children) if (info.renderer && descends(pid)) ticks += info.ticks;
    return ticks;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Percent of one core Chromium's renderers use over `seconds` while the page
// waits, in a browser of its own with no DevTools client attached as it is
// measured (one attached makes every task dearer): Chromium is started
// here, driven to the page and its keys, and left alone; measured a few
// seconds after the last key (the module's code is compiled further in the
// background at first).
async function idleCpu(file, keys, seconds) {
    const profile = newProfile();
    const child = spawn(chromium, [...chromiumArgs(profile), "--remote-debugging-port=0", "about:blank"],
                        { stdio: "ignore", detached: true });
    const portFile = path.join(profile, "DevToolsActivePort");
    while (!fs.existsSync(portFile) || !fs.readFileSync(portFile, "utf8").includes("\n")) await sleep(20);
    const port = fs.readFileSync(portFile, "utf8").split("\n")[0];
    const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });
    const page = await open(browser, file);
    for (const key of keys) await page.keyboard.press(key);
    await browser.disconnect();
    await sleep(Number(process.env.LORPAVIN_SETTLE_MS || 5000));
    const start = rendererTicks(child.pid);
    const t0 = process.hrtime.bigint();
    await sleep(seconds * 1000);
    const ticks = rendererTicks(child.pid) - start;
    const elapsed = Number(process.hrtime.bigint() - t0) / 1e9;
    // Chromium and every process it started: they are a process group.
    const exited = new Promise((resolve) => child.once("exit", resolve));
    process.kill(-child.pid);
    await exited;
    await sleep(500);
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    return (100 * ticks) / 100 / elapsed;  // 100 clock ticks a second on Linux
}

const browser = await launchBrowser();
const version = await browser.version();
for (const page of await browser.pages()) await page.close();
const rows = [];
for (const program of programs) {
    const bytes = fs.readFileSync(pageFile(program));
    const module = Buffer.from(moduleText(site, program), "base64").length;
    rows.push([`${program}.html, raw / gzip -9 (its module)`,
               `${(bytes.length / 1024).toFixed(0)} KB / ${(zlib.gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KB` +
               ` (${(module / 1024).toFixed(0)} KB)`, ""]);
}
for (const program of cpuOnly ? [] : programs) {
    const { page, bare } = await opening(browser, program);
    const first = page.map((t) => t[0]), whole = page.map((t) => t[1]), floor = bare.map((t) => t[0]);
    const painted = page.map((t) => t[3]), paintedFloor = bare.map((t) => t[3]);
    rows.push([`${program}: opening (file://) to the first frame`, `${spread(first)}, ${ratio(first, floor)}`, spread(floor)]);
    rows.push([`${program}: opening to the first frame painted (the page laid out and painted with it)`,
               `${spread(painted)}, ${ratio(painted, paintedFloor)}`, spread(paintedFloor)]);
    rows.push([`${program}: opening to the whole first screen, waiting for a key; frames shown`,
               `${spread(whole)}, ${ratio(whole, floor)}; ${count(page.map((t) => t[2]))}`, ""]);
}
// A phone's opening: its display's pixels, its touch screen (the on-screen
// keys shown) and its scroll bars, which take no room.
const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
for (const program of cpuOnly ? [] : programs) {
    const { page, bare } = await opening(browser, program, phone);
    const first = page.map((t) => t[0]), floor = bare.map((t) => t[0]);
    const painted = page.map((t) => t[3]), paintedFloor = bare.map((t) => t[3]);
    rows.push([`${program}: opening on a phone (390 x 844, 3 device pixels a CSS pixel, touch) to the first frame`,
               `${spread(first)}, ${ratio(first, floor)}`, spread(floor)]);
    rows.push([`${program}: opening on a phone to the first frame painted`, `${spread(painted)}, ${ratio(painted, paintedFloor)}`,
               spread(paintedFloor)]);
}
const keyCases = {
    quovelin: [["menu to motion page", "1"], ["motion page to menu", " "], ["menu to data screen", "3"],
               ["data screen to menu", "Escape"]],
    darnepok: [["simulator step forward", "ArrowRight"], ["simulator step back", "ArrowLeft"]],
};
for (const program of cpuOnly || openOnly ? [] : programs) {
    const { figures, floor } = await keys(browser, program, keyCases[program]);
    for (const [c, [what]] of keyCases[program].entries()) {
        const { final, frames } = figures[c];
        rows.push([`${program}: key event to the final canvas frame, ${what}; frames shown`,
                   `${spread(final)}, ${ratio(final, floor)}; ${count(frames)}`, spread(floor)]);
    }
}
// A redraw at a new window size: the canvas made large enough where it is
// not, the frame scaled sharply by the module, then put on the canvas, at
// 1920 x 1080 and one pixel lower in turn; the canvas's own putImageData of
// the scaled picture is the floor.
async function redraws(browser, program) {
    const page = await open(browser, pageFile(program));
    const scale = [], put = [], total = [];
    for (let i = 0; i < runs * 2; i++) {
        await page.setViewport({ width: 1920, height: 1080 - (i % 2) });
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const draw = await page.evaluate(() => lorpavin.lastDraw);
        scale.push(draw.scale);
        put.push(draw.put);
        total.push(draw.canvas + draw.scale + draw.put);
    }
    const size = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        return { shown: [canvas.clientWidth, canvas.clientHeight], own: [canvas.width, canvas.height] };
    });
    await page.close();
    return { scale, put, total, size };
}
for (const program of cpuOnly || openOnly ? [] : programs) {
    const { scale, put, total, size } = await redraws(browser, program);
    rows.push([`${program}: redraw at a new window size, 1920 x 1080 (picture ${size.shown.join(" x ")} on a canvas of ` +
               `${size.own.join(" x ")}): the canvas made larger where needed + sharp scaling + putImageData, the scaling alone`,
               `${spread(total)}, ${ratio(total, put)}; ${spread(scale)}`, spread(put)]);
}
await closeBrowser(browser);
const seconds = Number(process.env.LORPAVIN_IDLE_SECONDS || 20);
const bareCpu = openOnly ? 0 : await idleCpu(bareFile.quovelin, [], seconds);
for (const [program, what, keys] of openOnly ? [] : [["quovelin", "menu", []], ["quovelin", "motion page", ["1"]],
                                     ["darnepok", "step 1", []]]) {
    const cpu = await idleCpu(pageFile(program), keys, seconds);
    rows.push([`${program}: renderer CPU while the ${what} waits for a key (${seconds} s)`,
               `${cpu.toFixed(2)}% of a core`, `${bareCpu.toFixed(2)}%`]);
}
fs.rmSync(work, { recursive: true, force: true });

console.log(`${version}, ${os.cpus()[0].model}, ${os.cpus().length} processors, load average ` +
            `${os.loadavg()[0].toFixed(1)}; medians (range) of ${runs} runs, ratios to the bare page's median\n`);
console.log("| what | page | bare page |\n|---|---|---|");
for (const row of rows) console.log(`| ${row.join(" | ")} |`);
