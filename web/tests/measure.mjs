// Measures the web pages in headless Chromium, each figure beside a bare page
// measured in the same run: page sizes (raw and gzip), opening to the first
// frame, key event to changed canvas, and the renderer's processor use while a
// page waits for a key (from /proc). Prints a Markdown table.
//
//   node measure.mjs SITE_DIR [RUNS] [cpu]     (cpu: the processor figures only)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { spawn } from "node:child_process";
import puppeteer from "puppeteer-core";
import { chromium, chromiumArgs, closeBrowser, launchBrowser, newProfile } from "./browser.mjs";

const site = path.resolve(process.argv[2] || "");
const runs = Number(process.argv[3] || 15);
const cpuOnly = process.argv[4] === "cpu";
if (!fs.existsSync(path.join(site, "quovelin.html"))) {
    console.error("usage: node measure.mjs SITE_DIR [RUNS]");
    process.exit(2);
}

// The floor: a page that shows a 640 x 480 canvas frame as soon as its script
// runs and again at each key, and does nothing else.
const bare = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480"></canvas><script>
const context = document.getElementById("screen").getContext("2d", { alpha: false });
const image = context.createImageData(640, 480);
window.lorpavin = { firstFrame: null, firstWait: null, keyToFrame: [], waiting: true, waits: 1 };
function show(shade) {
    const out = new Uint32Array(image.data.buffer);
    for (let i = 0; i < out.length; i++) out[i] = 0xff000000 | shade;
    context.putImageData(image, 0, 0);
}
show(0x55);
lorpavin.firstFrame = lorpavin.firstWait = performance.now();
document.addEventListener("keydown", (event) => {
    event.preventDefault();
    show(lorpavin.keyToFrame.length % 2 ? 0xaa : 0x5555);
    lorpavin.keyToFrame.push(performance.now() - event.timeStamp);
    lorpavin.waits++;
});
</script></body></html>`;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "lorpavin-measure-"));
fs.writeFileSync(path.join(work, "bare.html"), bare);

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const range = (values) => `${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}`;
const url = (file) => `file://${file}`;

async function open(browser, file) {
    const page = await browser.newPage();
    await page.goto(url(file));
    await page.waitForFunction(() => window.lorpavin && lorpavin.firstFrame !== null && lorpavin.waiting,
                               { polling: 5 });
    return page;
}

async function firstFrame(browser, file) {
    const times = [];
    for (let i = 0; i < runs; i++) {
        const page = await open(browser, file);
        times.push(await page.evaluate(() => [lorpavin.firstFrame, lorpavin.firstWait]));
        await page.close();
    }
    return times;
}

// Each key changes the screen: the time from the key event to the canvas.
async function keyToFrame(browser, file, keys) {
    const page = await open(browser, file);
    const times = [];
    for (let i = 0; i < runs; i++) {
        for (const key of keys) {
            const before = await page.evaluate(() => [lorpavin.waits, lorpavin.keyToFrame.length]);
            await page.keyboard.press(key);
            await page.waitForFunction(
                ([waits, shown]) => lorpavin.waiting && lorpavin.waits > waits && lorpavin.keyToFrame.length > shown,
                { polling: 5 }, before);
            times.push(await page.evaluate(() => lorpavin.keyToFrame[lorpavin.keyToFrame.length - 1]));
        }
    }
    await page.close();
    return times;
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
const bareFile = path.join(work, "bare.html");
for (const program of ["quovelin", "darnepok"]) {
    const file = path.join(site, `${program}.html`);
    const bytes = fs.readFileSync(file);
    rows.push([`${program}.html size, raw / gzip -9`,
               `${(bytes.length / 1024).toFixed(0)} KB / ${(zlib.gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KB`,
               ""]);
}
const bareOpen = cpuOnly ? [] : await firstFrame(browser, bareFile);
for (const program of cpuOnly ? [] : ["quovelin", "darnepok"]) {
    const times = await firstFrame(browser, path.join(site, `${program}.html`));
    for (const [which, at] of [["the first frame", 0], ["the whole first screen, waiting for a key", 1]]) {
        const page = times.map((t) => t[at]), floor = bareOpen.map((t) => t[at]);
        rows.push([`${program}: opening (file://) to ${which}, median (range) of ${runs}`,
                   `${median(page).toFixed(1)} ms (${range(page)})`, `${median(floor).toFixed(1)} ms (${range(floor)})`]);
    }
}
const bareKeys = cpuOnly ? [] : await keyToFrame(browser, bareFile, ["a"]);
const keyCases = [
    ["quovelin", "menu to help page and back", ["4", "x"]],
    ["quovelin", "menu to motion page and back", ["1", "x"]],
    ["darnepok", "next and previous step", ["ArrowRight", "ArrowLeft"]],
];
for (const [program, what, keys] of cpuOnly ? [] : keyCases) {
    const times = await keyToFrame(browser, path.join(site, `${program}.html`), keys);
    rows.push([`${program}: key event to changed canvas, ${what}, median (max)`,
               `${median(times).toFixed(1)} ms (${Math.max(...times).toFixed(1)})`,
               `${median(bareKeys).toFixed(1)} ms (${Math.max(...bareKeys).toFixed(1)})`]);
}
await closeBrowser(browser);
const seconds = 20;
const bareCpu = await idleCpu(bareFile, [], seconds);
for (const [program, what, keys] of [["quovelin", "menu", []], ["quovelin", "motion page", ["1"]],
                                     ["darnepok", "step 1", []]]) {
    const cpu = await idleCpu(path.join(site, `${program}.html`), keys, seconds);
    rows.push([`${program}: renderer CPU while the ${what} waits for a key (${seconds} s)`,
               `${cpu.toFixed(2)}% of a core`, `${bareCpu.toFixed(2)}%`]);
}
fs.rmSync(work, { recursive: true, force: true });

console.log(`${version}, ${os.cpus()[0].model}, ${runs} runs\n`);
console.log("| what | page | bare page |\n|---|---|---|");
for (const row of rows) console.log(`| ${row.join(" | ")} |`);
