#!/usr/bin/env python3
"""Changes the care and styling rules' numbers one step at a time and tells
which change no test notices.

    scripts/mutants.py [SOURCE_DIR] [LIST] [SUITES]

LIST (default tests/mutants/rule_numbers.txt) has one change a line,
"file|old text|new text" (\\n for a line break; old text found once). Each
change is applied, the suites (default care_tests,styling_tests) rebuilt in
build/default and run; the file is put back whatever happens. A change that
survives names a rule no test pins: add a test that fails with it.
"""
import subprocess, sys, os, pathlib
here = pathlib.Path(__file__).resolve().parent.parent
root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here
lst = sys.argv[2] if len(sys.argv) > 2 else str(root / "tests/mutants/rule_numbers.txt")
suites = sys.argv[3].split(",") if len(sys.argv) > 3 else ["care_tests", "styling_tests"]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
build = root / "build/default"
survived = []
for line in open(lst):
    sys.stdout.flush()
    line = line.rstrip("\n")
    if not line or line.startswith("#"): continue
    f, old, new = line.split("|")
    old = old.replace("\\n", "\n"); new = new.replace("\\n", "\n")
    p = root / f; text = p.read_text()
    if text.count(old) != 1:
        print(f"SKIP (found {text.count(old)}x): {f}: {old!r}"); continue
    p.write_text(text.replace(old, new))
    try:
        b = subprocess.run(["cmake", "--build", str(build), "-j", "8", "--target"] + suites, capture_output=True, text=True)
        if b.returncode != 0:
            print(f"BUILD FAIL: {f}: {old!r}"); continue
        killed = []
        for s in suites:
            exe = next(build.rglob(s))
            r = subprocess.run([str(exe)], capture_output=True, text=True, env=env, cwd=str(build))
            if r.returncode != 0:
                fails = [l.split("] ")[1] for l in r.stdout.splitlines() if l.startswith("[  FAILED  ]") and "," not in l and "listed" not in l]
                killed += fails
        if killed:
            print(f"killed ({len(killed)}): {f}: {old.strip()!r} -> {new.strip()!r}  e.g. {killed[0]}")
        else:
            print(f"SURVIVED: {f}: {old.strip()!r} -> {new.strip()!r}"); survived.append(line)
    finally:
        p.write_text(text)
print(f"\n{len(survived)} survived")
for s in survived: print("  ", s)
subprocess.run(["cmake", "--build", str(build), "-j", "8", "--target"] + suites, capture_output=True)
