#!/usr/bin/env bash
# Plays the makeover script headless and puts the game's own frames of every
# step side by side in a few large PNGs with labels, to see a change to the art
# whole: a frame before every commented step of the script, at every "# @shot"
# mark, halfway through and at the end of every care stage, 0.45 s into every
# hub tile's burst and 0.3 s after every choice in the styling screens and the
# photo view (their compliments and bursts); the saved photo last.
#
# Usage: scripts/review-sheet.sh GAME ART_GEN PACK OUT_DIR [SCRIPT]
# (the build target lumetta_review_sheet runs it into build/<tree>/review/).
set -euo pipefail
game="$1" artgen="$2" pack="$3" out="$4"
script="${5:-$(cd "$(dirname "$0")" && pwd)/makeover.script}"

rm -rf "$out"
mkdir -p "$out/frames" "$out/data"

# The shots script and the frames' labels (frames/frames.txt: file|screen|step).
awk -v list="$out/frames/frames.txt" '
function friendly(s) {
    if (s == "spa_screen_playarea") return "face spa"
    if (s == "Hair_Spa_Screen_Playarea") return "hair spa"
    if (s == "Nail_Spa_Playarea") return "nail spa"
    return s
}
function shot(screen, step,    f) {
    f = sprintf("%03d.png", ++n)
    print "shot " f
    print f "|" screen "|" step > list
    since = 0
}
# first pass: the moves of every care stage
NR == FNR {
    if (FNR == 1) section = 0
    if ($0 ~ /^# [^@][^:]*: /) {
        ++section
        if ($0 ~ /^# [^:]* stage [0-9]+: /) moves[section] = 0
    } else if ($1 == "move" && section in moves) ++moves[section]
    else if ($1 == "tap") ++taps[section]
    next
}
FNR == 1 { section = 0 }
/^# @shot / { mark = $3; gsub(/-/, " ", mark); shot(mark, "the script\047s mark"); print; next }
/^# [^@][^:]*: / {
    head = substr($0, 3)
    at = index(head, ": ")
    name = substr(head, 1, at - 1)
    what = substr(head, at + 2)
    ++section
    stage = 0
    if (match(name, / stage [0-9]+$/)) {
        stage = substr(name, RSTART + 7) + 0
        name = substr(name, 1, RSTART - 1)
    }
    if (name == "settings overlay") name = screen_name  # on the screen it sits on
    screen = friendly(name)
    if (stage > 0) {
        if (stage == 1) shot(screen, "at the start")
        else shot(screen, "stage " (stage - 1) " done: " last_what)
        last_what = what
        half = int(moves[section] / 2)
        seen = 0
    } else if (since > 0) {
        shot(screen, "before: " what)
    }
    if (name != "settings overlay") screen_name = name
    in_care = stage > 0
    in_hub = (name == "hub")
    choosing = (name == "makeup" || name == "wardrobe" || name == "photo view")
    seen_taps = 0
    tile = what
    sub(/,.*/, "", tile)
    print
    next
}
{
    if ($1 != "" && $1 !~ /^#/) ++since
    if (in_care && $1 == "move" && ++seen == half) { print; shot(screen, "stage " stage " under way: " last_what); next }
    if (burst_due && $1 == "wait" && $2 + 0 > 0.5) {
        print "wait 0.45"
        shot("hub", "0.45 s into the burst of " tile)
        printf "wait %.4f\n", $2 - 0.45
        burst_due = 0
        next
    }
    if (choice_due && $1 == "wait" && $2 + 0 > 0.5) {
        print "wait 0.3"
        shot(screen, "0.3 s after: " tile)
        printf "wait %.4f\n", $2 - 0.3
        choice_due = 0
        next
    }
    burst_due = (in_hub && $1 == "tap")
    choice_due = (choosing && $1 == "tap" && ++seen_taps == taps[section])
    print
}
END { shot(screen, "the end") }
' "$script" "$script" > "$out/shots.script"

SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --script "$out/shots.script" \
  --shots "$out/frames" --data-dir "$out/data" --assets "$pack" > "$out/log.txt" 2>&1
if [ -f "$out/data/Image_Save.png" ]; then
  cp "$out/data/Image_Save.png" "$out/frames/Image_Save.png"
  echo "Image_Save.png|photo view|the saved Image_Save.png" >> "$out/frames/frames.txt"
fi
"$artgen" --review-sheet "$out/frames/frames.txt" "$out/review"
