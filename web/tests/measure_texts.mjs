// Measures the web page's text layer in headless Chromium: an update of the
// layer (the page's texts() call, with the style and layout it brings about)
// beside the canvas frame it follows (the page's show() call), in the same
// run. The calls the page got over a tour of the calculator's pages are
// replayed in turn, REPEATS times over, so that each figure is a mean over
// many changed screens. Also counts the updates while a page waits. Prints a
// Markdown table.
//
//   node measure_texts.mjs SITE_DIR [REPEATS]
import fs from "node:fs";
import path from "node:path";
import { Session, closeBrowser, launchBrowser } from "./browser.mjs";

const site = path.resolve(process.argv[2] || "");
const repeats = Number(process.argv[3] || 20);
if (!fs.existsSync(path.join(site, "quovelin.html"))) {
    console.error("usage: node measure_texts.mjs SITE_DIR [REPEATS]");
    process.exit(2);
}

const browser = await launchBrowser();
const s = await Session.open(browser, site, "quovelin", { viewport: { width: 1400, height: 1100 } });
await s.page.evaluate(() => {
    window.calls = { texts: [], show: [] };
    window.real = { texts: lorpavin.texts, show: lorpavin.show };
    for (const name of ["texts", "show"]) {
        const real = window.real[name];
        lorpavin[name] = (...args) => {
            window.calls[name].push(args);
            real(...args);
        };
    }
});
await s.press("1", " ", "2", "Enter", "3", "Escape", "4", "x");
const atMenu = await s.page.evaluate(() => window.calls.texts.length);
await s.press("1");
const toMotionPage = (await s.page.evaluate(() => window.calls.texts.length)) - atMenu;
await new Promise((resolve) => setTimeout(resolve, 2000));
const whileWaiting = (await s.page.evaluate(() => window.calls.texts.length)) - atMenu - toMotionPage;

// Each call replayed, the layout it brings about forced before the clock is read.
const figures = await s.page.evaluate((repeats) => {
    const layer = document.getElementById("texts");
    const timed = (name) => {
        const calls = window.calls[name].slice();
        const started = performance.now();
        for (let r = 0; r < repeats; r++) {
            for (const args of calls) {
                window.real[name](...args);
                layer.getBoundingClientRect();
                document.getElementById("screen").getBoundingClientRect();
            }
        }
        return { calls: calls.length, ms: (performance.now() - started) / (repeats * calls.length) };
    };
    return { texts: timed("texts"), show: timed("show") };
}, repeats);
await s.close();
await closeBrowser(browser);

const ms = (value) => `${value.toFixed(3)} ms`;
console.log(`| what (${figures.texts.calls} layer updates and ${figures.show.calls} frames of a tour of the calculator's pages, each replayed ${repeats} times) | mean |`);
console.log("|---|---|");
console.log(`| text layer update, per changed screen, with its layout | ${ms(figures.texts.ms)} (${(figures.texts.ms / figures.show.ms).toFixed(2)}× a frame's) |`);
console.log(`| canvas frame (show), the floor | ${ms(figures.show.ms)} |`);
console.log(`| layer updates: menu to motion page / while the motion page then waits 2 s | ${toMotionPage} / ${whileWaiting} |`);
