"""The browser build's figures in headless Chromium (after scripts/web.sh):

    python3 bench/web_bench.py [--web build/web [--web OTHER]] [--rounds 5]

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
  longest frame after them while the picture is read back and encoded; and
  the time between repaints there (what the player sees: it also holds the
  GPU's, here SwiftShader's, drawing), on the photo view and at the capture;
- steady frames on the main menu: the time between repaints and the time the
  game spent in its frame callback;
- the page's CPU while nothing is touched, on the main menu, the activity hub
  and the photo view (--idle seconds on each, 10 by default): the CPU time of
  the whole browser (every process of it: the page, its GPU process drawing
  WebGL in software, the browser itself) over that time, as a share of one
  core.

Rounds give min / median / max; the machine is shared, so compare runs side by side."""

import argparse
import contextlib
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


IDLE_SCREENS = ("main menu", "activity hub", "photo view")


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
  const tick = () => { const t = performance.now(); if (last !== null) benchRepaints.push(t - last); last = t; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
})()"""


def capture(url, width, height, ratio, menu_seconds):
    """(capture frame ms, median frame on the photo view before it, longest
    frame after it, menu repaint p50, menu callback p99, photo view repaint
    p50, longest repaint interval from the tap to the saved picture)."""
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
        b.js("Module.lumettaFrames = []; window.benchRepaints = []")
        time.sleep(2.0)
        ordinary, shown = b.js("[Module.lumettaFrames, window.benchRepaints]")
        ordinary, shown = sorted(ordinary) or [0.0], sorted(shown) or [0.0]
        writes = b.js("Module.lumettaStorage.done")
        b.js("Module.lumettaFrames = []; window.benchRepaints = []")
        b.tap("Camera-Button.png")
        b.wait_storage_written(writes, timeout=60)
        frames, shown_then = b.js("[Module.lumettaFrames, window.benchRepaints]")
        # The camera's tap, then the frame that renders the picture (the
        # popup is built in the frame after the tap).
        taking = frames[:4]
        rest = frames[4:] or [0.0]
        work = sorted(work) or [0.0]
        repaints = sorted(repaints) or [0.0]
        return (max(taking), ordinary[len(ordinary) // 2], max(rest), repaints[len(repaints) // 2],
                work[int(0.99 * (len(work) - 1))], shown[len(shown) // 2], max(shown_then or [0.0]))
    finally:
        b.close()


def process_tree_cpu(root):
    """CPU seconds (user + system) of `root` and every process under it."""
    tick = os.sysconf("SC_CLK_TCK")
    stats = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        stats[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]))  # ppid, utime + stime
    tree, grew = {root}, True
    while grew:
        grew = False
        for pid, (ppid, _) in stats.items():
            if ppid in tree and pid not in tree:
                tree.add(pid)
                grew = True
    return sum(stats[p][1] for p in tree if p in stats) / tick


def idle_cpu(b, seconds):
    """The share of a core the browser used over `seconds` of nothing touched."""
    start, wall = process_tree_cpu(b.proc.pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (process_tree_cpu(b.proc.pid) - start) / (time.monotonic() - wall)


def idle_round(url, seconds):
    b = webtest.Browser()
    try:
        b.open(url + "?lang=en&seed=1")
        b.wait_for("Module._lumetta_web_time() > 11.5", timeout=60, what="the menu")
        menu = idle_cpu(b, seconds)
        b.tap("Play-Button.png")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'level_screen'", what="the hub")
        time.sleep(1.5)  # the hub's entrance
        hub = idle_cpu(b, seconds)
        b.tap("Level-5.png")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'photo_view_playarea'",
                   what="the photo view")
        time.sleep(1.5)
        photo = idle_cpu(b, seconds)
        return menu, hub, photo
    finally:
        b.close()


def measure(server, menu_seconds, idle_seconds, fig):
    """One round of every figure for the build `server` serves, into `fig`."""
    add = lambda key, value: fig.setdefault(key, []).append(value)  # noqa: E731
    total, fig["per file"] = whole_game(server)
    add("served", total)
    for network in NETWORKS:
        ms, got = first_frame(server.url, network)
        add("first " + network, ms)
        if network == "1.6 Mbps / 150 ms":
            add("before", got)
    for label, (w, h, r) in (("1", (768, 1024, 1.0)), ("3", (390, 844, 3.0))):
        take, median, late, repaint, work, shown, shown_then = capture(server.url, w, h, r, menu_seconds)
        add("capture " + label, take)
        add("ordinary " + label, median)
        add("extra " + label, take - median)
        add("repaint photo " + label, shown)
        add("repaint capture " + label, shown_then)
        add("after " + label, late)
        if label == "1":
            add("menu repaint", repaint)
            add("menu work", work)
    if idle_seconds > 0:
        for name, cpu in zip(IDLE_SCREENS, idle_round(server.url, idle_seconds)):
            add("idle " + name, cpu)


def report(folder, rounds, fig):
    print("%s: headless Chromium (SwiftShader WebGL), %d rounds: min / median / max" % (folder, rounds))
    print("  bytes as served (whole game)        %s   (goal <= 4000000)" % spread(fig["served"], "%d"))
    print("  first batch (code, loading, menu)   %d   (goal <= 1000000)" % first_batch(folder))
    print("  bytes before the first frame        %s" % spread(fig["before"], "%d"))
    for network in NETWORKS:
        goal = 5000 if network.startswith("1.6") else 1000
        print("  first frame, %-19s    %s ms   (goal <= %d)" % (network, spread(fig["first " + network]), goal))
    for label in ("1", "3"):
        print("  capture frame at DPR %s             %s ms   (goal <= 50)" % (label, spread(fig["capture " + label])))
        print("  photo view frame p50, DPR %s        %s ms" % (label, spread(fig["ordinary " + label])))
        print("  capture over that p50, DPR %s       %s ms" % (label, spread(fig["extra " + label])))
        print("  photo view repaint p50, DPR %s      %s ms" % (label, spread(fig["repaint photo " + label])))
        print("  longest repaint at capture, DPR %s  %s ms" % (label, spread(fig["repaint capture " + label])))
        print("  longest frame after it, DPR %s      %s ms" % (label, spread(fig["after " + label])))
    print("  menu: repaint interval median       %s ms" % spread(fig["menu repaint"]))
    print("  menu: game frame callback p99       %s ms" % spread(fig["menu work"]))
    for name in IDLE_SCREENS:
        if fig.get("idle " + name):
            print("  %-12s left alone: CPU %s %% of a core (the whole browser)"
                  % (name, spread(fig["idle " + name])))
    print("  as served, by file (last round):")
    for name, size in sorted(fig["per file"].items()):
        print("    %-40s %9d bytes" % (name, size))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", action="append",
                        help="a served folder (default build/web); given more than once, the builds "
                             "take turns within each round, for a side-by-side comparison")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--menu-seconds", type=float, default=3.0, help="menu frames recorded per round")
    parser.add_argument("--idle", type=float, default=10.0,
                        help="seconds each screen is left alone for its CPU (0: skip)")
    args = parser.parse_args()
    folders = args.web or [os.path.join(os.path.dirname(__file__), "..", "build", "web")]
    figures = [{} for _ in folders]
    with contextlib.ExitStack() as stack:
        servers = [stack.enter_context(webtest.serve(f)) for f in folders]
        for _ in range(args.rounds):
            for server, fig in zip(servers, figures):
                measure(server, args.menu_seconds, args.idle, fig)
    for folder, fig in zip(folders, figures):
        report(folder, args.rounds, fig)


if __name__ == "__main__":
    main()
