#!/usr/bin/env python3
"""Puts the browser build's served folder together (scripts/web.sh runs it):

    python3 scripts/web_pack.py --pack ART_PACK --tree EMSCRIPTEN_TREE --page platform/web
        --generator lumetta-art-gen --manifest art/manifest --out build/web --cache DIR

- every image of the art pack as the smaller of a squeezed PNG (zopflipng) and a
  lossless WebP (cwebp -lossless -exact), under its own name (the game reads
  either by its content); the sounds again at the bit rate a phone speaker needs
  (lame, mono), kept where smaller;
- the art in four packs: the loading screen's own images (the first frame
  waits for them), its animation frames (its clock waits for them), what the
  main menu and its popups need (it has the loading screen's 10 s to arrive),
  and the rest (streamed in while those play);
- the code and the packs under names that carry their content's hash, so that
  no cache ever mixes two builds; index.html with the table of files, sw.js
  (the offline copy) with their hashes, the web manifest and the icons;
- beside each file that shrinks by it, a .br and a .gz of it for a server that
  serves precompressed files (nginx gzip_static / brotli_static).

Squeezed images, sounds and compressed files are kept in the cache by the
SHA-256 of what they were made from, so each is made once per machine."""

import argparse
import concurrent.futures
import contextlib
import fcntl
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import threading

# What each pack holds, by the screens' recorded images (image-use.txt) and
# the numbered frames and variants of those (Bird-1.png brings Bird-2..5.png).
START_SCREENS = ["Loading_Screen"]
MENU_SCREENS = ["HelloWorld", "LanguageSelection"]
MENU_EXTRA = ["Sound-Off.png", "click.mp3", "play_btn.mp3", "tap_sound.mp3"]
# Screens the page can show once the pack they are listed with has arrived;
# any other screen waits for the whole art. The loading screen's own images
# come first and its first frame shows with them; its animation frames come
# next, and the game's clock starts once they are here (RUN_AFTER).
PACK_SCREENS = [START_SCREENS, [], MENU_SCREENS + ["Baby_setting_panel"]]
RUN_AFTER = 1
# The rest in the order a player meets it: the music first, then the hub and
# the screens it leads to.
REST_ORDER = ["egypt.mp3", "level_screen", "spa_screen_playarea", "Hair_Spa_Screen_Playarea",
              "Nail_Spa_Playarea", "Makeup_screen_playarea", "Dressup_playarea",
              "photo_view_playarea"]
NOT_SERVED = re.compile(r"^(\..*|Game_Icon-\d+\.png)$")  # the icons go to the manifest instead
EFFECT_KBPS, MUSIC_KBPS = 32, 40
MUSIC = {"egypt.mp3"}
COMPRESSIBLE = (".html", ".js", ".wasm", ".webmanifest", ".pack", ".json", ".txt")


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def made_once(cache, key, suffix, make):
    """The cached file for `key`, made by make(tmp_path) when missing."""
    out = os.path.join(cache, key + suffix)
    if not os.path.exists(out):
        tmp = "%s.tmp%d%s" % (out, threading.get_ident(), suffix)  # two same images at once
        make(tmp)
        os.replace(tmp, out)
    return out


def squeeze_image(cache, src):
    key = sha256(src)
    png = made_once(cache, key, ".png", lambda t: run(["zopflipng", "-y", "--iterations=1", src, t]))
    webp = made_once(cache, key, ".webp",
                     lambda t: run(["cwebp", "-quiet", "-lossless", "-z", "9", "-exact",
                                    "-metadata", "none", src, "-o", t]))
    return min((png, webp, src), key=os.path.getsize)


def squeeze_sound(cache, src, name):
    key = sha256(src)
    if name.endswith(".mp3"):
        kbps = MUSIC_KBPS if name in MUSIC else EFFECT_KBPS
        out = made_once(cache, "%s-mp3-%d" % (key, kbps), ".mp3",
                        lambda t: run(["lame", "--quiet", "--noreplaygain", "--resample", "22.05",
                                       "-m", "m", "-b", str(kbps), src, t]))
    elif name.endswith(".wav"):
        out = made_once(cache, key + "-wav22", ".wav",
                        lambda t: run(["sox", src, "-r", "22050", "-c", "1", "-b", "16", t]))
    else:
        return src
    return min((out, src), key=os.path.getsize)


def compressed(cache, path):
    """(.br, .gz) made from `path`, either None where it does not shrink it."""
    key = sha256(path)
    size = os.path.getsize(path)
    br = made_once(cache, key, ".br", lambda t: run(["brotli", "-q", "11", "-w", "24", "-f", "-o", t, path]))

    def make_gz(t):
        with open(t, "wb") as out:
            tool = ["zopfli", "--i5", "--gzip", "-c", path] if size < (8 << 20) else ["gzip", "-9", "-n", "-c", path]
            subprocess.run(tool, check=True, stdout=out)

    gz = made_once(cache, key, ".gz", make_gz)
    keep = lambda p: p if os.path.getsize(p) < size * 0.97 else None  # noqa: E731
    return keep(br), keep(gz)


def read_use(pack):
    use, screen = {}, None
    path = os.path.join(pack, "image-use.txt")
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            line = line.rstrip("\n")
            if line.startswith("[") and line.endswith("]"):
                screen = line[1:-1]
                use.setdefault(screen, [])
            elif line and screen:
                use[screen].append(line)
    return use


def with_siblings(names, served):
    """`names` and every served file that differs from one of them only in its number."""
    out = []
    for n in names:
        m = re.match(r"^(.*?)(\d+)(\D*)$", n)
        group = [n]
        if m:
            pat = re.compile("^" + re.escape(m.group(1)) + r"\d+" + re.escape(m.group(3)) + "$")
            group += sorted((s for s in served if pat.match(s)), key=lambda s: [int(x) if x.isdigit() else x
                                                                                for x in re.split(r"(\d+)", s)])
        for g in group:
            if g in served and g not in out:
                out.append(g)
    return out


def split(served, use):
    built = [f for s in START_SCREENS for f in use.get(s, []) if f in served]
    frames = [f for f in with_siblings(built, served) if f not in built]
    start = built + frames
    menu = [f for f in with_siblings([f for s in MENU_SCREENS for f in use.get(s, [])] + MENU_EXTRA, served)
            if f not in start]
    first = set(start) | set(menu)
    rest = []
    for item in REST_ORDER:
        for f in [item] if item in served else use.get(item, []):
            if f in served and f not in first and f not in rest:
                rest.append(f)
    rest += sorted(f for f in served if f not in first and f not in rest)
    # The recorded use file itself goes first: the game reads it at once.
    if "image-use.txt" in served:
        built = ["image-use.txt"] + built
        rest = [f for f in rest if f != "image-use.txt"]
    return [built, frames, menu, rest]


def hashed_name(path, stem, ext):
    return "%s.%s%s" % (stem, sha256(path)[:12], ext)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pack", required=True)
    ap.add_argument("--tree", required=True, help="the emscripten build's platform/web folder")
    ap.add_argument("--page", required=True, help="platform/web (index.html, sw.js)")
    ap.add_argument("--generator", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    args = ap.parse_args()

    os.makedirs(args.cache, exist_ok=True)
    os.makedirs(args.out, exist_ok=True)
    lock = open(os.path.join(args.cache, ".lock"), "a")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        print("waiting for another build squeezing art (lock %s/.lock)" % args.cache, flush=True)
        fcntl.flock(lock, fcntl.LOCK_EX)
    for f in os.listdir(args.cache):
        if ".tmp" in f:
            os.remove(os.path.join(args.cache, f))

    served = sorted(f for f in os.listdir(args.pack)
                    if os.path.isfile(os.path.join(args.pack, f)) and not NOT_SERVED.match(f))
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        def best(name):
            src = os.path.join(args.pack, name)
            if name.endswith(".png"):
                return squeeze_image(args.cache, src)
            if name.endswith((".mp3", ".wav")):
                return squeeze_sound(args.cache, src, name)
            return src
        chosen = dict(zip(served, pool.map(best, served)))

    # ---- the packs ----------------------------------------------------------
    staging = os.path.join(args.out, ".staging")
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    packs = []
    for i, names in enumerate(split(served, read_use(args.pack))):
        tmp = os.path.join(staging, "art-%d.pack" % i)
        table, offset = [], 0
        with open(tmp, "wb") as out:
            for n in names:
                with open(chosen[n], "rb") as f:
                    data = f.read()
                out.write(data)
                table.append([n, offset, len(data)])
                offset += len(data)
        name = hashed_name(tmp, "art-%d" % i, ".pack")
        os.replace(tmp, os.path.join(staging, name))
        packs.append({"name": name, "size": offset, "files": table,
                      "screens": PACK_SCREENS[i] if i < len(PACK_SCREENS) else [],
                      "run": i == RUN_AFTER})

    code = {}
    for ext in (".js", ".wasm"):
        src = os.path.join(args.tree, "lumetta-glowup" + ext)
        name = hashed_name(src, "lumetta-glowup", ext)
        shutil.copyfile(src, os.path.join(staging, name))
        code[ext[1:]] = {"name": name, "size": os.path.getsize(src)}

    # ---- icons and the manifest -------------------------------------------------
    icons = []
    for size in (192, 512):
        def draw(t, size=size):
            run([args.generator, "--manifest", args.manifest, "--out", os.path.join(args.cache, "icon-work"),
                 "--icon", str(size), t + ".raw.png"])
            run(["zopflipng", "-y", "--iterations=1", t + ".raw.png", t])
            os.remove(t + ".raw.png")
        gen_key = hashlib.sha256((sha256(args.generator) + str(size)).encode()).hexdigest()
        made = made_once(args.cache, gen_key + "-icon", ".png", draw)
        shutil.copyfile(made, os.path.join(staging, "icon-%d.png" % size))
        icons.append({"src": "icon-%d.png" % size, "sizes": "%dx%d" % (size, size), "type": "image/png",
                      "purpose": "any"})
    shutil.copyfile(squeeze_image(args.cache, os.path.join(args.pack, "Game_Icon-32.png")),
                    os.path.join(staging, "favicon.png"))
    manifest = {
        "name": "Lumetta Glow-Up", "short_name": "Lumetta", "id": "./", "start_url": "./", "scope": "./",
        "display": "standalone", "orientation": "portrait", "background_color": "#000000",
        "theme_color": "#cc4477", "icons": icons,
        "description": "A salon makeover game: spa, hair, nails, makeup, a dress and a photo.",
    }
    with open(os.path.join(staging, "lumetta-glowup.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)

    # ---- the page and the offline copy ----------------------------------------
    page = open(os.path.join(args.page, "index.html"), encoding="utf-8").read()
    parts = sorted(os.listdir(staging))
    version = hashlib.sha256((hashlib.sha256(page.encode()).hexdigest() + "".join(
        f + sha256(os.path.join(staging, f)) for f in parts)).encode()).hexdigest()[:16]
    table = {"version": version, "js": code["js"], "wasm": code["wasm"], "packs": packs}
    page = page.replace("/*@LUMETTA_FILES@*/null", json.dumps(table, separators=(",", ":")))
    with open(os.path.join(staging, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    hashes = {f: sha256(os.path.join(staging, f)) for f in sorted(os.listdir(staging))}
    sw = open(os.path.join(args.page, "sw.js"), encoding="utf-8").read()
    sw = sw.replace('"@VERSION@"', json.dumps(version)).replace(
        "/*@FILES@*/{}", json.dumps(hashes, indent=0, sort_keys=True))
    with open(os.path.join(staging, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)

    # ---- precompressed copies, then into place ---------------------------------
    for f in sorted(os.listdir(staging)):
        if f.endswith(COMPRESSIBLE) or f == "sw.js":
            br, gz = compressed(args.cache, os.path.join(staging, f))
            if br:
                shutil.copyfile(br, os.path.join(staging, f + ".br"))
            if gz:
                shutil.copyfile(gz, os.path.join(staging, f + ".gz"))
    keep = set(os.listdir(staging))
    for f in os.listdir(args.out):
        p = os.path.join(args.out, f)
        if f not in keep and f != ".staging" and os.path.isfile(p):
            os.remove(p)
    # The page and the worker last: they name the others.
    for f in sorted(keep, key=lambda f: (f.startswith(("index.html", "sw.js")), f)):
        os.replace(os.path.join(staging, f), os.path.join(args.out, f))
    shutil.rmtree(staging, ignore_errors=True)

    total = 0
    for f in sorted(os.listdir(args.out)):
        if "." + f.rsplit(".", 1)[-1] in (".br", ".gz"):
            continue
        p = os.path.join(args.out, f)
        served_size = min([os.path.getsize(p)] + [os.path.getsize(p + e) for e in (".br",) if os.path.exists(p + e)])
        total += served_size
        print("  %9d  %9d  %s" % (os.path.getsize(p), served_size, f))
    print("  %9s  %9d  in all, as served with brotli" % ("", total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
