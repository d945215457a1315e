#!/usr/bin/env python3
"""Writes one program's self-contained web page: the page template with the
page's script and the program's module script after it, its WebAssembly
module (base64, beside the script: the same name ending in .wasm) and the
program's data files (base64) put in, so that the one file runs from disk or any server. The page
decodes them at once, with no wait: the files are small, and a page's gzip
transfer packs them as well."""
import argparse
import base64
import html
import json
import pathlib

# Per program: the page's description, whether it reads a settings file, and
# its on-screen keys (label, KeyboardEvent.code, KeyboardEvent.key).
ARROWS = [("\u2190", "ArrowLeft", "ArrowLeft"), ("\u2192", "ArrowRight", "ArrowRight")]
PROGRAMS = {
    "quovelin": {
        "description": "quovelin, berekening van de dwarsscheepse tewaterlating",
        "settings": True,
        "keys": [(str(d), f"Digit{d}", str(d)) for d in (1, 2, 3, 4, 5, 6, 7, 8, 9, 0)]
        + [(".", "Period", ".")] + ARROWS
        + [("\u232b", "Backspace", "Backspace"), ("Del", "Delete", "Delete"), ("Enter", "Enter", "Enter"),
           ("Esc", "Escape", "Escape")],
    },
    "darnepok": {
        "description": "darnepok, simulator van de dwarsscheepse tewaterlating",
        "settings": False,
        "keys": ARROWS + [("Esc", "Escape", "Escape")],
    },
}

SETTINGS_BUTTONS = (
    '<label title="Een ander quovelin.dat: kies een bestand of sleep het op de pagina">'
    'Instellingenbestand\u2026<input type="file" id="settings-file"></label>'
    '<button id="standard-settings" type="button" title="Het meegeleverde quovelin.dat weer in gebruik nemen">'
    'Standaardinstellingen</button>'
    '<button id="copy-link" type="button" title="Het adres van deze pagina met de instellingen van quovelin.dat'
    ' kopi\u00ebren, om te delen">Koppeling kopi\u00ebren</button>')


def key_buttons(keys):
    return "".join(
        f'<button type="button" data-code="{code}" data-key="{html.escape(key)}"'
        f' aria-label="{html.escape(code)}">{html.escape(label)}</button>'
        for label, code, key in keys)


def inline_script(text):
    # Nothing in a script element may close it early.
    return text.replace("</script", "<\\/script")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, choices=sorted(PROGRAMS))
    parser.add_argument("--module", required=True,
                        help="the emscripten output script, its .wasm beside it and the page's own script"
                             " (PROGRAM.page.js, page.js as the build minified it)")
    parser.add_argument("--data", nargs="*", default=[], help="files for the program's folder")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    here = pathlib.Path(__file__).parent
    program = PROGRAMS[args.program]
    module = pathlib.Path(args.module)
    files = {
        pathlib.Path(f).name: base64.b64encode(pathlib.Path(f).read_bytes()).decode()
        for f in args.data
    }
    replacements = {
        "@PROGRAM@": args.program,
        "@DESCRIPTION@": html.escape(program["description"]),
        "@TOUCH_KEYS@": key_buttons(program["keys"]),
        "@SETTINGS_BUTTONS@": SETTINGS_BUTTONS if program["settings"] else "",
        "@FILES@": inline_script(json.dumps(files)),
        "@WASM@": base64.b64encode(module.with_suffix(".wasm").read_bytes()).decode(),
        # One script: the browser may stop reading a page between two scripts
        # to lay it out, and the program would then start after that.
        "@SCRIPTS@": inline_script(module.with_name(f"{args.program}.page.js").read_text(encoding="utf-8") + "\n"
                                   + module.read_text(encoding="utf-8")),
    }
    page = (here / "page.html").read_text(encoding="utf-8")
    for placeholder, text in replacements.items():
        page = page.replace(placeholder, text)
    pathlib.Path(args.out).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
