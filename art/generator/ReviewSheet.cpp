// The review sheets: the game's own frames of a whole makeover (taken by
// scripts/review-sheet.sh at the makeover script's steps) side by side with
// their labels, a few large PNGs that show a change to the art whole.

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Gen.h"
#include "Output.h"

namespace artgen {
namespace {

// One entry of the list: the picture's path, taken relative to the list's own folder, and the two
// captions drawn under it, the screen in bold and the step below it.
struct Frame {
    std::string file, screen, step;
};

// Splits a line at its first two bars, so a further bar stays in the step's text. A line with
// fewer than two bars is passed over without a word, and a list that cannot be opened gives an
// empty vector, which the caller reports as no frames.
std::vector<Frame> read_list(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto a = line.find('|');
        const auto b = a == std::string::npos ? a : line.find('|', a + 1);
        if (b == std::string::npos) continue;
        frames.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return frames;
}

}  // namespace

// Lays the frames out in list order and keeps going after a failure, so one bad picture costs its
// own cell and not the run; the result is false if a frame could not be read or a sheet not
// written.
bool write_review_sheets(const std::string& list, const std::string& out_prefix) {
    const std::vector<Frame> frames = read_list(list);
    if (frames.empty()) {
        std::fprintf(stderr, "lumetta-art-gen: no frames listed in %s\n", list.c_str());
        return false;
    }
    // With "shots/list.txt" this keeps "shots/", slash included. With no slash, npos + 1 wraps to
    // 0, the folder is empty and the frames are looked up from the working directory.
    const std::string dir = list.substr(0, list.find_last_of('/') + 1);
    // Frames at 0.4 of the screen, six a line, five lines a sheet.
    constexpr int kCols = 6, kLines = 5, kPad = 14, kCaption = 46, kHead = 64;
    constexpr double kScale = 0.4;
    // The casts cut 307.2 and 409.6 down to cells of 307 by 409.
    constexpr int kW = static_cast<int>(768 * kScale), kH = static_cast<int>(1024 * kScale);
    const int per_sheet = kCols * kLines;
    // Rounds up: 31 frames give (31 + 29) / 30 = 2 sheets.
    const int sheets = static_cast<int>((frames.size() + per_sheet - 1) / per_sheet);
    bool ok = true;
    for (int s = 0; s < sheets; ++s) {
        const int first = s * per_sheet;
        const int count = std::min<int>(per_sheet, static_cast<int>(frames.size()) - first);
        // The last sheet is cut to the lines it needs: 8 frames take (8 + 5) / 6 = 2 lines.
        const int lines = (count + kCols - 1) / kCols;
        const int W = kPad + kCols * (kW + kPad), H = kHead + lines * (kH + kCaption + kPad) + kPad;
        char head[160];
        std::snprintf(head, sizeof head,
                      "Lumetta Glow-Up, the whole makeover: frames %d to %d of %zu", first + 1,
                      first + count, frames.size());
        TextStyle title;
        Sheet sheet = start_sheet(W, H, {0.96, 0.94, 0.97}, head, kHead / 2.0, title);
        cairo_t* cr = sheet.cr;
        for (int k = 0; k < count; ++k) {
            const Frame& f = frames[static_cast<std::size_t>(first + k)];
            const double x = kPad + (k % kCols) * (kW + kPad);
            const double y = kHead + (k / kCols) * (kH + kCaption + kPad);
            // A frame that cannot be read leaves a red cell, so the gap shows on the sheet and the
            // numbering of the others holds.
            if (!paint_fitted(cr, dir + f.file, x, y, kW, kH, 0)) {
                ok = false;
                std::fprintf(stderr, "lumetta-art-gen: cannot read the frame %s\n",
                             (dir + f.file).c_str());
                cairo_set_source_rgb(cr, 0.9, 0.1, 0.2);
                cairo_rectangle(cr, x, y, kW, kH);
                cairo_fill(cr);
            }
            // The half-unit offset centres the one-unit line on whole pixels just outside the
            // picture, so it covers none of the frame.
            cairo_rectangle(cr, x - 0.5, y - 0.5, kW + 1, kH + 1);
            set(cr, kOutline, 0.5);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            TextStyle screen;
            screen.font = "Noto Sans Bold";
            screen.size = 15;
            screen.fill = kOutline;
            screen.line_width = 0;
            screen.max_width = kW - 4;
            char number[16];
            // The number runs on from sheet to sheet: the second starts at 31.
            std::snprintf(number, sizeof number, "%d. ", first + k + 1);
            text(cr, number + f.screen, x + kW / 2.0, y + kH + 13, screen);
            TextStyle step = screen;
            step.font = "Noto Sans";
            step.size = 13;
            step.fill = hex(0x7a5a70);
            text(cr, f.step, x + kW / 2.0, y + kH + 33, step);
        }
        char path[1024];
        std::snprintf(path, sizeof path, "%s-%d.png", out_prefix.c_str(), s + 1);
        // Called on its own line, before the && below, so that an earlier failure cannot skip the
        // writing of this sheet.
        const bool written = finish_sheet(sheet, path);
        if (!written) std::fprintf(stderr, "lumetta-art-gen: cannot write %s\n", path);
        ok = ok && written;
        std::printf("review sheet %s: %d frames\n", path, count);
    }
    return ok;
}

}  // namespace artgen
