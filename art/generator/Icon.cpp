// The game's icon: the girl's smiling face with a sparkle on a rounded pink
// tile, drawn afresh at each size so that the small ones stay crisp (details
// drop out below 32 pixels).

#include <algorithm>
#include <cmath>
#include <string>

#include "Gen.h"

namespace artgen {
namespace {

void draw_icon(Ctx& c) {
    cairo_t* cr = c.cr;
    const double s = std::min(c.w, c.h) / 2.0;  // half the side
    const bool small = c.w < 32;
    const bool tiny = c.w < 24;
    centre_space(c);
    cairo_scale(cr, s, s);      // the tile spans -1..1, y down
    const double px = 1.0 / s;  // one pixel in tile units
    const double line = std::max(px, small ? 1.2 * px : 0.045);

    // the tile
    const double inset = std::max(px * 0.5, 0.04);
    rounded_rect(cr, -1 + inset, -1 + inset, 2 - 2 * inset, 2 - 2 * inset, 0.36);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -1, 0, 1);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.62, 0.80);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.52, 0.95);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, kOutline);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);

    // hair behind the face, falling to the shoulders
    const Rgb hair = hex(0x8a4b2a);
    ellipse(cr, 0, 0.02, 0.70, 0.74);
    rounded_rect(cr, -0.70, 0.0, 1.40, 0.78, 0.22);
    set(cr, hair);
    cairo_fill(cr);

    // the face
    ellipse(cr, 0, 0.12, 0.50, 0.56);
    fill_stroke(cr, kSkin, kSkinLine, small ? px : 0.03);

    // fringe sweeping across the forehead
    cairo_move_to(cr, -0.56, -0.05);
    cairo_curve_to(cr, -0.55, -0.62, 0.35, -0.78, 0.60, -0.22);
    cairo_curve_to(cr, 0.30, -0.38, -0.10, -0.30, -0.56, -0.05);
    cairo_close_path(cr);
    set(cr, hair);
    cairo_fill(cr);

    // eyes
    const double eye_y = 0.12;
    for (double side : {-1.0, 1.0}) {
        ellipse(cr, side * 0.20, eye_y, tiny ? 0.08 : 0.075, tiny ? 0.10 : 0.11);
        set(cr, kOutline);
        cairo_fill(cr);
        if (!small) {
            ellipse(cr, side * 0.20 + 0.025, eye_y - 0.04, 0.028, 0.032);
            set(cr, kWhite);
            cairo_fill(cr);
        }
    }
    // cheeks
    if (!tiny) {
        for (double side : {-1.0, 1.0}) {
            ellipse(cr, side * 0.32, 0.32, 0.09, 0.055);
            set(cr, kHotPink, 0.35);
            cairo_fill(cr);
        }
    }
    // smile in lipstick
    cairo_move_to(cr, -0.16, 0.38);
    cairo_curve_to(cr, -0.08, 0.50, 0.08, 0.50, 0.16, 0.38);
    set(cr, hex(0xd81b60));
    cairo_set_line_width(cr, std::max(px * 1.2, 0.06));
    cairo_stroke(cr);

    // a sparkle in the top corner
    star_path(cr, 0.66, -0.64, tiny ? 0.26 : 0.22, tiny ? 0.09 : 0.07, 4);
    set(cr, kGold);
    cairo_fill_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, small ? px * 0.8 : 0.025);
    cairo_stroke(cr);
}

}  // namespace

void register_icon() {
    for (int size : {16, 32, 48, 64, 128, 256})
        add("Game_Icon-" + std::to_string(size) + ".png", draw_icon);
}

}  // namespace artgen
