"""The browser build's figures in headless Chromium (after scripts/web.sh):

    python3 bench/web_bench.py [--web build/web] [--rounds 5] [--seconds 5]

- page load to the first frame: from the start of the navigation to the game's
  first presented frame (performance.now() there), a fresh browser profile each
  round, nothing cached;
- steady frames on the main menu and, separately, while the photo view saves
  its picture: the time between repaints (requestAnimationFrame, what the
  player sees) and the time the game spent in its frame callback;
- everything the page downloads (the four files, as the browser counted them);
- the game's memory (the wasm heap) once the photo is saved;
- the page's CPU while nothing is touched, on the main menu, the activity hub
  and the photo view (--idle seconds on each, 10 by default): the CPU time of
  the whole browser (every process of it: the page, its GPU process drawing
  WebGL in software, the browser itself) over that time, as a share of one
  core.

Rounds give min / median / max; the machine is shared, so compare runs side by side."""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webtest  # noqa: E402


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def spread(values):
    return "%.1f / %.1f / %.1f" % (min(values), statistics.median(values), max(values))


RECORD = """(() => {
  Module.lumettaFrames = [];
  window.benchRepaints = [];
  let last = null;
  const tick = (t) => { if (last !== null) benchRepaints.push(t - last); last = t; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
})()"""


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
        b.wait_for("Module._lumetta_web_time() > 11.5", timeout=40, what="the menu")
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


def collect(b):
    return b.js("[window.benchRepaints, Module.lumettaFrames]")


def one_round(url, seconds):
    b = webtest.Browser()
    try:
        b.open(url + "?lang=en&seed=1")
        first = b.js("Module.lumettaFirstFrame")
        sizes = b.js("performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
                     ".map(e => [e.name.split('/').pop() || 'index.html', e.encodedBodySize])")
        b.wait_for("Module._lumetta_web_time() > 11.5", timeout=40, what="the menu")
        b.js(RECORD)
        time.sleep(seconds)
        menu = collect(b)
        # The photo view's camera: the picture is encoded a slice a frame.
        b.tap("Play-Button.png")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'level_screen'", what="the hub")
        time.sleep(0.5)  # the hub's opening
        b.tap("Level-5.png")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'photo_view_playarea'",
                   what="the photo view")
        time.sleep(0.5)
        writes = b.js("Module.lumettaStorage.done")
        b.js(RECORD)
        b.tap("Camera-Button.png")
        b.wait_storage_written(writes)
        time.sleep(0.5)
        save = collect(b)
        memory = b.js("Module.HEAP8 ? Module.HEAP8.length : 0") / (1 << 20)
        return first, dict(sizes), menu, save, memory
    finally:
        b.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", default=os.path.join(os.path.dirname(__file__), "..", "build", "web"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=5.0, help="menu frames recorded per round")
    parser.add_argument("--idle", type=float, default=10.0,
                        help="seconds each screen is left alone for its CPU (0: skip)")
    args = parser.parse_args()
    idle = []
    memories, encode_work = [], []
    firsts, menu_p99, menu_late, menu_work, save_max, save_work, rounds = [], [], [], [], [], [], []
    with webtest.serve(args.web) as url:
        for _ in range(args.rounds):
            first, sizes, menu, save, memory = one_round(url, args.seconds)
            memories.append(memory)
            firsts.append(first)
            menu_p99.append(pct(menu[0], 99))
            menu_late.append(100.0 * sum(1 for t in menu[0] if t > 25.0) / max(1, len(menu[0])))
            menu_work.append(pct(menu[1], 99))
            save_max.append(max(save[0]))
            save_work.append(max(save[1]))
            capture = save[1].index(max(save[1]))  # the frame that takes the picture
            encode_work.append(max(save[1][capture + 1:] or [0.0]))
            rounds.append(sizes)
            if args.idle > 0:
                idle.append(idle_round(url, args.idle))
    sizes = rounds[-1]
    print("web build, headless Chromium (SwiftShader WebGL), %d rounds: min / median / max" % args.rounds)
    print("  page load to first frame        %s ms   (goal <= 1500)" % spread(firsts))
    print("  menu: repaint interval p99      %s ms   (goal <= 16.7)" % spread(menu_p99))
    print("  menu: repaints later than 25 ms %s %%" % spread(menu_late))
    print("  menu: game frame callback p99   %s ms" % spread(menu_work))
    print("  photo save: longest repaint     %s ms   (goal: no frame held > 50)" % spread(save_max))
    print("  photo save: capture frame       %s ms   (callback)" % spread(save_work))
    print("  photo save: longest after it    %s ms   (callback, while the PNG is encoded)" % spread(encode_work))
    print("  wasm memory after the photo     %s MiB" % spread(memories))
    total = sum(sizes.values())
    for name, size in sorted(sizes.items()):
        print("  %-28s %9d bytes" % (name, size))
    print("  downloaded in all               %9d bytes   (goal <= 8000000)" % total)
    for i, name in enumerate(("main menu", "activity hub", "photo view")):
        if idle:
            print("  %-12s left alone: CPU %s %% of a core (the whole browser)"
                  % (name, spread([r[i] for r in idle])))


if __name__ == "__main__":
    main()
