#!/usr/bin/env python3
"""Puts the browser build's served folder together (scripts/web.sh runs it):

    python3 scripts/web_pack.py --pack ART_PACK --tree EMSCRIPTEN_TREE --page platform/web
        --generator lumetta-art-gen --manifest art/manifest --out build/web --cache DIR

- every image of the art pack as the smallest of a squeezed PNG (zopflipng),
  a lossless WebP (cwebp -lossless -exact) and a near-lossless WebP whose
  decoded pixels stay within MAX_ERROR / MEAN_ERROR of the original's, under
  its own name (the game reads either by its content); the sounds again at
  the bit rate a phone speaker needs (lame, mono), kept where smaller;
- the art in packs (split()): the loading screen's own images (the first
  frame waits for them), its animation frames (its clock waits for them),
  the main menu's, its title in each language (one pack each: the page
  fetches the game's language's first), the menu's popups (these have the
  loading screen's 10 s to arrive), and the rest (streamed in while those
  play);
- the code and the packs under names that carry their content's hash, so that
  no cache ever mixes two builds; index.html with the table of files, sw.js
  (the offline copy) with their hashes, the web manifest and the icons;
- beside each file that shrinks by it, a .br and a .gz of it for a server that
  serves precompressed files (nginx gzip_static / brotli_static).

Squeezed images, sounds and compressed files are kept in the cache by the
SHA-256 of what they were made from, so each is made once per machine."""

import argparse
import array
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
MENU_SCREENS = ["HelloWorld"]
MENU_EXTRA = ["Sound-Off.png", "click.mp3", "play_btn.mp3", "tap_sound.mp3"]
POPUP_SCREENS = ["LanguageSelection"]
# The menu's title, one image per language: the menu needs only the game's
# own language's, so each comes in a pack of its own, the page fetching the
# game's language's first.
BY_LANGUAGE = re.compile(r"^Language_title_(\d+)\.png$")
REST_ORDER = ["egypt.mp3", "level_screen", "spa_screen_playarea", "Hair_Spa_Screen_Playarea",
              "Nail_Spa_Playarea", "Makeup_screen_playarea", "Dressup_playarea",
              "photo_view_playarea"]
NOT_SERVED = re.compile(r"^(\..*|Game_Icon-\d+\.png)$")  # the icons go to the manifest instead
EFFECT_KBPS, MUSIC_KBPS = 32, 40
# Near-lossless WebP (libwebp's lossless coder, with pixel values nudged
# where neighbours differ, hardly at all in smooth gradients) at these
# levels, the strongest first; an image takes the first whose decoded pixels
# stay within these of the original's, else its lossless encodings.
NEAR_LOSSLESS_LEVELS = (20, 40, 60)
MAX_ERROR = 12  # levels of 255, any pixel, any channel (premultiplied colour or alpha)
MEAN_ERROR = 2.0  # the same, averaged over the pixels that show (not transparent in both)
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


def decode_webp(path):
    """(width, height, RGBA bytes) of a WebP file, decoded by libwebp's dwebp."""
    data = subprocess.run(["dwebp", "-quiet", "-pam", path, "-o", "-"], check=True, capture_output=True).stdout
    end = data.index(b"ENDHDR\n") + len(b"ENDHDR\n")
    fields = dict(line.split(" ", 1) for line in data[:end].decode("ascii").splitlines()[1:-1])
    width, height = int(fields["WIDTH"]), int(fields["HEIGHT"])
    if int(fields["DEPTH"]) != 4 or len(data) - end != width * height * 4:
        raise ValueError("%s: not an RGBA picture" % path)
    return width, height, data[end:]


def picture_error(a, b):
    """(largest, mean) difference of two RGBA pictures of one size, per pixel
    the largest of the alpha's and the premultiplied colour channels' (a
    colour under a transparent pixel does not show), in levels of 255; the
    mean over the pixels that show in either picture."""
    if a[:2] != b[:2]:
        return 255, 255.0
    wa, wb = array.array("I", a[2]), array.array("I", b[2])  # one word a pixel: R, G, B, A from the low byte
    if wa.itemsize != 4:
        raise RuntimeError("array 'I' is not 32 bits here")
    if sys.byteorder == "big":
        wa.byteswap()
        wb.byteswap()
    largest, total, shown = 0, 0, 0
    for x, y in zip(wa, wb):
        if x == y:
            if x >> 24:
                shown += 1
            continue
        ax, ay = x >> 24, y >> 24
        if ax or ay:
            shown += 1
        e = abs(ax - ay)
        for shift in (0, 8, 16):
            d = abs(((x >> shift) & 255) * ax - ((y >> shift) & 255) * ay) // 255
            if d > e:
                e = d
        largest = max(largest, e)
        total += e
    return largest, total / max(1, shown)


def near_lossless(cache, key, src, lossless_webp, level):
    """The near-lossless WebP of `src` at `level` and its (largest, mean)
    error against the original, both kept in the cache."""
    webp = made_once(cache, "%s-nl%d" % (key, level), ".webp",
                     lambda t: run(["cwebp", "-quiet", "-near_lossless", str(level), "-z", "9", "-exact",
                                    "-metadata", "none", src, "-o", t]))

    def measure(t):
        largest, mean = picture_error(decode_webp(lossless_webp), decode_webp(webp))
        with open(t, "w") as f:
            json.dump({"max": largest, "mean": mean}, f)

    with open(made_once(cache, "%s-nl%d-shown-error" % (key, level), ".json", measure)) as f:
        error = json.load(f)
    return webp, error["max"], error["mean"]


def squeeze_png(cache, src):
    """The smaller of the PNG `src` as it is and squeezed by zopflipng."""
    png = made_once(cache, sha256(src), ".png", lambda t: run(["zopflipng", "-y", "--iterations=1", src, t]))
    return min((png, src), key=os.path.getsize)


def squeeze_image(cache, src):
    """The smallest of: the image as it is, squeezed by zopflipng, as a
    lossless WebP, and as a near-lossless WebP whose decoded pixels stay
    within MAX_ERROR and MEAN_ERROR of the original's."""
    key = sha256(src)
    png = squeeze_png(cache, src)
    webp = made_once(cache, key, ".webp",
                     lambda t: run(["cwebp", "-quiet", "-lossless", "-z", "9", "-exact",
                                    "-metadata", "none", src, "-o", t]))
    candidates = [png, webp]
    for level in NEAR_LOSSLESS_LEVELS:
        near_webp, largest, mean = near_lossless(cache, key, src, webp, level)
        if largest <= MAX_ERROR and mean <= MEAN_ERROR:
            candidates.append(near_webp)
            break
    return min(candidates, key=os.path.getsize)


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
    """The packs in the order the page fetches them, each a dict: the files
    it holds ("names"), the screens that can show once it and the packs
    before it have arrived ("screens"; any other screen waits for the whole
    art), "run" on the pack the game's clock waits for, and "language" on
    a pack that only the game in that language needs that early.

    The loading screen's own images come first (its first frame shows with
    them and the code), then its animation frames (the clock waits for
    them), then the main menu's, its title in each language, the menu's
    popups, and the rest in the order a player meets it."""
    built = [f for s in START_SCREENS for f in use.get(s, []) if f in served]
    frames = [f for f in with_siblings(built, served) if f not in built]
    start = built + frames
    menu_all = [f for f in with_siblings([f for s in MENU_SCREENS for f in use.get(s, [])] + MENU_EXTRA, served)
                if f not in start]
    titles = sorted((f for f in served if BY_LANGUAGE.match(f) and f not in start),
                    key=lambda f: int(BY_LANGUAGE.match(f).group(1)))
    menu = [f for f in menu_all if f not in titles]
    first = set(start) | set(menu) | set(titles)
    popups = [f for f in with_siblings([f for s in POPUP_SCREENS for f in use.get(s, [])], served)
              if f not in first]
    first |= set(popups)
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
    # The settings panel opened on the menu shows the menu's own buttons.
    packs = [{"names": built, "screens": START_SCREENS},
             {"names": frames, "screens": [], "run": True},
             {"names": menu, "screens": [] if titles else MENU_SCREENS + ["Baby_setting_panel"]}]
    packs += [{"names": [t], "screens": MENU_SCREENS + ["Baby_setting_panel"],
               "language": int(BY_LANGUAGE.match(t).group(1))} for t in titles]
    packs += [{"names": popups, "screens": POPUP_SCREENS}, {"names": rest, "screens": []}]
    return packs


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
    for i, spec in enumerate(split(served, read_use(args.pack))):
        tmp = os.path.join(staging, "art-%d.pack" % i)
        table, offset = [], 0
        with open(tmp, "wb") as out:
            for n in spec["names"]:
                with open(chosen[n], "rb") as f:
                    data = f.read()
                out.write(data)
                table.append([n, offset, len(data)])
                offset += len(data)
        name = hashed_name(tmp, "art-%d" % i, ".pack")
        os.replace(tmp, os.path.join(staging, name))
        pack = {"name": name, "size": offset, "files": table, "screens": spec["screens"],
                "run": spec.get("run", False)}
        if "language" in spec:
            pack["language"] = spec["language"]
        packs.append(pack)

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
    # The favicon stays a PNG (the page names it one; every browser reads it).
    shutil.copyfile(squeeze_png(args.cache, os.path.join(args.pack, "Game_Icon-32.png")),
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
    kinds = {}
    for name, path in chosen.items():
        if name.endswith(".png"):
            m = re.search(r"-nl(\d+)\.webp$", path)
            kind = ("near-lossless WebP %s" % m.group(1) if m else
                    "lossless WebP" if path.endswith(".webp") else "PNG")
            count, size = kinds.get(kind, (0, 0))
            kinds[kind] = (count + 1, size + os.path.getsize(path))
    print("  images: " + ", ".join("%d as %s (%d bytes)" % (c, k, b) for k, (c, b) in sorted(kinds.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
