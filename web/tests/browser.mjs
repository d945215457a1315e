// Driving the web pages in a real headless Chromium, and what they are
// compared with: the native replay tool's screens for the same keys, the
// standard 16 colours, and the screen font's own glyphs.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

export const chromium = process.env.LORPAVIN_CHROMIUM || "/usr/bin/chromium";

// The 16 colours of the PC's colour screen, as red, green, blue.
const colours = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0],
    [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85],
    [255, 85, 255], [255, 255, 85], [255, 255, 255],
];

// Headless Chromium with a fresh profile folder.
export function chromiumArgs(profile) {
    const args = [
        "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox cannot run as root; as anyone else it stays on.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    return args;
}

export const newProfile = () => fs.mkdtempSync(path.join(os.tmpdir(), "lorpavin-chromium-"));

export const firefox = process.env.LORPAVIN_FIREFOX || "/usr/bin/firefox-esr";

// Headless Chromium over the DevTools protocol (with the further command
// line flags given), or headless Firefox over WebDriver BiDi, with a fresh
// profile folder.
export async function launchBrowser(engine = "chromium", flags = []) {
    const profile = newProfile();
    const browser = engine === "firefox"
        ? await puppeteer.launch({ browser: "firefox", executablePath: firefox, headless: true, userDataDir: profile,
                                   defaultViewport: null })
        : await puppeteer.launch({ executablePath: chromium, ignoreDefaultArgs: true, args: [...chromiumArgs(profile), ...flags],
                                   pipe: true, defaultViewport: null });
    browser.profile = profile;
    return browser;
}

export async function closeBrowser(browser) {
    await browser.close();
    if (browser.profile) fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 10 });
}

// The clock of the page stands still at noon, where the replay tool's starts,
// so that the calculator's hints stay where the replay has them.
export function stopClockAtNoon() {
    const noon = new Date(2026, 0, 5, 12, 0, 0, 0).getTime();
    const RealDate = Date;
    class StoppedDate extends RealDate {
        constructor(...args) {
            if (args.length === 0) super(noon);
            else super(...args);
        }
        static now() {
            return noon;
        }
    }
    window.Date = StoppedDate;
}

// The program's WebAssembly compiled only once releaseProgram() is called, as
// on a slow machine: the page is there, the program not yet.
function holdProgram() {
    const instantiate = WebAssembly.instantiate;
    const released = new Promise((resolve) => {
        window.releaseProgram = resolve;
    });
    WebAssembly.instantiate = (...args) => released.then(() => instantiate.apply(WebAssembly, args));
}

// Reads of the files named in heldReads.names start only when the test lets
// them go, heldReads.release(name), which resolves when the page has had the
// read's result: so the test decides which of two reads ends first.
function holdReads() {
    const arrayBuffer = Blob.prototype.arrayBuffer;
    const waiting = new Map();
    window.heldReads = {
        names: new Set(),
        waiting: (name) => waiting.has(name),
        async release(name) {
            const start = waiting.get(name);
            waiting.delete(name);
            await start().catch(() => {});
            await new Promise((resolve) => setTimeout(resolve, 0));
        },
    };
    Blob.prototype.arrayBuffer = function () {
        if (!window.heldReads.names.has(this.name)) return arrayBuffer.call(this);
        return new Promise((resolve) => {
            waiting.set(this.name, () => {
                const read = arrayBuffer.call(this);
                resolve(read);
                return read;
            });
        });
    };
}

// One page of the site, open in its own tab, with what its console said.
export class Session {
    // The page from file://, or from base (an http:// address) when given.
    // With started false, the program is held before it starts (see
    // holdProgram) and open does not wait for it.
    // hash: what the address ends with ("#gegevens=...").
    // With offline, the page has no network from the start.
    static async open(browser, site, program,
                      { stopClock = true, viewport, base, started = true, hash = "", offline = false } = {}) {
        // WebKit's one page, its clock stopped by the site's server.
        if (browser.openSession) return browser.openSession(Session, program);
        const page = await browser.newPage();
        if (offline) await page.setOfflineMode(true);
        const session = new Session(page, program);
        if (viewport) await page.setViewport(viewport);
        if (stopClock) await page.evaluateOnNewDocument(stopClockAtNoon);
        if (!started) await page.evaluateOnNewDocument(holdProgram);
        await page.evaluateOnNewDocument(holdReads);
        page.on("console", (message) => {
            if (message.type() === "error") session.consoleErrors.push(message.text());
        });
        page.on("pageerror", (error) => session.consoleErrors.push(`page error: ${error.message}`));
        await page.goto((base ? `${base}/${program}.html` : `file://${path.resolve(site, program + ".html")}`) + hash);
        if (started) await session.settle(0);
        return session;
    }

    // Lets a program held by open({ started: false }) start, until it waits
    // for its first key.
    async start() {
        await this.page.evaluate(() => window.releaseProgram());
        await this.settle(0);
    }

    constructor(page, program) {
        this.page = page;
        this.program = program;
        this.consoleErrors = [];
    }

    waits() {
        return this.page.evaluate(() => (window.lorpavin ? window.lorpavin.waits : 0));
    }

    // Until the program waits for a key again with every key taken, after
    // `before` waits, and the page shows its texts.
    async settle(before) {
        await this.page.waitForFunction(
            (n) => window.lorpavin && lorpavin.waiting && lorpavin.waits > n && Module._lorpavin_keys_waiting() === 0 &&
                   !lorpavin.opening,
            { timeout: 20000, polling: 5 }, before);
        // A page with no console events of its own keeps its errors.
        if (this.page.keptErrors) this.consoleErrors = await this.page.keptErrors();
    }

    // Keys by puppeteer's names ("1", "Enter", "ArrowRight"), typed one by one
    // with real keyboard events.
    async press(...keys) {
        for (const key of keys) {
            const before = await this.waits();
            await this.page.keyboard.press(key);
            await this.settle(before);
        }
    }

    async tap(selector) {
        const before = await this.waits();
        await this.page.click(selector);
        await this.settle(before);
    }

    running() {
        return this.page.evaluate(() => lorpavin.running);
    }

    // The frame the page shows, at its own size, mapped to colour numbers
    // (-1 for a colour outside the 16).
    async screen() {
        const { width, height, bytes } = await this.image(() => lorpavin.frameImage());
        return toColourNumbers(width, height, bytes);
    }

    // The canvas's pixels that the page shows, red, green, blue and opacity
    // bytes: its top left part of the size of its box (it is shown a pixel a
    // CSS pixel, not fitted to the box, before its transform).
    canvas() {
        return this.image(() => {
            const canvas = document.getElementById("screen");
            return canvas.getContext("2d").getImageData(0, 0, canvas.clientWidth, canvas.clientHeight);
        });
    }

    // An ImageData the function makes in the page, as its size and bytes.
    async image(make) {
        const { width, height, rgba } = await this.page.evaluate((source) => {
            const image = (0, eval)(source)();
            const data = image.data;
            let text = "";
            for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode(...data.subarray(i, i + 8192));
            return { width: image.width, height: image.height, rgba: btoa(text) };
        }, `(${make})`);
        return { width, height, bytes: Buffer.from(rgba, "base64") };
    }

    close() {
        return this.page.close();
    }
}

// RGBA bytes mapped to colour numbers (-1 for a colour outside the 16).
export function toColourNumbers(width, height, bytes) {
    const index = new Map(colours.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    const pixels = new Int8Array(width * height);
    for (let i = 0; i < pixels.length; i++) {
        const rgb = (bytes[i * 4] << 16) | (bytes[i * 4 + 1] << 8) | bytes[i * 4 + 2];
        pixels[i] = bytes[i * 4 + 3] === 255 && index.has(rgb) ? index.get(rgb) : -1;
    }
    return { width, height, pixels };
}

// The native replay tool on the same program, keys and settings file.
export class Replay {
    constructor(tool, dataDir) {
        this.tool = tool;
        this.dataDir = dataDir;
        this.work = fs.mkdtempSync(path.join(os.tmpdir(), "lorpavin-replay-"));
    }

    // A folder with the program's files but those named in without,
    // quovelin.dat replaced by settings (bytes) when given, or left out when
    // settings is null.
    folder(settings, without = []) {
        const dir = fs.mkdtempSync(path.join(this.work, "dir-"));
        for (const name of ["quovelin.dat", "courier.pfn", "test.pfn"]) {
            if (!without.includes(name)) fs.copyFileSync(path.join(this.dataDir, name), path.join(dir, name));
        }
        if (settings !== undefined) {
            fs.rmSync(path.join(dir, "quovelin.dat"));
            if (settings !== null) fs.writeFileSync(path.join(dir, "quovelin.dat"), settings);
        }
        return dir;
    }

    // The screen and text screen after keys (replay script tokens). With
    // waiting, the screen is the one the program shows as it waits for the
    // key after the last (a fatal report's wait ends the program after it).
    // The files the run leaves in the folder, name -> bytes, are in files.
    run(program, keys, settings, { waiting = false, without = [] } = {}) {
        const dir = this.folder(settings, without);
        const raw = path.join(dir, "screen.raw");
        const script = waiting ? [...keys, `snap:${raw}`] : keys;
        const run = spawnSync(this.tool, [program, "--dir", dir, "--keys", script.join(" "), ...(waiting ? [] : ["--raw", raw])],
                              { encoding: "utf8", maxBuffer: 1 << 24 });
        if (run.status !== 0) throw new Error(`${this.tool} failed (${run.status}): ${run.stderr}`);
        const lines = run.stdout.split("\n");
        const exitLine = lines.findIndex((line) => line.startsWith("exit: "));
        const result = {
            pixels: fs.readFileSync(raw),
            text: lines.slice(0, exitLine - 1).join("\n"),
            exit: lines[exitLine].slice(6),
            errors: run.stderr,
            files: new Map(fs.readdirSync(dir).filter((name) => !/^screen\./.test(name))
                .map((name) => [name, fs.readFileSync(path.join(dir, name))])),
        };
        fs.rmSync(dir, { recursive: true, force: true });
        return result;
    }

    // The screen's text after keys, as the replay tool's --text writes it.
    screenText(program, keys) {
        const dir = this.folder();
        const file = path.join(dir, "screen.txt");
        const run = spawnSync(this.tool, [program, "--dir", dir, "--keys", keys.join(" "), "--text", file],
                              { encoding: "utf8" });
        if (run.status !== 0) throw new Error(`${this.tool} failed (${run.status}): ${run.stderr}`);
        const text = fs.readFileSync(file, "utf8");
        fs.rmSync(dir, { recursive: true, force: true });
        return text;
    }

    remove() {
        fs.rmSync(this.work, { recursive: true, force: true });
    }
}

// The screen font (a PSF file of 256 glyphs, 8 x 16): each cell of a text
// screen read back to the character whose glyph it shows.
export class ScreenFont {
    constructor(file) {
        const psf = fs.readFileSync(file);
        if (psf[0] !== 0x36 || psf[1] !== 0x04 || psf[3] !== 16) throw new Error(`${file}: not an 8 x 16 PSF font`);
        this.byPattern = new Map();
        // Printable ASCII first, so that a blank cell reads as a space.
        const order = [...Array(256).keys()].sort((a, b) => (b >= 32 && b < 127) - (a >= 32 && a < 127));
        for (const code of order) {
            const pattern = psf.subarray(4 + code * 16, 4 + code * 16 + 16).toString("hex");
            if (!this.byPattern.has(pattern)) this.byPattern.set(pattern, code);
        }
    }

    // The rows of an 80 x 25 text screen, light grey on black, right-trimmed;
    // "?" for a cell that shows no glyph in that colour.
    read({ width, height, pixels }) {
        if (width !== 640 || height !== 400) throw new Error(`a text screen is 640 x 400, not ${width} x ${height}`);
        const rows = [];
        for (let row = 0; row < 25; row++) {
            let text = "";
            for (let column = 0; column < 80; column++) {
                const bytes = Buffer.alloc(16);
                let clean = true;
                for (let y = 0; y < 16; y++) {
                    for (let x = 0; x < 8; x++) {
                        const p = pixels[(row * 16 + y) * 640 + column * 8 + x];
                        if (p === 7) bytes[y] |= 0x80 >> x;
                        else if (p !== 0) clean = false;
                    }
                }
                const code = clean ? this.byPattern.get(bytes.toString("hex")) : undefined;
                text += code === undefined ? "?" : code >= 32 && code < 127 ? String.fromCharCode(code) : `<${code}>`;
            }
            rows.push(text.trimEnd());
        }
        return rows;
    }
}

// The rows a terminal shows after the text (short lines, as the programs write).
export function terminalRows(text) {
    const rows = text.split("\n");
    return rows.slice(Math.max(0, rows.length - 25)).map((row) => row.trimEnd());
}

// How two screens differ: "" when alike, else a short account.
export function difference(actual, expected) {
    if (actual.width !== 640 || actual.height !== 480) return `the canvas is ${actual.width} x ${actual.height}`;
    let count = 0;
    let first = -1;
    for (let i = 0; i < expected.length; i++) {
        if (actual.pixels[i] !== expected[i]) {
            if (first < 0) first = i;
            count++;
        }
    }
    if (count === 0) return "";
    const x = first % 640, y = Math.floor(first / 640);
    return `${count} pixels differ, the first at (${x}, ${y}): ${actual.pixels[first]} instead of ${expected[first]}`;
}

// The desktop window's sharp scaling of a raw screen to width x height
// (tests/sharp_scale_probe of the native build): red, green, blue, opacity.
export function desktopScaled(probe, work, raw, width, height) {
    const input = path.join(work, "probe.raw"), output = path.join(work, "probe.rgba");
    fs.writeFileSync(input, raw);
    const run = spawnSync(probe, [input, String(width), String(height), output], { encoding: "utf8" });
    if (run.status !== 0) throw new Error(`${probe} failed (${run.status}): ${run.stderr}`);
    const bytes = fs.readFileSync(output);
    fs.rmSync(input);
    fs.rmSync(output);
    return bytes;
}

// The pixels of an 8-bit RGB or RGBA PNG (as browsers' screenshots and
// canvases write them), four bytes each.
export function decodePng(png) {
    let at = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error("not an 8-bit RGB(A) PNG");
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === "IDAT") {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels, out = Buffer.alloc(width * height * 4);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
            line[i] = (line[i] + predictor) & 255;
        }
        for (let x = 0; x < width; x++) {
            for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
            out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
        previous = line;
    }
    return { width, height, bytes: out };
}
