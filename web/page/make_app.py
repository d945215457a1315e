#!/usr/bin/env python3
"""Makes a site of the two pages an installable web app: a web app manifest
per program (its icons beside it), the service worker that keeps the site's
files for use without the network, and the index page with its two pictures
inside it. The pages and the pictures (PROGRAM.png, PROGRAM-192.png,
PROGRAM-512.png) are in SITE already."""
import argparse
import base64
import hashlib
import json
import pathlib

PROGRAMS = {
    "quovelin": "Berekening van de dwarsscheepse tewaterlating: de beweging, de krachten en de gegevens.",
    "darnepok": "Simulator van de dwarsscheepse tewaterlating, stap voor stap.",
}
ICON_SIZES = (192, 512)


def manifest(program, description):
    return {
        "id": f"{program}.html",
        "name": program,
        "short_name": program,
        "description": description,
        "lang": "nl",
        "start_url": f"{program}.html",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": f"{program}-{size}.png", "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
                  for size in ICON_SIZES],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True)
    args = parser.parse_args()
    here = pathlib.Path(__file__).parent
    site = pathlib.Path(args.site)

    index = (here / "index.html").read_text(encoding="utf-8")
    for program in PROGRAMS:
        picture = site / f"{program}.png"
        data = base64.b64encode(picture.read_bytes()).decode()
        index = index.replace(f'src="{program}.png"', f'src="data:image/png;base64,{data}"')
        picture.unlink()
    (site / "index.html").write_text(index, encoding="utf-8")

    for program, description in PROGRAMS.items():
        text = json.dumps(manifest(program, description), ensure_ascii=False, indent=2) + "\n"
        (site / f"{program}.webmanifest").write_text(text, encoding="utf-8")

    kept = ["./", "index.html"] + [name for program in PROGRAMS for name in
                                   [f"{program}.html", f"{program}.webmanifest"]
                                   + [f"{program}-{size}.png" for size in ICON_SIZES]]
    digest = hashlib.sha256()
    for name in kept[1:]:
        digest.update((site / name).read_bytes())
    worker = (here / "service_worker.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", "lorpavin-" + digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(kept))
    (site / "service_worker.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
