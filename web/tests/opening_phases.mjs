// Where a page's opening goes, phase by phase, beside its bare page: copies
// of each program's page and of its bare page with performance marks put in
// at each phase's start, opened in turn in headless Chromium, the medians of
// RUNS openings printed as a Markdown table; then a few traced openings of
// the page, for the functions of the module that V8 compiles at their first
// call before the first frame. Flags after -- go to Chromium (for instance
// --js-flags=--no-wasm-lazy-compilation).
//
//   node opening_phases.mjs SITE_DIR [RUNS] [-- CHROMIUM_FLAG...]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { barePage, moduleText } from "./bare_page.mjs";
import { closeBrowser, launchBrowser } from "./browser.mjs";

const [siteArgument, runsArgument, ...rest] = process.argv.slice(2);
const site = path.resolve(siteArgument || "");
const flags = rest[0] === "--" ? rest.slice(1) : runsArgument === "--" ? rest : [];
const runs = runsArgument && runsArgument !== "--" ? Number(runsArgument) : 40;
if (!fs.existsSync(path.join(site, "quovelin.html")) || !(runs > 0)) {
    console.error("usage: node opening_phases.mjs SITE_DIR [RUNS] [-- CHROMIUM_FLAG...]");
    process.exit(2);
}
const tracedRuns = 5;

// Each mark is put in before the text named (or after it, or inside the
// script element it opens); a text not found (the page's script or
// emscripten's changed) stops the script. The page's copy also marks each
// putImageData ("put").
const pageMarks = [
    ["script", '(function(){"use strict";', "after"],
    ["compile", "const program=document.body.dataset.program;"],
    ["scriptEnd", "window.lorpavin=page})();"],
    ["programStart", "function startProgram(){", "after"],
    ["instance", "function receiveInstance(instance,module){", "after"],
    ["runtime", "onRuntimeInitialized:()=>{", "after"],
    ["main", "var ret=entryFunction(argc,argv);"],
    ["show", "show(width,height){", "after"],
];
const bareMarks = [
    ["script", "<script>\nconst context", "inside"],
    ["compile", "WebAssembly.instantiate(bytes, imports)"],
    ["instance", "pixels.fill(0xff550000);"],
];
// The phases, from one mark to another (first, the opening to a mark; null:
// the bare page has no such phase).
const phaseRows = [
    ["the opening to the page's script", [null, "script"], [null, "script"]],
    ["decoding the module, to its compile's start", ["script", "compile"], ["script", "compile"]],
    ["the page's own start, its first layout included", ["compile", "scriptEnd"], null],
    ["the rest of the page's script, to the program's start", ["scriptEnd", "programStart"], null],
    ["the compile's start to the instance (the page's start beside it)", ["compile", "instance"], ["compile", "instance"]],
    ["emscripten's runtime", ["instance", "runtime"], null],
    ["the runtime ready to the program's main", ["runtime", "main"], null],
    ["the program's start-up to its first frame", ["main", "show"], null],
    ["the first frame: placed, scaled, put (the bare page: a frame filled and put)", ["show", "put"], ["instance", "put"]],
    ["the opening to the first frame", [null, "put"], [null, "put"]],
];

function marked(text, marks) {
    for (const [name, anchor, where] of marks) {
        const at = text.indexOf(anchor);
        if (at < 0) throw new Error(`no "${anchor}" to mark`);
        const cut = where === "after" ? at + anchor.length : where === "inside" ? at + "<script>".length : at;
        text = text.slice(0, cut) + `performance.mark("${name}");` + text.slice(cut);
    }
    return text;
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "lorpavin-phases-"));
const files = {};
for (const program of ["quovelin", "darnepok"]) {
    files[program] = { page: path.join(work, `${program}.html`), bare: path.join(work, `bare-${program}.html`) };
    const page = marked(fs.readFileSync(path.join(site, `${program}.html`), "utf8"), pageMarks);
    fs.writeFileSync(files[program].page, page.replace("page.draws++;", 'performance.mark("put");page.draws++;'));
    fs.writeFileSync(files[program].bare, marked(barePage(moduleText(site, program)), bareMarks));
}

async function open(browser, file) {
    const page = await browser.newPage();
    await page.goto(`file://${file}`);
    await page.waitForFunction(() => window.lorpavin && lorpavin.firstFrame !== null && lorpavin.waiting, { polling: 5 });
    return page;
}

// The times of the marks, and of the first frame's putImageData.
async function phases(browser, file) {
    const page = await open(browser, file);
    const times = await page.evaluate(() => {
        const at = {};
        for (const mark of performance.getEntriesByType("mark")) at[mark.name] ??= mark.startTime;
        return { ...at, put: lorpavin.firstFrame };
    });
    await page.close();
    return times;
}

// From a trace of one opening: the functions of the module compiled at
// their first call before the first frame's putImageData (the page's copy
// marks each putImageData), with their bytes and time.
async function lazyCompiles(browser, file) {
    const page = await browser.newPage();
    const trace = path.join(work, "trace.json");
    await page.tracing.start({ path: trace, categories: ["blink.user_timing", "disabled-by-default-v8.wasm.detailed"] });
    await page.goto(`file://${file}`);
    await page.waitForFunction(() => window.lorpavin && lorpavin.firstFrame !== null && lorpavin.waiting, { polling: 5 });
    await page.tracing.stop();
    await page.close();
    const events = JSON.parse(fs.readFileSync(trace, "utf8")).traceEvents;
    const put = Math.min(...events.filter((e) => e.name === "put").map((e) => e.ts));
    if (!Number.isFinite(put)) throw new Error("the trace has no putImageData mark");
    const compiles = events.filter((e) => e.name === "wasm.CompileBaseline" && e.ts < put);
    return { count: compiles.length, bytes: compiles.reduce((sum, e) => sum + e.args.bodySize, 0),
             ms: compiles.reduce((sum, e) => sum + e.dur, 0) / 1000 };
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browser = await launchBrowser("chromium", flags);
for (const page of await browser.pages()) await page.close();
const rows = [];
for (const program of ["quovelin", "darnepok"]) {
    const seen = { page: [], bare: [] };
    for (let i = 0; i < runs; i++) {
        seen.bare.push(await phases(browser, files[program].bare));
        seen.page.push(await phases(browser, files[program].page));
    }
    const length = (times, [from, to]) => median(times.map((t) => t[to] - (from === null ? 0 : t[from])));
    rows.push([`**${program}**`, null, null]);
    for (const [what, page, bare] of phaseRows) {
        rows.push([what, length(seen.page, page), bare === null ? null : length(seen.bare, bare)]);
    }
    const traced = [];
    for (let i = 0; i < tracedRuns; i++) traced.push(await lazyCompiles(browser, files[program].page));
    rows.push([`${program}: the module's functions V8 compiled at their first call before the first frame ` +
               `(${tracedRuns} traced openings): ${median(traced.map((t) => t.count))} functions, ` +
               `${(median(traced.map((t) => t.bytes)) / 1024).toFixed(1)} KB of code`, median(traced.map((t) => t.ms)), null]);
}
await closeBrowser(browser);
fs.rmSync(work, { recursive: true, force: true });

const ms = (value) => (value === null ? "" : `${value.toFixed(1)} ms`);
console.log(`${os.cpus()[0].model}, ${os.cpus().length} processors, load average ` +
            `${os.loadavg()[0].toFixed(1)}; medians of ${runs} openings taking turns${flags.length ? `; ${flags.join(" ")}` : ""}\n`);
console.log("| phase | page | bare page |\n|---|---|---|");
for (const [what, page, bare] of rows) console.log(`| ${what} | ${ms(page)} | ${ms(bare)} |`);
