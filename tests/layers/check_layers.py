#!/usr/bin/env python3
"""The game's folders use only the layers below them.

    engine/            includes nothing of the game
    app/               the engine (the layer every screen stands on)
    scenes/            the engine and app/
    start/             the engine, app/ and the scenes (it starts them)
    platform/shell/    what every platform shares: anything above, no platform
    platform/X/        anything above and the shell, never another platform

Each project include ("folder/...") of each source file is checked against
the folder it lives in; the engine's own text must not name the game either.
The engine's internals (engine/detail/) are the engine's alone: nothing
outside engine/ includes them, tests and benchmarks included.
Usage: check_layers.py SOURCE_DIR [GAME_NAME...]
"""
import pathlib
import re
import sys

ALLOWED = {
    "engine": {"engine"},
    "app": {"engine", "app"},
    "scenes": {"engine", "app", "scenes"},
    "start": {"engine", "app", "scenes", "start"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.MULTILINE)
PLATFORM_INCLUDE = re.compile(r'^\s*#\s*include\s+"platform/([^"/]+)/', re.MULTILINE)
INTERNAL = re.compile(r'^\s*#\s*include\s+"engine/detail/', re.MULTILINE)
SOURCES = (".h", ".cpp")


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    names = [n.lower() for n in sys.argv[2:]]
    faults = []
    for layer, allowed in ALLOWED.items():
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            rel = path.relative_to(root)
            for m in INCLUDE.finditer(text):
                top = m.group(1)
                if top not in allowed:
                    line = text.count("\n", 0, m.start()) + 1
                    faults.append(f"{rel}:{line}: includes {top}/, which {layer}/ may not use")
            if layer == "engine":
                lower = text.lower()
                for name in names:
                    if name in lower:
                        line = lower[: lower.index(name)].count("\n") + 1
                        faults.append(f"{rel}:{line}: the engine names the game ('{name}')")
    # Each platform stands on the shell alone: it includes platform/shell/
    # and its own folder, never another platform's.
    platforms = root / "platform"
    for folder in sorted(p for p in platforms.iterdir() if p.is_dir()):
        own = folder.name
        allowed = {own} if own == "shell" else {own, "shell"}
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCES:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            rel = path.relative_to(root)
            for m in PLATFORM_INCLUDE.finditer(text):
                if m.group(1) not in allowed:
                    line = text.count("\n", 0, m.start()) + 1
                    faults.append(f"{rel}:{line}: includes platform/{m.group(1)}/, "
                                  f"which platform/{own}/ may not use")
        cmake = folder / "CMakeLists.txt"
        if cmake.exists():
            text = cmake.read_text(encoding="utf-8", errors="replace")
            for m in re.finditer(r"platform/([A-Za-z0-9_]+)/", text):
                if m.group(1) not in allowed:
                    line = text.count("\n", 0, m.start()) + 1
                    faults.append(f"{cmake.relative_to(root)}:{line}: builds from platform/"
                                  f"{m.group(1)}/, which platform/{own}/ may not use")
    outside = ("app", "scenes", "start", "platform", "art", "tests", "bench", "fuzz")
    for path in sorted(p for top in outside for p in (root / top).rglob("*")):
        rel = path.relative_to(root)
        if path.suffix not in SOURCES:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in INTERNAL.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            faults.append(f"{rel}:{line}: includes the engine's internals (engine/detail/)")
    for f in faults:
        print(f)
    if not faults:
        print("layers: every include points down")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
