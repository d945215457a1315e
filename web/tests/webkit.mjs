// WebKitGTK (the engine of Safari) for the browser tests: Debian's
// WebKitWebDriver driving its MiniBrowser on a virtual X server of its own,
// through selenium-webdriver. A page of it offers what the tests use of a
// puppeteer page; the site is served by a small local server that puts the
// tests' page scripts (a stopped clock, the console's errors kept) first in
// each page, as WebDriver has no scripts of its own before a page's.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import { Builder, Key } from "selenium-webdriver";

export const webkitDriver = process.env.LORPAVIN_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
export const miniBrowser = process.env.LORPAVIN_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const keys = {
    Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Delete: Key.DELETE, ArrowRight: Key.ARROW_RIGHT,
    ArrowLeft: Key.ARROW_LEFT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
    return new Promise((resolve) => {
        const server = net.createServer().listen(0, "127.0.0.1", () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// The console's errors and the page's uncaught errors, kept for the tests.
function keepErrors() {
    window.keptErrors = [];
    const error = console.error.bind(console);
    console.error = (...args) => {
        window.keptErrors.push(args.map(String).join(" "));
        error(...args);
    };
    window.addEventListener("error", (event) => window.keptErrors.push(`page error: ${event.message}`));
}

// The site's files, each page with the scripts first in its head.
async function siteServer(site, scripts) {
    const lead = `<script>${scripts.map((f) => `(${f})();`).join("\n")}</script>`;
    const server = http.createServer((request, response) => {
        const file = path.join(site, path.basename(new URL(request.url, "http://x").pathname));
        if (!fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        let body = fs.readFileSync(file);
        if (file.endsWith(".html")) body = Buffer.from(body.toString("utf8").replace("<head>", `<head>${lead}`));
        response.writeHead(200, { "Content-Type": file.endsWith(".html") ? "text/html; charset=utf-8" : "application/octet-stream" });
        response.end(body);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return server;
}

// A puppeteer-like page over one WebDriver session.
class WebDriverPage {
    constructor(driver) {
        this.driver = driver;
        this.keyboard = { press: (key) => driver.actions().sendKeys(keys[key] || key).perform() };
    }
    evaluate(fn, ...args) {
        return this.driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
    }
    async waitForFunction(fn, { timeout = 30000, polling = 20 } = {}, ...args) {
        const end = Date.now() + timeout;
        while (!(await this.evaluate(fn, ...args))) {
            if (Date.now() > end) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
            await sleep(polling);
        }
    }
    goto(url) {
        return this.driver.get(url);
    }
    keptErrors() {
        return this.evaluate(() => window.keptErrors || []);
    }
    close() {
        return this.driver.get("about:blank");
    }
}

// The browser: a virtual X server, the driver, one MiniBrowser session, the
// site's server. openSession(Session, site, program) opens a page in it.
export async function launchWebKit(site, scripts) {
    const display = `:${200 + (process.pid % 500)}`;
    const xvfb = spawn("Xvfb", [display, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"], { stdio: "ignore" });
    const port = await freePort();
    const driverProcess = spawn(webkitDriver, [`--port=${port}`], { stdio: "ignore", env: { ...process.env, DISPLAY: display } });
    const server = await siteServer(site, [keepErrors, ...scripts]);
    const ended = (child) => new Promise((resolve) => (child.exitCode !== null || child.signalCode !== null
        ? resolve() : child.once("exit", resolve)));
    const stop = async () => {
        server.close();
        driverProcess.kill();
        xvfb.kill();
        await Promise.all([ended(driverProcess), ended(xvfb)]);
    };
    try {
        const capabilities = { browserName: "MiniBrowser",
                               "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] } };
        let driver = null;
        for (let tries = 0; !driver; tries++) {
            try {
                driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
            } catch (error) {
                if (tries > 50) throw error;
                await sleep(100);
            }
        }
        const page = new WebDriverPage(driver);
        const base = `http://127.0.0.1:${server.address().port}`;
        return {
            page,
            async openSession(Session, program) {
                const session = new Session(page, program);
                await page.goto(`${base}/${program}.html`);
                await session.settle(0);
                return session;
            },
            async close() {
                await driver.quit();
                await stop();
            },
        };
    } catch (error) {
        await stop();
        throw error;
    }
}
