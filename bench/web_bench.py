"""The browser build's figures in headless Chromium (after scripts/web.sh):

    python3 bench/web_bench.py [--web build/web] [--rounds 5]

Served as a static host serves it (each file's precompressed .br or .gz copy
to a browser that takes it), a fresh browser profile each round (nothing
cached, no offline copy yet):

- bytes as served: everything the page downloads until the whole art has
  arrived, as sent over the wire (compressed);
- the first batch: what the loading screen and the main menu need, with the
  code and the page, as served (the code, the packs up to the menu's, its
  title in the bench's language), from the build's table of files;
- bytes before the first frame: the downloads that ended before the game's
  first presented frame;
- first frame on a slow phone network (1.6 Mbps down, 750 kbps up, 150 ms)
  and on 10 Mbps / 40 ms, throttled with the DevTools protocol's
  Network.emulateNetworkConditions: from the start of the navigation to the
  first presented frame (performance.now() there);
- the photo's capture frame at device pixel ratio 1 (768 x 1024) and 3 (a
  390 x 844 phone): the game's longest frame callback in the frames that take
  the picture, the median frame callback on the photo view just before (what
  any frame costs there), the capture's cost over that median, and the
  longest frame after them while the picture is read back and encoded;
- steady frames on the main menu: the time between repaints and the time the
  game spent in its frame callback.

Rounds give min / median / max; the machine is shared, so compare runs side by side."""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webtest  # noqa: E402

NETWORKS = {  # name -> (latency ms, down bits/s, up bits/s)
    "1.6 Mbps / 150 ms": (150, 1.6e6, 750e3),
    "10 Mbps / 40 ms": (40, 10e6, 5e6),
}


def spread(values, fmt="%.1f"):
    return " / ".join(fmt % v for v in (min(values), statistics.median(values), max(values)))


def throttle(b, network):
    latency, down, up = NETWORKS[network]
    b.page_call("Network.emulateNetworkConditions", offline=False, latency=latency,
                downloadThroughput=down / 8, uploadThroughput=up / 8)


def first_frame(url, network):
    """(ms to the first frame, bytes that arrived before it) of a cold load."""
    b = webtest.Browser()
    try:
        throttle(b, network)
        b.page_call("Page.navigate", url=url + "?lang=en&seed=1")
        b.wait_for("typeof Module === 'object' && Module.lumettaFirstFrame !== undefined", timeout=120,
                   what="the first frame")
        first = b.js("Module.lumettaFirstFrame")
        before = b.js("performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
                      ".filter(e => e.responseEnd <= %f).reduce((n, e) => n + e.encodedBodySize, 0)" % first)
        return first, before
    finally:
        b.close()


def as_served(folder, name):
    """Bytes a browser that takes brotli is sent for `name`."""
    path = os.path.join(folder, name)
    return os.path.getsize(path + ".br") if os.path.exists(path + ".br") else os.path.getsize(path)


def first_batch(folder, language=3):
    """Bytes as served of the page, the code and the packs the main menu in
    `language` needs (those up to the first that lists it, as the page
    fetches them: the game's language's own pack before the others')."""
    table = webtest.files_table(folder)
    total = sum(as_served(folder, n) for n in ("index.html", table["js"]["name"], table["wasm"]["name"]))
    for pack in table["packs"]:
        if pack.get("language") and pack["language"] != language:
            continue
        total += as_served(folder, pack["name"])
        if "HelloWorld" in pack["screens"]:
            break
    return total


def whole_game(server):
    """Bytes sent for a cold load until the whole art has arrived, and per file."""
    b = webtest.Browser()
    try:
        start = len(server.served)
        b.open(server.url + "?lang=en&seed=1")
        b.wait_for("Module.lumettaArt.complete", timeout=120, what="the whole art")
        sent = {}
        for name, size in server.served[start:]:
            sent[name] = sent.get(name, 0) + size
        return sum(sent.values()), sent
    finally:
        b.close()


RECORD = """(() => {
  Module.lumettaFrames = [];
  window.benchRepaints = [];
  let last = null;
  const tick = (t) => { if (last !== null) benchRepaints.push(t - last); last = t; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
})()"""


def capture(url, width, height, ratio, menu_seconds):
    """(capture frame ms, median frame on the photo view before it, longest
    frame after it, menu repaint p50, menu callback p99)."""
    b = webtest.Browser(width, height, ratio)
    try:
        b.open(url + "?lang=en&seed=1")
        b.wait_for("Module._lumetta_web_time() > 11.5", timeout=60, what="the menu")
        b.js(RECORD)
        time.sleep(menu_seconds)
        repaints, work = b.js("[window.benchRepaints, Module.lumettaFrames]")
        b.tap("Play-Button.png")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'level_screen'", what="the hub")
        time.sleep(0.7)  # the hub's opening
        b.tap("Level-5.png")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'photo_view_playarea'",
                   what="the photo view")
        b.js("Module.lumettaFrames = []")
        time.sleep(2.0)
        ordinary = sorted(b.js("Module.lumettaFrames")) or [0.0]
        writes = b.js("Module.lumettaStorage.done")
        b.js("Module.lumettaFrames = []")
        b.tap("Camera-Button.png")
        b.wait_storage_written(writes, timeout=60)
        frames = b.js("Module.lumettaFrames")
        # The camera's tap, then the frame that renders the picture (the
        # popup is built in the frame after the tap).
        taking = frames[:4]
        rest = frames[4:] or [0.0]
        work = sorted(work) or [0.0]
        repaints = sorted(repaints) or [0.0]
        return (max(taking), ordinary[len(ordinary) // 2], max(rest), repaints[len(repaints) // 2],
                work[int(0.99 * (len(work) - 1))])
    finally:
        b.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", default=os.path.join(os.path.dirname(__file__), "..", "build", "web"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--menu-seconds", type=float, default=3.0, help="menu frames recorded per round")
    args = parser.parse_args()
    served, before, firsts, captures, after, menu_repaint, menu_work = [], [], {}, {}, {}, [], []
    ordinary, extra = {}, {}
    per_file = {}
    with webtest.serve(args.web) as server:
        for _ in range(args.rounds):
            total, per_file = whole_game(server)
            served.append(total)
            for network in NETWORKS:
                ms, got = first_frame(server.url, network)
                firsts.setdefault(network, []).append(ms)
                if network == "1.6 Mbps / 150 ms":
                    before.append(got)
            for label, (w, h, r) in (("1", (768, 1024, 1.0)), ("3", (390, 844, 3.0))):
                take, median, late, repaint, work = capture(server.url, w, h, r, args.menu_seconds)
                captures.setdefault(label, []).append(take)
                ordinary.setdefault(label, []).append(median)
                extra.setdefault(label, []).append(take - median)
                after.setdefault(label, []).append(late)
                if label == "1":
                    menu_repaint.append(repaint)
                    menu_work.append(work)
    print("web build, headless Chromium (SwiftShader WebGL), %d rounds: min / median / max" % args.rounds)
    print("  bytes as served (whole game)        %s   (goal <= 4000000)" % spread(served, "%d"))
    print("  first batch (code, loading, menu)   %d   (goal <= 1000000)" % first_batch(args.web))
    print("  bytes before the first frame        %s" % spread(before, "%d"))
    for network, values in firsts.items():
        goal = 5000 if network.startswith("1.6") else 1000
        print("  first frame, %-19s    %s ms   (goal <= %d)" % (network, spread(values), goal))
    for label in ("1", "3"):
        print("  capture frame at DPR %s             %s ms   (goal <= 50)" % (label, spread(captures[label])))
        print("  photo view frame p50, DPR %s        %s ms" % (label, spread(ordinary[label])))
        print("  capture over that p50, DPR %s       %s ms" % (label, spread(extra[label])))
        print("  longest frame after it, DPR %s      %s ms" % (label, spread(after[label])))
    print("  menu: repaint interval median       %s ms" % spread(menu_repaint))
    print("  menu: game frame callback p99       %s ms" % spread(menu_work))
    print("  as served, by file (last round):")
    for name, size in sorted(per_file.items()):
        print("    %-40s %9d bytes" % (name, size))


if __name__ == "__main__":
    main()
