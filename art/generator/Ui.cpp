// Buttons, panels, language art, hub tiles, titles and the popups' frames.

#include <cmath>

#include "Girl.h"

namespace artgen {
namespace {

// Works on the path already built and uses it up: the pen is 2 * lw wide and the fill covers its
// inner half. Passing line replaces the dark outline, as loading() does for its empty dots.
void of(cairo_t* cr, Rgb fill, double lw, Rgb line = kOutline) {
    set(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
}

// white glyph with an outline, drawn from a path already built
void glyph(cairo_t* cr, double lw) { of(cr, kWhite, lw); }

// ---- icons for round buttons (centred at 0,0, radius about 1 = r) ----------

void icon(cairo_t* cr, const std::string& what, double r) {
    double lw = r * 0.05;
    if (what == "gear") {
        int teeth = 8;
        cairo_new_sub_path(cr);
        // Sixteen arcs of 22.5 degrees alternate between radius 0.56 r for a tooth and 0.42 r for
        // a gap. cairo_arc links each one to the arc before it with a straight line, and those
        // links form the sides of the teeth.
        for (int k = 0; k < teeth * 2; ++k) {
            double a0 = k * M_PI / teeth, a1 = (k + 1) * M_PI / teeth;
            double rr = (k % 2) ? r * 0.42 : r * 0.56;
            cairo_arc(cr, 0, 0, rr, a0, a1);
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // The hub is traced against the direction of the teeth, so under the winding rule the two
        // cancel and it stays a hole.
        cairo_arc_negative(cr, 0, 0, r * 0.18, 2 * M_PI, 0);
        glyph(cr, lw);
    } else if (what == "star") {
        star_path(cr, 0, r * 0.04, r * 0.58, r * 0.26, 5);
        of(cr, kGold, lw);
    } else if (what == "menu") {
        for (int k = -1; k <= 1; ++k)
            rounded_rect(cr, -r * 0.45, k * r * 0.28 - r * 0.07, r * 0.9, r * 0.14, r * 0.07);
        glyph(cr, lw);
    } else if (what == "sound" || what == "mute") {
        // Sound and mute share this loudspeaker and differ in what stands to its right: two arcs
        // at radius 0.38 r and 0.56 r, or a red cross.
        cairo_move_to(cr, -r * 0.5, -r * 0.18);
        cairo_line_to(cr, -r * 0.25, -r * 0.18);
        cairo_line_to(cr, r * 0.05, -r * 0.45);
        cairo_line_to(cr, r * 0.05, r * 0.45);
        cairo_line_to(cr, -r * 0.25, r * 0.18);
        cairo_line_to(cr, -r * 0.5, r * 0.18);
        cairo_close_path(cr);
        glyph(cr, lw);
        if (what == "sound") {
            for (int k = 1; k <= 2; ++k) {
                cairo_arc(cr, r * 0.05, 0, r * (0.2 + 0.18 * k), -0.8, 0.8);
                set(cr, kOutline);
                cairo_set_line_width(cr, r * 0.16);
                cairo_stroke_preserve(cr);
                set(cr, kWhite);
                cairo_set_line_width(cr, r * 0.08);
                cairo_stroke(cr);
            }
        } else {
            cairo_move_to(cr, r * 0.2, -r * 0.22);
            cairo_line_to(cr, r * 0.6, r * 0.22);
            cairo_move_to(cr, r * 0.6, -r * 0.22);
            cairo_line_to(cr, r * 0.2, r * 0.22);
            set(cr, kOutline);
            cairo_set_line_width(cr, r * 0.2);
            cairo_stroke_preserve(cr);
            set(cr, hex(0xff4060));
            cairo_set_line_width(cr, r * 0.11);
            cairo_stroke(cr);
        }
    } else if (what == "share") {
        // The points are listed from the upper right over the left to the lower right, so one bent
        // line joins all three. The dots are drawn after the line and cover its ends and its bend.
        double pts[3][2] = {{r * 0.32, -r * 0.36}, {-r * 0.34, 0}, {r * 0.32, r * 0.36}};
        cairo_move_to(cr, pts[0][0], pts[0][1]);
        cairo_line_to(cr, pts[1][0], pts[1][1]);
        cairo_line_to(cr, pts[2][0], pts[2][1]);
        set(cr, kOutline);
        cairo_set_line_width(cr, r * 0.2);
        cairo_stroke_preserve(cr);
        set(cr, kWhite);
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        for (auto& p : pts) {
            cairo_arc(cr, p[0], p[1], r * 0.17, 0, 2 * M_PI);
            glyph(cr, lw);
        }
    } else if (what == "more") {
        // Squares of 0.38 r at a step of 0.46 r leave a gap of 0.08 r and span from -0.42 r to
        // 0.42 r, which centres the block on the origin.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                rounded_rect(cr, -r * 0.42 + i * r * 0.46, -r * 0.42 + j * r * 0.46, r * 0.38,
                             r * 0.38, r * 0.1);
        glyph(cr, lw);
    } else if (what == "home") {
        // One closed outline goes round the roof and walls and in and out of the doorway, the
        // notch between -0.1 r and 0.1 r, so the button's colour shows through the door.
        cairo_move_to(cr, 0, -r * 0.52);
        cairo_line_to(cr, r * 0.55, -r * 0.04);
        cairo_line_to(cr, r * 0.38, -r * 0.04);
        cairo_line_to(cr, r * 0.38, r * 0.45);
        cairo_line_to(cr, r * 0.1, r * 0.45);
        cairo_line_to(cr, r * 0.1, r * 0.15);
        cairo_line_to(cr, -r * 0.1, r * 0.15);
        cairo_line_to(cr, -r * 0.1, r * 0.45);
        cairo_line_to(cr, -r * 0.38, r * 0.45);
        cairo_line_to(cr, -r * 0.38, -r * 0.04);
        cairo_line_to(cr, -r * 0.55, -r * 0.04);
        cairo_close_path(cr);
        glyph(cr, lw);
    } else if (what == "close") {
        // Both diagonals go into one path before stroking. Stroked one by one, the dark edge of
        // the second would cut across the white of the first.
        for (int k = 0; k < 2; ++k) {
            cairo_move_to(cr, -r * 0.32, (k ? 1 : -1) * r * 0.32);
            cairo_line_to(cr, r * 0.32, (k ? -1 : 1) * r * 0.32);
        }
        set(cr, kOutline);
        cairo_set_line_width(cr, r * 0.3);
        cairo_stroke_preserve(cr);
        set(cr, kWhite);
        cairo_set_line_width(cr, r * 0.18);
        cairo_stroke(cr);
    } else if (what == "play") {
        // Running from -0.24 r to 0.46 r puts the triangle's centre of mass, a third of the way in
        // from its flat side, almost on the origin, at about -0.007 r. Centred by its width it
        // would look shifted to the left.
        cairo_move_to(cr, -r * 0.24, -r * 0.42);
        cairo_line_to(cr, r * 0.46, 0);
        cairo_line_to(cr, -r * 0.24, r * 0.42);
        cairo_close_path(cr);
        glyph(cr, lw * 1.2);
    } else if (what == "video") {
        rounded_rect(cr, -r * 0.5, -r * 0.2, r * 0.8, r * 0.58, r * 0.08);
        glyph(cr, lw);
        cairo_move_to(cr, r * 0.3, r * 0.09);
        cairo_line_to(cr, r * 0.56, -r * 0.12);
        cairo_line_to(cr, r * 0.56, r * 0.32);
        cairo_close_path(cr);
        glyph(cr, lw);
        cairo_move_to(cr, -r * 0.24, -r * 0.06);
        cairo_line_to(cr, r * 0.08, r * 0.09);
        cairo_line_to(cr, -r * 0.24, r * 0.24);
        cairo_close_path(cr);
        set(cr, kHotPink);
        cairo_fill(cr);
        // clapper stripes on top
        cairo_save(cr);
        // The clapper turns about its left end, near the body's upper left corner. With y running
        // down a negative angle lifts the free end, here by about 0.17 r.
        cairo_translate(cr, -r * 0.5, -r * 0.26);
        cairo_rotate(cr, -0.22);
        rounded_rect(cr, 0, -r * 0.16, r * 0.8, r * 0.16, r * 0.04);
        glyph(cr, lw);
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, r * (0.08 + 0.2 * k), -r * 0.16);
            cairo_line_to(cr, r * (0.16 + 0.2 * k), 0);
        }
        set(cr, kOutline);
        cairo_set_line_width(cr, r * 0.06);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (what == "globe") {
        cairo_arc(cr, 0, 0, r * 0.5, 0, 2 * M_PI);
        of(cr, hex(0x8ccfff), lw);
        ellipse(cr, 0, 0, r * 0.22, r * 0.5);
        cairo_move_to(cr, -r * 0.5, 0);
        cairo_line_to(cr, r * 0.5, 0);
        // The lines at 0.25 r above and below the middle reach 0.43 r to either side, which is
        // where they meet the circle of radius 0.5 r: the root of 0.25 - 0.0625 is about 0.433.
        cairo_move_to(cr, -r * 0.43, -r * 0.25);
        cairo_line_to(cr, r * 0.43, -r * 0.25);
        cairo_move_to(cr, -r * 0.43, r * 0.25);
        cairo_line_to(cr, r * 0.43, r * 0.25);
        set(cr, kOutline);
        cairo_set_line_width(cr, lw * 1.2);
        cairo_stroke(cr);
        // little speech bubbles
        ellipse(cr, r * 0.42, -r * 0.45, r * 0.22, r * 0.15);
        of(cr, kWhite, lw * 0.8);
        ellipse(cr, -r * 0.45, r * 0.42, r * 0.2, r * 0.14);
        of(cr, kGold, lw * 0.8);
    } else if (what == "camera") {
        // The body has to come first: the viewfinder overlaps its top edge, and the lens rings and
        // the flash dot lie on it.
        rounded_rect(cr, -r * 0.55, -r * 0.28, r * 1.1, r * 0.72, r * 0.14);
        glyph(cr, lw);
        rounded_rect(cr, -r * 0.2, -r * 0.4, r * 0.4, r * 0.16, r * 0.05);
        glyph(cr, lw);
        cairo_arc(cr, 0, r * 0.08, r * 0.24, 0, 2 * M_PI);
        of(cr, hex(0x5a6b8c), lw);
        cairo_arc(cr, 0, r * 0.08, r * 0.12, 0, 2 * M_PI);
        set(cr, hex(0x9fd0ff));
        cairo_fill(cr);
        cairo_arc(cr, r * 0.38, -r * 0.14, r * 0.06, 0, 2 * M_PI);
        set(cr, kHotPink);
        cairo_fill(cr);
    } else if (what == "picture") {
        rounded_rect(cr, -r * 0.5, -r * 0.38, r * 1.0, r * 0.76, r * 0.1);
        glyph(cr, lw);
        cairo_move_to(cr, -r * 0.42, r * 0.3);
        cairo_line_to(cr, -r * 0.12, -r * 0.05);
        cairo_line_to(cr, r * 0.08, r * 0.15);
        cairo_line_to(cr, r * 0.22, 0);
        cairo_line_to(cr, r * 0.42, r * 0.3);
        cairo_close_path(cr);
        set(cr, hex(0x6fcf97));
        cairo_fill(cr);
        cairo_arc(cr, r * 0.22, -r * 0.18, r * 0.08, 0, 2 * M_PI);
        set(cr, kGold);
        cairo_fill(cr);
        // swap arrows
        for (int k = 0; k < 2; ++k) {
            // The second arrow is the first one turned by half a circle. The arc at 0.66 r passes
            // just outside the card's corners, which lie about 0.63 r out, and the arrowhead is
            // set at the arc's end angle, -1.4.
            cairo_save(cr);
            cairo_rotate(cr, k * M_PI);
            cairo_arc(cr, 0, 0, r * 0.66, -2.6, -1.4);
            set(cr, kOutline);
            cairo_set_line_width(cr, r * 0.14);
            cairo_stroke(cr);
            cairo_move_to(cr, r * 0.66 * std::cos(-1.4) + r * 0.1,
                          r * 0.66 * std::sin(-1.4) - r * 0.02);
            cairo_rel_line_to(cr, -r * 0.2, -r * 0.1);
            cairo_rel_line_to(cr, r * 0.02, r * 0.22);
            cairo_close_path(cr);
            set(cr, kOutline);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else if (what == "bubble") {
        ellipse(cr, 0, -r * 0.05, r * 0.5, r * 0.36);
        cairo_move_to(cr, -r * 0.25, r * 0.22);
        cairo_line_to(cr, -r * 0.35, r * 0.5);
        cairo_line_to(cr, -r * 0.02, r * 0.28);
        glyph(cr, lw);
        for (int k = -1; k <= 1; ++k) {
            cairo_arc(cr, k * r * 0.2, -r * 0.05, r * 0.06, 0, 2 * M_PI);
            set(cr, hex(0x3fa9f5));
            cairo_fill(cr);
        }
    }
}

// The radius is half the shorter side less 3, which keeps a margin round the disc. The disc sits 1
// above the centre while the icon takes the true centre, and the translation is undone afterwards.
void round_icon_button(Ctx& c, Rgb base, const std::string& what) {
    double r = std::min(c.w, c.h) / 2.0 - 3;
    round_button(c.cr, c.w / 2.0, c.h / 2.0 - 1, r, base);
    cairo_save(c.cr);
    cairo_translate(c.cr, c.w / 2.0, c.h / 2.0);
    icon(c.cr, what, r);
    cairo_restore(c.cr);
}

/// A paging button filling its canvas (the canvas is its hit box): a glossy
/// pink capsule, long across the way it pages, with a fat white chevron
/// pointing `dir`: 0 right, 1 left, 2 down, 3 up on the screen.
void arrow(Ctx& c, int dir) {
    cairo_t* cr = c.cr;
    const double m = 5;  // room for the outline and the shadow
    // The height gives up 2 more than the width for the shadow, which lies 4 below the body and so
    // ends 3 above the canvas's bottom edge.
    const double w = c.w - 2 * m, h = c.h - 2 * m - 2;
    const double r = std::min(w, h) / 2;
    // shadow
    rounded_rect(cr, m, m + 4, w, h, r);
    set(cr, kOutline, 0.28);
    cairo_fill(cr);
    // body
    rounded_rect(cr, m, m, w, h, r);
    fill_vgrad(cr, m, m + h, hex(0xffa6d0), hex(0xe8468a));
    set(cr, kWhite);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    rounded_rect(cr, m - 2.5, m - 2.5, w + 5, h + 5, r + 2.5);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // gloss on the upper half
    cairo_save(cr);
    // The clip starts at the height of the ellipse's centre, so the upper half of the gloss is cut
    // off and a flat-topped highlight remains. The restore lifts the clip before the chevron is
    // drawn.
    rounded_rect(cr, m + 4, m + 4, w - 8, h * 0.42, r * 0.8);
    cairo_clip(cr);
    ellipse(cr, c.w / 2.0, m + 4, w * 0.46, h * 0.3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
    // the chevron, drawn pointing right and turned
    const double turn[4] = {0, M_PI, M_PI / 2, -M_PI / 2};  // the canvas runs y down
    // along is half the button's size in the paging direction and across is half the other side,
    // so wide and tall buttons share one chevron. A 60 by 120 canvas paging down has a body of 50
    // by 108: along is 54, across 25, the arm 13, the depth 10.4 and the stroke 8.5.
    const double along = (dir >= 2 ? h : w) / 2, across = (dir >= 2 ? w : h) / 2;
    const double arm = std::min(across * 0.52, along * 1.1),
                 depth = std::min(along * 0.5, arm * 0.8);
    cairo_save(cr);
    cairo_translate(cr, c.w / 2.0, m + h / 2.0);
    // dir is used as an index and has to be 0 to 3. With y running down a positive angle turns
    // clockwise, so pi / 2 takes the right-pointing chevron to down.
    cairo_rotate(cr, turn[dir]);
    cairo_move_to(cr, -depth * 0.45, -arm);
    cairo_line_to(cr, depth * 0.55, 0);
    cairo_line_to(cr, -depth * 0.45, arm);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double stroke = std::max(7.0, across * 0.34);
    set(cr, kOutline);
    cairo_set_line_width(cr, stroke + 5);
    cairo_stroke_preserve(cr);
    set(cr, kWhite);
    cairo_set_line_width(cr, stroke);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---- category buttons --------------------------------------------------------

void tile_base(Ctx& c, Rgb col, bool round) {
    cairo_t* cr = c.cr;
    if (round) {
        round_button(cr, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 3, col);
    } else {
        rounded_rect(cr, 6, 9, c.w - 12, c.h - 12, c.w * 0.2);
        set(cr, kOutline, 0.25);
        cairo_fill(cr);
        rounded_rect(cr, 6, 5, c.w - 12, c.h - 12, c.w * 0.2);
        fill_vgrad(cr, 5, c.h - 7, lighter(col, 0.55), col);
        set(cr, kWhite);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        set(cr, kOutline);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

// The local units are scaled by s about (x, y), and the outlines scale with them. The parts are
// drawn from the bottom up: the sleeve's foot at y 12 covers the case's top edge at 10, and the
// stick's slanted end runs from y -30 up to -42.
void lipstick(cairo_t* cr, double x, double y, double s, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    rounded_rect(cr, -16, 10, 32, 42, 5);
    of(cr, kGold, 1.5);
    rounded_rect(cr, -12, -8, 24, 20, 3);
    of(cr, hex(0xdfe6ee), 1.5);
    cairo_move_to(cr, -10, -8);
    cairo_line_to(cr, -10, -30);
    cairo_line_to(cr, 10, -42);
    cairo_line_to(cr, 10, -8);
    cairo_close_path(cr);
    of(cr, c, 1.5);
    cairo_restore(cr);
}

// kind picks both the background colour and the case, and has to be 0 to 7 to stay inside cols. It
// follows the order of the makeup names in register_ui: number 4 is Lipstick-Penal.png and draws a
// lipstick.
void makeup_button(Ctx& c, int kind) {
    static const unsigned cols[8] = {0x8ccfff, 0xffd166, 0xc9a7ff, 0xffb3d1,
                                     0xff8fab, 0xffc2a8, 0xb8f0d8, 0xffe08a};
    tile_base(c, hex(cols[kind]), false);
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, cy = c.h / 2.0, s = c.w / 140.0;
    // From here on the origin is the tile's centre and the tile counts as 140 wide whatever its
    // real width, so the cases can use fixed numbers. Nothing restores the transform, so drawing
    // added after the switch would land in it as well.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    switch (kind) {
        case 0:  // lens case
            for (int side : {-1, 1}) {
                cairo_arc(cr, side * 26, 4, 24, 0, 2 * M_PI);
                of(cr, side < 0 ? hex(0x3d8bff) : hex(0x2fb36b), 2);
                cairo_arc(cr, side * 26, 4, 12, 0, 2 * M_PI);
                set(cr, kWhite, 0.7);
                cairo_fill(cr);
            }
            rounded_rect(cr, -10, -2, 20, 12, 4);
            of(cr, kWhite, 1.5);
            break;
        case 1:  // comb
            rounded_rect(cr, -48, -28, 96, 22, 8);
            of(cr, hex(0xff6fae), 2);
            for (int k = 0; k < 11; ++k) {
                rounded_rect(cr, -44 + k * 8.2, -8, 5, 34, 2);
                of(cr, hex(0xff6fae), 1.2);
            }
            break;
        case 2:  // mascara
            cairo_save(cr);
            cairo_rotate(cr, -0.6);
            rounded_rect(cr, -10, -10, 20, 56, 6);
            of(cr, hex(0x3b2230), 2);
            rounded_rect(cr, -4, -48, 8, 40, 3);
            of(cr, hex(0xdfe6ee), 1.5);
            for (int k = 0; k < 7; ++k) {
                cairo_move_to(cr, -10, -46 + k * 4.0);
                cairo_line_to(cr, 10, -46 + k * 4.0);
            }
            set(cr, hex(0x1d1418));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        case 3:  // eye shadow palette
            rounded_rect(cr, -50, -34, 100, 68, 12);
            of(cr, hex(0x3b2230), 2);
            for (int k = 0; k < 6; ++k) {
                // k % 3 gives the column and k / 3 the row: k 4 lands at (0, 14), the middle of
                // the lower row. shadow_colour is asked for numbers 1 to 6, hence k + 1.
                cairo_arc(cr, -32 + (k % 3) * 32, -14 + (k / 3) * 28, 12, 0, 2 * M_PI);
                set(cr, girl::shadow_colour(k + 1));
                cairo_fill(cr);
            }
            break;
        case 4:
            lipstick(cr, 0, 6, 1.2, hex(0xff2f6d));
            break;
        case 5:  // blusher compact and brush
            cairo_arc(cr, -10, 8, 34, 0, 2 * M_PI);
            of(cr, kGold, 2);
            cairo_arc(cr, -10, 8, 26, 0, 2 * M_PI);
            set(cr, hex(0xff8fa8));
            cairo_fill(cr);
            cairo_save(cr);
            cairo_rotate(cr, 0.7);
            rounded_rect(cr, 10, -48, 12, 60, 5);
            of(cr, hex(0x8e4a7a), 1.5);
            ellipse(cr, 16, -50, 12, 14);
            of(cr, hex(0xfff0d8), 1.5);
            cairo_restore(cr);
            break;
        case 6:
            cairo_scale(cr, 1, -1);  // jewellery is drawn y-up
            girl::earring_single(cr, -22, 24, 3, 1.1);
            girl::earring_single(cr, 22, 24, 1, 1.1);
            break;
        default:
            cairo_scale(cr, 1, -1);
            girl::necklace(cr, 0, 40, 44, 60, 1, 1.3);
            break;
    }
}

// The item is clipped to a disc 16 inside the tile's edge, so a head or a dress can overrun it
// without spilling over the rim. kind has to be 0 to 5 and follows the order of the dressing names
// in register_ui.
void dress_button(Ctx& c, int kind) {
    static const unsigned cols[6] = {0xffd166, 0xff8fc4, 0xc9a7ff, 0x8fe3c8, 0x8ccfff, 0xffb38a};
    tile_base(c, hex(cols[kind]), true);
    cairo_t* cr = c.cr;
    cairo_save(cr);
    double r = c.w / 2.0 - 16;
    cairo_arc(cr, c.w / 2.0, c.h / 2.0, r, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_translate(cr, c.w / 2.0, c.h / 2.0);
    cairo_scale(cr, 1, -1);  // item drawings are y-up
    // Items are laid out for a disc of radius 50, and s stretches that to the real radius. The
    // girl drawings are shrunk further: at 0.13 the disc shows about 385 of their units each way
    // from its centre, at 0.15 about 333.
    double s = r / 50.0;
    switch (kind) {
        case 0:
            cairo_scale(cr, s * 0.13, s * 0.13);
            // The call nearest the drawing applies first, so the point (375, 690) is brought to
            // the disc's centre before the scaling. The hair follows the head in order to lie over
            // it.
            cairo_translate(cr, -375, -690);
            girl::head(cr, girl::kBust, 6);
            girl::hair(cr, girl::kBust, 2, 6);
            break;
        case 1:
            cairo_scale(cr, s * 0.15, s * 0.15);
            cairo_translate(cr, -girl::Figure::cx, -520);
            girl::dress(cr, 1, 5);
            break;
        case 2:
            cairo_scale(cr, s, s);
            girl::earring_single(cr, -18, 22, 5, 0.9);
            girl::earring_single(cr, 18, 22, 5, 0.9);
            break;
        case 3:
            cairo_scale(cr, s, s);
            girl::necklace(cr, 0, 30, 34, 44, 7, 0.9);
            break;
        case 4:
            cairo_scale(cr, s, s);
            girl::shoe_side(cr, 0, -14, 2, 1.2, 2.5);
            break;
        default:
            cairo_scale(cr, s, s);
            girl::bracelet(cr, 0, 0, 0, 6, 2.4);
            break;
    }
    cairo_restore(cr);
}

// ---- languages -----------------------------------------------------------------

struct Lang {
    const char* name;
    const char* font;
    const char* tag;
    const char* brand;
    // Skipped by the loading title, which prints a fixed subtitle in its place.
    const char* sub;
    const char* not_saved;  // the photo view's notice: the picture could not be saved
};
// The position is what counts: pictures numbered n read entry n - 1, so reordering the rows
// changes which language a numbered picture shows. Entry 2, English, is also picked by number for
// the loading title. A new row needs the size here and the upper limits in register_ui raised
// together.
const Lang kLangs[11] = {
    {"العربية", "Noto Sans Arabic Bold", "ar", "لوميتا", "صالون التجميل", "تعذّر حفظ الصورة"},
    {"中文", "Noto Sans CJK SC Bold", "zh-cn", "露梅塔", "美容沙龙", "照片\n无法保存"},
    {"English", "Noto Sans Bold", "en", "Lumetta", "Glow-Up", "The picture could\nnot be saved"},
    {"Français", "Noto Sans Bold", "fr", "Lumetta", "Salon de beauté",
     "La photo n'a pas pu\nêtre enregistrée"},
    {"Deutsch", "Noto Sans Bold", "de", "Lumetta", "Schönheitssalon",
     "Das Bild konnte nicht\ngespeichert werden"},
    {"Português", "Noto Sans Bold", "pt", "Lumetta", "Salão de Beleza",
     "Não foi possível\nsalvar a foto"},
    {"Italiano", "Noto Sans Bold", "it", "Lumetta", "Salone di Bellezza",
     "Impossibile salvare\nla foto"},
    {"日本語", "Noto Sans CJK JP Bold", "ja", "ルメッタ", "ビューティーサロン",
     "写真を保存\nできませんでした"},
    {"한국어", "Noto Sans CJK KR Bold", "ko", "루메타", "뷰티 살롱", "사진을 저장할 수\n없습니다"},
    {"Русский", "Noto Sans Bold", "ru", "Люметта", "Салон красоты", "Не удалось\nсохранить фото"},
    {"Español", "Noto Sans Bold", "es", "Lumetta", "Salón de Belleza",
     "No se pudo\nguardar la foto"},
};

void language_button(Ctx& c) {
    const Lang& l = kLangs[c.index - 1];
    cairo_t* cr = c.cr;
    // Number 10 borrows colour 6; the other languages pass their own number to item_colour.
    Rgb col = item_colour(c.index == 10 ? 6 : c.index);
    rounded_rect(cr, 6, 12, c.w - 12, c.h - 16, c.h * 0.4);
    set(cr, kOutline, 0.3);
    cairo_fill(cr);
    rounded_rect(cr, 6, 6, c.w - 12, c.h - 16, c.h * 0.4);
    fill_vgrad(cr, 6, c.h - 10, lighter(col, 0.45), col);
    set(cr, kWhite);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    ellipse(cr, c.w * 0.4, c.h * 0.25, c.w * 0.3, c.h * 0.09);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    TextStyle st;
    st.font = l.font;
    st.lang = l.tag;
    st.size = c.h * 0.4;
    st.line_width = 6;
    // Limits a long name to the canvas width less 22 on either side, so that it stays on the card.
    st.max_width = c.w - 44;
    text(cr, l.name, c.w / 2.0, c.h / 2.0 - 4, st);
}

// The two folded ends come first, in a darker tone and 10 lower, and the band then covers their
// inner 10 units so that they seem to pass behind it. side mirrors the points about cx. The middle
// point at w / 2 + 18, between corners at w / 2 + 40, cuts the notch.
void ribbon(cairo_t* cr, double cx, double cy, double w, double h, Rgb col) {
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * (w / 2 - 10), cy - h / 2 + 10);
        cairo_line_to(cr, cx + side * (w / 2 + 40), cy - h / 2 + 10);
        cairo_line_to(cr, cx + side * (w / 2 + 18), cy + 10);
        cairo_line_to(cr, cx + side * (w / 2 + 40), cy + h / 2 + 10);
        cairo_line_to(cr, cx + side * (w / 2 - 10), cy + h / 2 + 10);
        cairo_close_path(cr);
        of(cr, darker(col, 0.2), 2.5);
    }
    cairo_move_to(cr, cx - w / 2, cy - h / 2);
    // Both long edges bow upwards: control points 12 above the ends raise the middle by 9, three
    // quarters of that, so the band looks arched and keeps its height.
    cairo_curve_to(cr, cx - w / 4, cy - h / 2 - 12, cx + w / 4, cy - h / 2 - 12, cx + w / 2,
                   cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_curve_to(cr, cx + w / 4, cy + h / 2 - 12, cx - w / 4, cy + h / 2 - 12, cx - w / 2,
                   cy + h / 2);
    cairo_close_path(cr);
    of(cr, col, 2.5);
}

// The ribbon has to be down before the subtitle that is written on it. With loading set the
// subtitle is a fixed English line, while the font, the tag and the brand still come from l.
void title(Ctx& c, const Lang& l, bool loading) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0;
    // sparkles around
    for (int k = 0; k < 6; ++k)
        glint(cr, 40 + k * (c.w - 80) / 5.0, (k % 2) ? 30 : c.h * 0.55, 12, 0.95);
    ribbon(cr, cx, c.h * 0.74, c.w * 0.66, c.h * 0.24, hex(0xff6fae));
    TextStyle big;
    big.font = l.font;
    big.lang = l.tag;
    big.size = c.h * 0.42;
    big.fill = hex(0xfff3fa);
    big.line = hex(0xc2185b);
    big.line_width = 14;
    big.max_width = c.w - 40;
    text(cr, l.brand, cx, c.h * 0.33, big);
    big.line_width = 0;
    big.fill = kWhite;
    TextStyle sub;
    sub.font = l.font;
    sub.lang = l.tag;
    sub.size = c.h * 0.15;
    sub.fill = kWhite;
    sub.line = hex(0x8e1a55);
    sub.line_width = 5;
    // At most 0.6 of the width, so the subtitle stays within the ribbon's band, which takes 0.66.
    sub.max_width = c.w * 0.6;
    text(cr, loading ? "Glow-Up Salon" : l.sub, cx, c.h * 0.73, sub);
    glint(cr, cx + c.w * 0.3, c.h * 0.16, 16, 1.0);
}

void loading(Ctx& c) {
    cairo_t* cr = c.cr;
    rounded_rect(cr, 4, 8, c.w - 8, c.h - 14, (c.h - 14) / 2.0);
    fill_vgrad(cr, 8, c.h - 6, hex(0xffffff), hex(0xffd6e6));
    set(cr, hex(0xff6fae));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    TextStyle st;
    st.size = 34;
    st.fill = hex(0xff4f9a);
    st.line = kWhite;
    st.line_width = 4;
    text(cr, "Loading", c.w * 0.38, c.h / 2.0 + 1, st);
    for (int k = 0; k < 4; ++k) {
        double x = c.w * 0.68 + k * 22, y = c.h / 2.0 + 2;
        cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
        // Picture n has its first n dots filled: Loading-1.png shows one and Loading-4.png all
        // four, so shown in turn they count up.
        if (k < c.index)
            of(cr, kHotPink, 1.5);
        else
            of(cr, hex(0xffd6e6), 1.5, hex(0xffa6c9));
    }
}

// A hub tile: a rounded card with the activity's picture in a pale disc
// and its name on a ribbon. Kept short enough (224 high) that the hub's
// corner buttons lie clear of the top row's boxes.
void level_tile(Ctx& c) {
    // labels, cols and the switch below share one order, with c.index running from 1 to 6, so a
    // change to one has to be made in the others too.
    static const char* labels[6] = {"Hair Spa", "Face Spa", "Makeup",
                                    "Dress Up", "Photo",    "Nail Spa"};
    static const unsigned cols[6] = {0x8ccfff, 0xffb3d1, 0xc9a7ff, 0xffd166, 0x8fe3c8, 0xffa6a6};
    int i = c.index;
    Rgb col = hex(cols[i - 1]);
    cairo_t* cr = c.cr;
    rounded_rect(cr, 8, 12, c.w - 16, c.h - 16, 28);
    set(cr, kOutline, 0.28);
    cairo_fill(cr);
    rounded_rect(cr, 8, 6, c.w - 16, c.h - 16, 28);
    fill_vgrad(cr, 6, c.h - 10, lighter(col, 0.6), col);
    set(cr, kWhite);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    // The picture is drawn on a 210-wide card with its disc (radius 78) at
    // (105, 108), then fitted into the room above the ribbon.
    const double ribbon_top = c.h - 66.0;
    // On a tile 224 high the ribbon starts at 158. The disc shrinks from 78 to 66, which makes k
    // about 0.846, and its centre goes to y 84, so it spans 18 to 150 and ends 8 above the ribbon.
    const double disc = 66.0, k = disc / 78.0;
    cairo_save(cr);
    cairo_translate(cr, c.w / 2.0, (6.0 + ribbon_top) / 2.0 + 2.0);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -105.0, -108.0);
    cairo_arc(cr, 105.0, 108, 78, 0, 2 * M_PI);
    set(cr, kWhite, 0.6);
    cairo_fill(cr);
    // Draws a picture by its registered name, centred on (x, y) of the 210-wide card. w and h go
    // to the drawing and also give the centring offset, so they have to suit tools laid out in
    // fixed coordinates. The scales multiply: the dryer's 0.75 comes to about 0.63 on the tile.
    auto place = [&](const char* name, int w, int h, double x, double y, double s) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, s, s);
        cairo_translate(cr, -w / 2.0, -h / 2.0);
        draw_named(name, cr, w, h);
        cairo_restore(cr);
    };
    switch (i) {
        case 1:
            // Later pictures cover earlier ones, so the order of the calls decides that the foam
            // lies over the bottle and the dryer.
            place("Dryer-penal.png", 150, 130, 128, 92, 0.75);
            place("Shampoo-Bottle.png", 100, 170, 70, 118, 0.72);
            place("Foam.png", 90, 80, 120, 150, 0.8);
            break;
        case 2:
            place("Cream 2.png", 130, 130, 70, 128, 0.75);
            place("LEft Cuce Use.png", 120, 110, 132, 80, 0.7);
            place("Applier.png", 120, 150, 140, 140, 0.6);
            break;
        case 3:
            place("Lip 1_Penal.png", 175, 175, 105, 108, 0.78);
            break;
        case 4:
            place("Dress 2_Penal.png", 175, 175, 105, 108, 0.82);
            break;
        case 5:
            cairo_save(cr);
            cairo_translate(cr, 105.0, 108);
            // The camera symbol is drawn directly and not looked up by name; its r equals the
            // disc's radius in card units.
            icon(cr, "camera", 78);
            cairo_restore(cr);
            break;
        default:
            place("Nail-Cutter-Penal.png", 130, 130, 72, 112, 0.85);
            place("Dust-Remover.png", 230, 90, 120, 150, 0.5);
            place("Water_Drop.png", 34, 46, 140, 70, 1.0);
            break;
    }
    cairo_restore(cr);

    rounded_rect(cr, 16, ribbon_top, c.w - 32, 48, 20);
    of(cr, hex(0xff6fae), 2.5);
    TextStyle st;
    st.size = 28;
    st.line_width = 5;
    st.line = hex(0x8e1a55);
    st.max_width = c.w - 44;
    text(cr, labels[i - 1], c.w / 2.0, ribbon_top + 24, st);
}

void coming_soon(Ctx& c) {
    cairo_t* cr = c.cr;
    for (int side : {-1, 1}) {
        // The posts start at y 80 and the board, drawn next, reaches down to 98, so their upper 18
        // units are hidden and the board stands in front of them.
        cairo_rectangle(cr, c.w / 2.0 + side * 120 - 7, 80, 14, 46);
        of(cr, hex(0xa86a3d), 2);
    }
    rounded_rect(cr, 10, 8, c.w - 20, 90, 22);
    fill_vgrad(cr, 8, 98, hex(0xffd9a0), hex(0xe0a060));
    set(cr, hex(0x7a4a25));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    TextStyle st;
    st.size = 46;
    st.fill = kWhite;
    st.line = hex(0x8a4a20);
    st.line_width = 7;
    st.max_width = c.w - 60;
    text(cr, "Coming Soon", c.w / 2.0, 52, st);
    glint(cr, 30, 20, 12, 1);
    glint(cr, c.w - 34, 84, 10, 1);
}

// A frame with its middle left free: shadow, body, header strip and a row of glints at the bottom.
// The globe's centre at y 91 is the middle of the header, which runs from 36 to 146.
void popup(Ctx& c) {
    cairo_t* cr = c.cr;
    rounded_rect(cr, 12, 20, c.w - 24, c.h - 28, 50);
    set(cr, kOutline, 0.3);
    cairo_fill(cr);
    rounded_rect(cr, 12, 12, c.w - 24, c.h - 28, 50);
    fill_vgrad(cr, 12, c.h - 16, hex(0xfff6fb), hex(0xffd9ea));
    set(cr, hex(0xff6fae));
    cairo_set_line_width(cr, 14);
    cairo_stroke_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    rounded_rect(cr, 40, 36, c.w - 80, 110, 36);
    fill_vgrad(cr, 36, 146, hex(0xc9a7ff), hex(0x9b7bea));
    set(cr, kWhite);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, c.w / 2.0, 91);
    icon(cr, "globe", 64);
    cairo_restore(cr);
    // These stand at fixed x from 70 to 630, whereas the frame follows c.w; odd ones sit 16
    // higher.
    for (int k = 0; k < 8; ++k) glint(cr, 70 + k * 80.0, c.h - 50.0 - (k % 2) * 16, 10, 0.9);
}

// A card over the photo view's picture: the picture could not be saved.
void not_saved(Ctx& c) {
    const Lang& l = kLangs[c.index - 1];
    cairo_t* cr = c.cr;
    rounded_rect(cr, 8, 14, c.w - 16, c.h - 20, 34);
    set(cr, kOutline, 0.3);
    cairo_fill(cr);
    rounded_rect(cr, 8, 8, c.w - 16, c.h - 20, 34);
    fill_vgrad(cr, 8, c.h - 12, hex(0xfff6fb), hex(0xffd9ea));
    set(cr, hex(0xe0457b));
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // A crossed-out picture above the words.
    const double ix = c.w / 2.0, iy = 46;
    rounded_rect(cr, ix - 30, iy - 20, 60, 40, 8);
    set(cr, hex(0x9b7bea));
    cairo_fill_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, ix - 22, iy + 12);
    cairo_line_to(cr, ix - 6, iy - 6);
    cairo_line_to(cr, ix + 6, iy + 6);
    cairo_line_to(cr, ix + 14, iy - 2);
    cairo_line_to(cr, ix + 22, iy + 12);
    set(cr, kWhite);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The stroke runs 6 past the 60 by 40 picture on every side, so that it reads as crossed out,
    // and it is drawn last of the symbol to lie over the hills.
    cairo_move_to(cr, ix - 36, iy + 26);
    cairo_line_to(cr, ix + 36, iy - 26);
    set(cr, hex(0xe0457b));
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    TextStyle st;
    st.font = l.font;
    st.lang = l.tag;
    st.size = c.h * 0.17;
    st.fill = hex(0xc2185b);
    st.line = kWhite;
    st.line_width = 4;
    st.max_width = c.w - 40;
    text(cr, l.not_saved, c.w / 2.0, c.h * 0.66, st);
}

// Builds a solid phone first and cuts the screen out of it near the end. The opening is 700 by
// 1266, centred across the canvas and 18 below its middle.
void phone(Ctx& c) {
    cairo_t* cr = c.cr;
    double sw = 700, sh = 1266, sx = (c.w - sw) / 2, sy = c.h / 2.0 + 18 - sh / 2;
    rounded_rect(cr, 8, 8, c.w - 16, c.h - 16, 110);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, c.w, c.h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.86, 0.82);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.91, 0.7, 0.66);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.82, 0.58, 0.55);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, hex(0x9a5a55));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    rounded_rect(cr, 20, 20, c.w - 40, c.h - 40, 100);
    set(cr, kWhite, 0.9);
    cairo_fill(cr);
    // The slot is centred on x 400 and the dot beside it stands at x 250, both in fixed numbers,
    // whereas the screen and the round button below follow c.w.
    rounded_rect(cr, 300, 82, 200, 18, 9);
    set(cr, hex(0x9aa0aa));
    cairo_fill(cr);
    cairo_arc(cr, 250, 91, 10, 0, 2 * M_PI);
    set(cr, hex(0x5a6070));
    cairo_fill(cr);
    // The button is centred in the strip between the screen's bottom edge and the white face's
    // lower edge at c.h - 20. With a height of 1600 the screen ends at 1451 and the centre falls
    // at 1515.5.
    cairo_arc(cr, c.w / 2.0, sy + sh + (c.h - 20 - sy - sh) / 2, 40, 0, 2 * M_PI);
    set(cr, hex(0xe9c2bc));
    cairo_fill_preserve(cr);
    set(cr, hex(0xb07a72));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // the screen is a window for the captured picture
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, sx, sy, sw, sh);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_rectangle(cr, sx, sy, sw, sh);
    set(cr, hex(0x2a2a30));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void bottom_panel(Ctx& c) {
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 0, 40);
    // The top edge rises from y 40 at the sides to 17.5 in the middle: the control points at y 10
    // pull the curve three quarters of the way towards them.
    cairo_curve_to(cr, c.w * 0.3, 10, c.w * 0.7, 10, c.w, 40);
    cairo_line_to(cr, c.w, c.h);
    cairo_line_to(cr, 0, c.h);
    cairo_close_path(cr);
    fill_vgrad(cr, 10, c.h, hex(0xffc2dc), hex(0xff8fc4));
    set(cr, kWhite);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // The top edge is traced again as an open curve. Stroking the closed shape in the dark colour
    // would carry the line down the sides and along the bottom too.
    cairo_move_to(cr, 0, 40);
    cairo_curve_to(cr, c.w * 0.3, 10, c.w * 0.7, 10, c.w, 40);
    set(cr, kOutline);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int k = 0; k < 22; ++k)
        for (int q = 0; q < 6; ++q) {
            cairo_arc(cr, 18 + k * 36 + (q % 2) * 18, 60 + q * 38, 4, 0, 2 * M_PI);
        }
    set(cr, kWhite, 0.35);
    cairo_fill(cr);
    rounded_rect(cr, 30, 205, c.w - 60, 22, 11);
    set(cr, hex(0xe0609a), 0.45);
    cairo_fill(cr);
}

// The styling scenes' side panel: a tray docked to the right edge of the
// screen (its right side runs on past the canvas), with one long well down
// its middle in which the thumbnails stand. Both scenes put their column of
// thumbnails at design x 715 but at heights of their own, category by
// category, so the well is one track, not a row of slots: centred on x 715
// (90 of the canvas's 150, the panel being drawn centred at x 700), as
// wide as a thumbnail with a little air, and long enough for every column of
// both scenes (the panel is drawn at 0.9 of its height). Only the rim lines
// are dark; the well is light all through, so nothing shows round a
// thumbnail but the well itself.
void side_panel(Ctx& c) {
    cairo_t* cr = c.cr;
    const double well_x0 = 40, well_x1 = 140;  // design x 665 to 765
    const double well_y0 = 14, well_y1 = c.h - 18.0;
    // the tray, with its shadow
    rounded_rect(cr, 8, 10, c.w + 40.0, c.h - 16.0, 34);
    set(cr, kOutline, 0.3);
    cairo_fill(cr);
    // Starting at x 4 with a width of c.w + 40, the tray runs 44 past the canvas, so its right
    // side and the rounded corners there are cut off.
    rounded_rect(cr, 4, 4, c.w + 40.0, c.h - 12.0, 34);
    fill_vgrad(cr, 4, c.h - 8.0, hex(0xe9d8ff), hex(0xc6a8f5));
    set(cr, kOutline);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    rounded_rect(cr, 8.5, 8.5, c.w + 40.0, c.h - 21.0, 30);
    set(cr, kWhite, 0.75);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // little hearts and dots down the tray's left strip
    for (int k = 0; k < 9; ++k) {
        // Nine marks are spread evenly from y 50 to c.h - 50; even numbers are hearts, so the
        // strip begins and ends with one.
        const double y = 50 + k * (c.h - 100.0) / 8;
        if (k % 2 == 0)
            heart_path(cr, 22, y, 13);
        else
            cairo_arc(cr, 22, y, 3.2, 0, 2 * M_PI);
        set(cr, kWhite, 0.7);
        cairo_fill(cr);
    }
    // the well: sunk into the tray, lit from below, a soft shade at its top
    rounded_rect(cr, well_x0, well_y0, well_x1 - well_x0, well_y1 - well_y0, 26);
    fill_vgrad(cr, well_y0, well_y1, hex(0xf6ecff), hex(0xfdf3fa));
    cairo_save(cr);
    // The clip keeps the path, so one outline serves both shade fills and the final stroke. The
    // path isn't part of the state that cairo_restore brings back: it is still there afterwards,
    // while the clip is gone, so the edge line shows at its full width.
    cairo_clip_preserve(cr);
    // Two fades shade the well's left edge, 14 wide, and its top, 22 deep. Past the last stop a
    // gradient stays at alpha 0, so filling the whole well tints just those strips. p is reused
    // for the second one, so the first has to be released before that.
    cairo_pattern_t* p = cairo_pattern_create_linear(well_x0, 0, well_x0 + 14, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.62, 0.46, 0.85, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.62, 0.46, 0.85, 0);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    p = cairo_pattern_create_linear(0, well_y0, 0, well_y0 + 22);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.62, 0.46, 0.85, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.62, 0.46, 0.85, 0);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

}  // namespace

// Single pictures go through add, numbered series through add_pattern, whose drawings read their
// number from c.index. The string given to round_icon_button has to match a branch of icon()
// letter for letter, or the button comes out without a symbol.
void register_ui() {
    add("Setting-Button.png", [](Ctx& c) { round_icon_button(c, hex(0x9b7bea), "gear"); });
    add("Rate-Us.png", [](Ctx& c) { round_icon_button(c, hex(0xff6fae), "star"); });
    add("Menu-Button.png", [](Ctx& c) { round_icon_button(c, hex(0x3fb7a6), "menu"); });
    add("Sound-On.png", [](Ctx& c) { round_icon_button(c, hex(0x3fa9f5), "sound"); });
    add("Sound-Off.png", [](Ctx& c) { round_icon_button(c, hex(0x9aa3b5), "mute"); });
    add("main_Share-Button.png", [](Ctx& c) { round_icon_button(c, hex(0xff9a3c), "share"); });
    add("More.png", [](Ctx& c) { round_icon_button(c, hex(0x6fcf97), "more"); });
    add("Home-Button.png", [](Ctx& c) { round_icon_button(c, hex(0xff6fae), "home"); });
    add("PopUp_Close.png", [](Ctx& c) { round_icon_button(c, hex(0xff4060), "close"); });
    add("Setting_close.png", [](Ctx& c) { round_icon_button(c, hex(0xff4060), "close"); });
    add("Play-Button.png", [](Ctx& c) { round_icon_button(c, hex(0x4cd07d), "play"); });
    add("video_ads_button.png", [](Ctx& c) { round_icon_button(c, hex(0xffb020), "video"); });
    add("Multi_Button.png", [](Ctx& c) { round_icon_button(c, hex(0x3fa9f5), "globe"); });
    add("Camera-Button.png", [](Ctx& c) { round_icon_button(c, hex(0xff6fae), "camera"); });
    add("Bg-Change-Button.png", [](Ctx& c) { round_icon_button(c, hex(0x9b7bea), "picture"); });
    add("FaceBook_sharing.png", [](Ctx& c) { round_icon_button(c, hex(0x4267c8), "share"); });
    add("Twitter_sharing.png", [](Ctx& c) { round_icon_button(c, hex(0x38b6f0), "bubble"); });
    // The last argument is arrow()'s direction: 0 and 1 page right and left, 2 and 3 down and up.
    add("down_panal_next_button.png", [](Ctx& c) { arrow(c, 0); });
    add("down_panal_back_button.png", [](Ctx& c) { arrow(c, 1); });
    add("dress_up_next_button.png", [](Ctx& c) { arrow(c, 2); });
    add("dress_up_back_button.png", [](Ctx& c) { arrow(c, 3); });
    const char* makeup[8] = {"Lence-Tool-Penal.png",    "Comb-Tool-penal.png",
                             "Eye-Lash-Tool-Penal.png", "Eye-Shadow-Tool.png",
                             "Lipstick-Penal.png",      "Blusher-Tool-Penal.png",
                             "Earing-Tool-Penal.png",   "Neckless-Tool-Penal.png"};
    // k is captured by value so that each drawing keeps its own number after the loop has moved
    // on. It is also the case number in makeup_button, so the order of the names matters.
    for (int k = 0; k < 8; ++k) add(makeup[k], [k](Ctx& c) { makeup_button(c, k); });
    const char* dressing[6] = {"Hair_button.png",     "Dress button.png", "Earing Button.png",
                               "Neckless button.png", "shoe Buttoon.png", "Braclate Button.png"};
    for (int k = 0; k < 6; ++k) add(dressing[k], [k](Ctx& c) { dress_button(c, k); });
    add_pattern("Language_%d.png", 1, 11, language_button);
    // The limit 11 equals the number of entries in kLangs; a higher one would read past the table.
    add_pattern("Language_title_%d.png", 1, 11,
                [](Ctx& c) { title(c, kLangs[c.index - 1], false); });
    add("Loding_Salon_Title.png", [](Ctx& c) { title(c, kLangs[2], true); });
    add_pattern("Loading-%d.png", 1, 4, loading);
    add_pattern("Level-%d.png", 1, 6, level_tile);
    add("Coming-Soon.png", coming_soon);
    add("popup.png", popup);
    // A dark veil at alpha 0.62 over the whole canvas, so what lies behind it stays dimly visible.
    add("black_bg.png", [](Ctx& c) {
        cairo_set_source_rgba(c.cr, 0.08, 0.02, 0.08, 0.62);
        cairo_paint(c.cr);
    });
    add("IPhone_6S_Rose_Gold.png", phone);
    add_pattern("Picture_Not_Saved_%d.png", 1, 11, not_saved);
    add("Bottom-Penall.png", bottom_panel);
    add("Side-Penal.png", side_panel);
}

}  // namespace artgen
