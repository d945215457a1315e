// The bare page of a program, the floor of the web figures: it holds the
// same WebAssembly module as the program's page, in base64 as the page
// holds it; it decodes it, compiles and instantiates it (with imports that
// do nothing) and draws one 640 x 480 frame, then one more at each key, and
// does nothing else.
import fs from "node:fs";
import path from "node:path";

// The module as the program's page holds it, in base64.
export function moduleText(site, program) {
    const page = fs.readFileSync(path.join(site, `${program}.html`), "utf8");
    const found = /<script type="application\/octet-stream" id="wasm">([A-Za-z0-9+/=]*)<\/script>/.exec(page);
    if (!found) throw new Error(`${program}.html holds no module`);
    return found[1];
}

export function barePage(base64) {
    const module = new WebAssembly.Module(Buffer.from(base64, "base64"));
    const imports = {};
    for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
        if (kind !== "function") throw new Error(`the module imports a ${kind}`);
        (imports[from] ??= {})[name] = 0;
    }
    return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480"></canvas>
<script type="application/octet-stream" id="wasm">${base64}</script><script>
const context = document.getElementById("screen").getContext("2d", { alpha: false });
const image = context.createImageData(640, 480);
const pixels = new Uint32Array(image.data.buffer);
window.lorpavin = { firstFrame: null, firstWait: null, keys: [], waiting: false, waits: 0 };
const text = document.getElementById("wasm").textContent;
const bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
const nothing = () => 0;
const imports = ${JSON.stringify(imports)};
for (const from of Object.values(imports)) for (const name in from) from[name] = nothing;
WebAssembly.instantiate(bytes, imports).then(() => {
    pixels.fill(0xff550000);
    context.putImageData(image, 0, 0);
    lorpavin.firstFrame = lorpavin.firstWait = performance.now();
    lorpavin.waiting = true;
    lorpavin.waits = 1;
});
document.addEventListener("keydown", (event) => {
    event.preventDefault();
    pixels.fill(lorpavin.keys.length % 2 ? 0xff0000aa : 0xff005555);
    context.putImageData(image, 0, 0);
    const at = performance.now() - event.timeStamp;
    lorpavin.keys.push({ frames: [at], done: at });
    lorpavin.waits++;
});
</script></body></html>`;
}
