#!/usr/bin/env python3
"""Writes the page's files as a web server serves them, from what emcc linked.

  web_page_files.py LINK_DIR MEDIA_DIR WEB_SRC_DIR OUT_DIR LATER_MEDIA...

LINK_DIR holds emcc's index.html, index.js, index.wasm and index.data (the
media the first menu needs). OUT_DIR becomes the page:

  index.html              names every other file by its content (no-cache)
  sw.js                   the service worker and this build's file list (no-cache)
  manifest.webmanifest    name, icons, full screen, landscape (no-cache)
  index.HASH.js, index.HASH.wasm, index.HASH.data, icon-N.HASH.png
  later/NAME.HASH.EXT     LATER_MEDIA (names in MEDIA_DIR), fetched after the
                          first menu is on the screen
  NAME.gz                 beside each file that gzip makes smaller

A file whose name carries a hash never changes, so a server may let browsers
keep it for good; a new build names new files, so an old index.data is never
paired with a new index.wasm: index.html and sw.js list one build's files.
"""
import gzip
import hashlib
import json
import os
import shutil
import sys

HASH_DIGITS = 8  # hex digits of SHA-256 in a file's name
ICON_SIZES = (192, 512)  # pixels; the installable page's icons
# Compressed beside the file when gzip saves at least this share of it.
GZIP_GAIN = 0.05


def content_name(stem, data, ext):
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:HASH_DIGITS]}{ext}"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    link, media, web_src, out = argv[1:5]
    later_media = argv[5:]

    # A fresh page each build: nothing of an older build stays beside it.
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)

    files = {}  # name in the page -> bytes
    names = {}  # name as emcc's index.js asks for it -> name in the page
    for name in ("index.js", "index.wasm", "index.data"):
        data = read(os.path.join(link, name))
        stem, ext = os.path.splitext(name)
        names[name] = content_name(stem, data, ext)
        files[names[name]] = data

    later = {}  # the game's path -> [name in the page, bytes]
    for name in later_media:
        data = read(os.path.join(media, name))
        stem, ext = os.path.splitext(name)
        page_name = "later/" + content_name(stem, data, ext)
        files[page_name] = data
        later["media/" + name] = [page_name, len(data)]

    icons = []
    for size in ICON_SIZES:
        data = read(os.path.join(web_src, f"icon-{size}.png"))
        page_name = content_name(f"icon-{size}", data, ".png")
        files[page_name] = data
        icons.append({"src": page_name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"})

    # The build is named by all its files together.
    build = hashlib.sha256("\n".join(sorted(f"{n}" for n in files)).encode()).hexdigest()[:HASH_DIGITS]

    manifest = {
        "name": "Zimbozar",
        "short_name": "Zimbozar",
        "description": "Swing up the tower on your rope before the water reaches you.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": icons,
    }
    files["manifest.webmanifest"] = (json.dumps(manifest, indent=2) + "\n").encode()

    html = read(os.path.join(link, "index.html")).decode()
    script = '<script async type="text/javascript" src="index.js"></script>'
    placeholder = "var zimbozarFiles = {};"
    if script not in html or placeholder not in html:
        print("web_page_files: index.html has no index.js script or no zimbozarFiles to fill", file=sys.stderr)
        return 1
    # The files the first menu waits for, by their names in index.js, with
    # their sizes: the start screen's loading progress counts them all.
    sizes = {name: len(files[names[name]]) for name in names}
    page_files = {"build": build, "names": names, "later": later, "sizes": sizes}
    html = html.replace(script, script.replace("index.js", names["index.js"]))
    html = html.replace(placeholder, "var zimbozarFiles = " + json.dumps(page_files, sort_keys=True) + ";")
    files["index.html"] = html.encode()

    kept = ["./", "index.html", "manifest.webmanifest"] + sorted(n for n in files if n not in ("index.html", "manifest.webmanifest"))
    sw = read(os.path.join(web_src, "sw.js")).decode()
    for old, new in (("'BUILD'", json.dumps(build)), ("['FILES']", json.dumps(kept))):
        if old not in sw:
            print(f"web_page_files: sw.js has no {old} to fill", file=sys.stderr)
            return 1
        sw = sw.replace(old, new)
    files["sw.js"] = sw.encode()

    for name, data in files.items():
        write(os.path.join(out, name), data)
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) <= len(data) * (1 - GZIP_GAIN):
            write(os.path.join(out, name + ".gz"), packed)
    print(f"the page, build {build}: {len(files)} files in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
