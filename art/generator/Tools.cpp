// Salon tools, targets and effects, and the particle textures.
// Tool images put their working tip where the scenes put the tip target.

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "Gen.h"
#include "Girl.h"

namespace artgen {
namespace {

const Rgb kSteel = hex(0xcfd8e3), kSteelDark = hex(0x7d8a9c);

// Strokes the current path at twice lw, then fills over it. A stroke is centred on its path, so
// the fill hides the inner half and lw units of outline remain outside the shape: with lw 2.5 the
// pen is 5 wide and 2.5 shows. The fill therefore has to come second. It also clears the path, so
// the next shape starts afresh.
void of(cairo_t* cr, Rgb fill, double lw, Rgb line = kOutline) {
    set(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
}

// Outlines the current path as of() does with lw 2, then fills it with a gradient from near white
// at (x0, y0) to kSteelDark at (x1, y1). The two points are independent of the path: callers pass
// a line that roughly spans the shape, and the end colours continue beyond it.
void steel(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.97, 1);
    cairo_pattern_add_color_stop_rgb(p, 0.5, kSteel.r, kSteel.g, kSteel.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kSteelDark.r, kSteelDark.g, kSteelDark.b);
    set(cr, kOutline);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so this drops ours; without it each call would
    // leak a pattern.
    cairo_pattern_destroy(p);
}

void rotated_capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double r, Rgb c,
                     double lw = 2) {
    capsule(cr, x0, y0, x1, y1, r);
    of(cr, c, lw);
}

// Paints from back to front: handle, metal collar, then the fan, whose outline starts and ends at
// (62, 72) inside the collar so that the bristles seem to grow out of it. The coordinates are
// fixed and don't follow c.w or c.h.
void applier(Ctx& c) {
    cairo_t* cr = c.cr;
    rotated_capsule(cr, 70, 80, 108, 142, 8, hex(0xff8fc4));
    // ferrule
    capsule(cr, 58, 62, 72, 84, 12);
    steel(cr, 50, 60, 80, 90);
    // fan of bristles loaded with green mask
    cairo_move_to(cr, 62, 72);
    cairo_curve_to(cr, 10, 60, 8, 20, 30, 12);
    cairo_curve_to(cr, 55, 2, 90, 6, 104, 26);
    cairo_curve_to(cr, 112, 44, 90, 66, 62, 72);
    cairo_close_path(cr);
    of(cr, hex(0xfff0d8), 2);
    cairo_move_to(cr, 30, 16);
    cairo_curve_to(cr, 55, 8, 85, 10, 100, 28);
    cairo_curve_to(cr, 80, 44, 45, 40, 30, 16);
    set(cr, hex(0x7cc96a));
    cairo_fill(cr);
}

// The hose goes down first and ends at (128, 110), under the handle's lower end, so the join is
// covered. The head comes after the handle because it overlaps its upper end.
void shower(Ctx& c) {
    cairo_t* cr = c.cr;
    // hose curl and handle from the head (upper left) to the lower right
    cairo_move_to(cr, 150, 150);
    cairo_curve_to(cr, 170, 120, 120, 130, 128, 110);
    set(cr, hex(0x9aa8b8));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    capsule(cr, 58, 62, 126, 112, 14);
    steel(cr, 60, 60, 120, 120);
    // head facing up-left
    cairo_save(cr);
    // With the origin at the head's centre and a turn of -45 degrees, local -y points to the upper
    // left. Offsetting the face ellipse by a plain -6 in y then tilts it that way. The restore
    // returns to canvas coordinates for the shine.
    cairo_translate(cr, 38, 40);
    cairo_rotate(cr, -M_PI / 4);
    ellipse(cr, 0, 0, 40, 26);
    steel(cr, -40, -26, 40, 26);
    ellipse(cr, 0, -6, 32, 14);
    set(cr, hex(0x9fb3c8));
    cairo_fill(cr);
    for (int k = -2; k <= 2; ++k)
        for (int q = -1; q <= 0; ++q) {
            cairo_arc(cr, k * 10.0, -6 + q * 8.0, 2.2, 0, 2 * M_PI);
        }
    set(cr, hex(0x3b4a5c));
    cairo_fill(cr);
    cairo_restore(cr);
    shine(cr, 78, 78, 16, 5, 0.5);
}

void dark_remover(Ctx& c) {
    cairo_t* cr = c.cr;
    rotated_capsule(cr, 60, 58, 138, 118, 10, hex(0xc9a7ff));
    capsule(cr, 44, 46, 64, 62, 9);
    steel(cr, 40, 40, 70, 70);
    // cool roller ball at the tip
    cairo_arc(cr, 30, 25, 20, 0, 2 * M_PI);
    // The inner circle sits at (24, 19), six units up and left of the ball's centre (30, 25), so
    // the highlight is off centre and the disc reads as a sphere. The outer circle equals the arc,
    // which puts the last stop on the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(24, 19, 2, 30, 25, 20);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.85, 0.95);
    set(cr, kOutline);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, 100 + k * 10.0, 92 + k * 7.5, 3, 0, 2 * M_PI);
    }
    set(cr, kWhite);
    cairo_fill(cr);
}

void tweezers(Ctx& c) {
    cairo_t* cr = c.cr;
    // Both arms start at the joint (122, 118) and end at the tip (14, 14); the sign of side swings
    // the points between them. Side 1 goes by (116, 124) and (21, 14), side -1 by (136, 104) and
    // (18, 17).
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 122, 118);
        cairo_line_to(cr, 122 - 10 * side + 4, 118 + 10 * side - 4);
        cairo_line_to(cr, 18 + (side > 0 ? 3 : 0), 14 + (side < 0 ? 3 : 0));
        cairo_line_to(cr, 14, 14);
        cairo_close_path(cr);
        capsule(cr, 122, 118, 16 + side * 3, 16 - side * 3, 6);
        steel(cr, 0, 0, 130, 130);
    }
    capsule(cr, 88, 88, 110, 108, 9);
    of(cr, hex(0xff8fc4), 1.5);
}

// One drawing serves two pictures. In use the shaft takes its length from c.w while the loop stays
// at (24, 22); as an icon the tool is laid out 280 wide, squeezed, and set on a pink pad.
void pimple_remover(Ctx& c, bool icon) {
    cairo_t* cr = c.cr;
    if (icon) {
        ellipse(cr, c.w / 2.0, c.h * 0.72, c.w * 0.45, c.h * 0.2);
        of(cr, hex(0xffc2dc), 2);
        // The pad is sized in canvas units, so it has to be drawn before this transform.
        // Afterwards x becomes 8 + 0.48 x and y becomes 18 + 0.55 y, which takes the loop's centre
        // to about (19.5, 30.1). Nothing undoes the transform, and pen widths shrink with it.
        cairo_translate(cr, 8, 18);
        cairo_scale(cr, 0.48, 0.55);
    }
    double W = icon ? 280 : c.w;
    capsule(cr, 50, 32, W - 20, 82, 8);
    steel(cr, 0, 20, W, 90);
    capsule(cr, W * 0.45, 52, W - 24, 80, 11);
    of(cr, hex(0x5ec2ff), 2);
    // wire loop at the tip
    cairo_arc(cr, 24, 22, 14, 0, 2 * M_PI);
    set(cr, kOutline);
    // Two strokes on one path make an outlined wire: 7 dark, then 4 steel, leaving 1.5 of dark on
    // either side. Using of() here would fill the loop into a disc.
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    set(cr, kSteel);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 36, 28);
    cairo_line_to(cr, 54, 34);
    set(cr, kSteelDark);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void plate(Ctx& c) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0;
    soft_shadow(cr, cx, c.h * 0.62, c.w * 0.5, c.h * 0.35, 0.3);
    ellipse(cr, cx, c.h * 0.5, c.w * 0.47, c.h * 0.4);
    of(cr, kWhite, 2);
    ellipse(cr, cx, c.h * 0.46, c.w * 0.32, c.h * 0.24);
    set(cr, hex(0xf0e6f0));
    cairo_fill(cr);
    ellipse(cr, cx, c.h * 0.5, c.w * 0.43, c.h * 0.34);
    set(cr, hex(0xffb3d1));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// The metal triangle narrows to a point at (14, 10), and the small ball is centred on that same
// point to blunt it, so the two have to move together.
void dot_remover(Ctx& c) {
    cairo_t* cr = c.cr;
    rotated_capsule(cr, 40, 18, 120, 44, 10, hex(0x8fe3c8));
    cairo_move_to(cr, 40, 10);
    cairo_line_to(cr, 14, 10);
    cairo_line_to(cr, 40, 28);
    cairo_close_path(cr);
    steel(cr, 10, 5, 40, 30);
    cairo_arc(cr, 14, 10, 5, 0, 2 * M_PI);
    of(cr, hex(0xfff4e6), 1.2);
    cairo_move_to(cr, 70, 24);
    cairo_line_to(cr, 110, 38);
    set(cr, kWhite, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Stacked from the back: the body, the opening as an ellipse across its top edge at y 50, then the
// cream, whose flat base at y 48 lies inside the opening so that the swirl seems to rise out of
// the jar. The label and heart go on the front last.
void cream_jar(Ctx& c) {
    cairo_t* cr = c.cr;
    soft_shadow(cr, 65, 112, 55, 12, 0.3);
    rounded_rect(cr, 16, 50, 98, 62, 16);
    of(cr, hex(0xffb3d1), 2.5);
    ellipse(cr, 65, 50, 49, 14);
    of(cr, hex(0xfff6fa), 2.5);
    // cream swirl peak
    cairo_move_to(cr, 36, 48);
    cairo_curve_to(cr, 40, 22, 60, 14, 66, 24);
    cairo_curve_to(cr, 72, 10, 96, 26, 94, 48);
    cairo_close_path(cr);
    of(cr, kWhite, 2);
    cairo_move_to(cr, 50, 40);
    cairo_curve_to(cr, 58, 30, 72, 30, 80, 40);
    set(cr, hex(0xffc2dc));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    rounded_rect(cr, 30, 66, 70, 26, 8);
    set(cr, kWhite, 0.85);
    cairo_fill(cr);
    cairo_save(cr);
    heart_path(cr, 65, 80, 20);
    set(cr, kHotPink);
    cairo_fill(cr);
    cairo_restore(cr);
}

void cream_applier(Ctx& c) {
    cairo_t* cr = c.cr;
    rotated_capsule(cr, 55, 84, 55, 132, 9, hex(0xc9a7ff));
    cairo_move_to(cr, 30, 84);
    cairo_curve_to(cr, 22, 50, 30, 28, 55, 26);
    cairo_curve_to(cr, 80, 28, 88, 50, 80, 84);
    cairo_close_path(cr);
    steel(cr, 25, 25, 90, 90);
    ellipse(cr, 55, 60, 26, 20);
    of(cr, kWhite, 2);
    ellipse(cr, 48, 54, 8, 5);
    set(cr, hex(0xffd9e8));
    cairo_fill(cr);
}

void cucumber_plate(Ctx& c) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, cy = c.h / 2.0, rx = c.w * 0.44, ry = c.h * 0.34;
    ellipse(cr, cx, cy, rx, ry);
    of(cr, hex(0x3f9b3f), 1.5, hex(0x245a24));
    // Raising the flesh by 2 leaves more rind below than above, which gives the slice some
    // thickness: with an ry of 34 the rind shows 4.8 at the top and 8.8 at the bottom. The seeds
    // are raised by the same 2 to stay centred on the flesh.
    ellipse(cr, cx, cy - 2, rx * 0.86, ry * 0.8);
    set(cr, hex(0xc8ec9e));
    cairo_fill(cr);
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        ellipse(cr, cx + std::cos(a) * rx * 0.45, cy - 2 + std::sin(a) * ry * 0.42, 2.5, 3.5);
    }
    set(cr, hex(0xf6ffe6));
    cairo_fill(cr);
}

// The parts overlap from the base upwards so that no gaps open between them: the bowl's flat
// bottom at y 112 covers the base's top edge at 110, the neck runs down into the bowl, and the
// nozzle's foot at 58 covers the neck's top at 54.
void steamer(Ctx& c) {
    cairo_t* cr = c.cr;
    soft_shadow(cr, 70, 160, 60, 10, 0.3);
    // base and bowl
    rounded_rect(cr, 18, 110, 104, 48, 16);
    of(cr, hex(0xffb3d1), 2.5);
    cairo_move_to(cr, 14, 112);
    cairo_curve_to(cr, 14, 70, 126, 70, 126, 112);
    cairo_close_path(cr);
    of(cr, kWhite, 2.5);
    // neck and nozzle pointing up
    rounded_rect(cr, 58, 54, 24, 34, 8);
    of(cr, hex(0xfff0f6), 2.5);
    cairo_move_to(cr, 50, 58);
    cairo_line_to(cr, 90, 58);
    cairo_line_to(cr, 82, 40);
    cairo_line_to(cr, 58, 40);
    cairo_close_path(cr);
    steel(cr, 50, 40, 90, 60);
    cairo_arc(cr, 44, 134, 7, 0, 2 * M_PI);
    set(cr, hex(0x8fe3c8));
    cairo_fill(cr);
    cairo_arc(cr, 70, 134, 7, 0, 2 * M_PI);
    set(cr, hex(0xffc93c));
    cairo_fill(cr);
    // wisps (the particle steam adds more)
    for (int k = 0; k < 2; ++k) {
        cairo_move_to(cr, 62 + k * 16, 34);
        cairo_curve_to(cr, 52 + k * 16, 22, 76 + k * 16, 16, 64 + k * 16, 4);
    }
    set(cr, kWhite, 0.85);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void shampoo_bottle(Ctx& c) {
    cairo_t* cr = c.cr;
    rounded_rect(cr, 14, 50, 72, 112, 22);
    // The gradient runs from x 14 to 86, the body's own left and right edges, so moving or
    // widening the body means changing these numbers too.
    cairo_pattern_t* p = cairo_pattern_create_linear(14, 0, 86, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.62, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.92, 0.36, 0.62);
    set(cr, kOutline);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    rounded_rect(cr, 34, 26, 32, 28, 6);
    of(cr, kWhite, 2);
    cairo_move_to(cr, 42, 26);
    cairo_line_to(cr, 50, 6);
    cairo_line_to(cr, 58, 26);
    cairo_close_path(cr);
    of(cr, hex(0xfff0f6), 2);
    rounded_rect(cr, 24, 86, 52, 44, 10);
    set(cr, kWhite, 0.9);
    cairo_fill(cr);
    // The rings shrink as k grows and the middle one drops by 8: (38, 104) with radius 6, (50,
    // 112) with 5, (62, 104) with 4. Stroking inside the loop keeps a line from joining one ring
    // to the next.
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, 38 + k * 12, 104 + (k % 2) * 8, 6 - k, 0, 2 * M_PI);
        set(cr, hex(0x8ccfff));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    shine(cr, 28, 70, 6, 14, 0.5);
}

void scrub(Ctx& c) {
    cairo_t* cr = c.cr;
    // The bristles go in before the body so that it hides their roots: they start at y 58, while
    // the body's lower rim is at about y 64 even above the outermost ones. Odd ones lean 2 to the
    // right, even ones 2 to the left.
    for (int k = 0; k < 12; ++k) {
        double x = 20 + k * 8.2;
        cairo_move_to(cr, x, 58);
        cairo_line_to(cr, x + (k % 2 ? 2 : -2), 92);
    }
    set(cr, hex(0xfff0d8));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    ellipse(cr, 65, 48, 58, 26);
    of(cr, hex(0xd79a5e), 2.5);
    ellipse(cr, 65, 36, 36, 12);
    of(cr, hex(0xff8fc4), 2);
    shine(cr, 50, 40, 14, 4, 0.5);
}

void towel_use(Ctx& c) {
    cairo_t* cr = c.cr;
    // The second layer is narrower, 122 against 134, and starts at y 64, so it overlaps the first,
    // which ends at 68, and lies on top of it.
    for (int k = 0; k < 2; ++k) {
        rounded_rect(cr, 8 + k * 6, 20 + k * 44, 134 - k * 12, 48, 14);
        of(cr, k ? hex(0xc9e6ff) : hex(0xffd6e6), 2.5);
        cairo_move_to(cr, 20 + k * 6, 34 + k * 44);
        cairo_line_to(cr, 130 - k * 6, 34 + k * 44);
        set(cr, kWhite, 0.8);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

void towel_icon(Ctx& c) {
    cairo_t* cr = c.cr;
    for (int k = 0; k < 2; ++k) {
        // Two rolls seen end-on, at x 40 and 100; with a radius of 34 they overlap by 8 and the
        // second lies in front. The white arc from 0.3 to 5.5 radians stops short of a full turn,
        // which makes it read as a rolled edge.
        double x = 40 + k * 60, y = 60;
        ellipse(cr, x, y, 34, 34);
        of(cr, k ? hex(0xc9e6ff) : hex(0xffd6e6), 2.5);
        cairo_arc(cr, x, y, 20, 0.3, 5.5);
        set(cr, kWhite, 0.9);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 8, 0, 2 * M_PI);
        set(cr, darker(k ? hex(0xc9e6ff) : hex(0xffd6e6), 0.1));
        cairo_fill(cr);
    }
}

// The body reaches down to y 104 and hides the handle's top at 96, and the nozzle's wide end at x
// 70 lies on the body, which starts at 57; the drawing order depends on these overlaps. For the
// icon the same coordinates are shrunk, and the transform stays on to the end.
void dryer(Ctx& c, bool icon) {
    cairo_t* cr = c.cr;
    if (icon) {
        cairo_translate(cr, 6, 6);
        cairo_scale(cr, 0.78, 0.8);
    }
    // handle
    cairo_save(cr);
    cairo_translate(cr, 118, 96);
    cairo_rotate(cr, 0.25);
    rounded_rect(cr, -16, 0, 32, 52, 12);
    of(cr, hex(0xc9a7ff), 2.5);
    cairo_restore(cr);
    // body
    ellipse(cr, 115, 60, 58, 44);
    of(cr, hex(0xff8fc4), 2.5);
    // nozzle to the left
    cairo_move_to(cr, 70, 38);
    cairo_line_to(cr, 12, 46);
    cairo_line_to(cr, 12, 72);
    cairo_line_to(cr, 70, 82);
    cairo_close_path(cr);
    of(cr, hex(0xff6fae), 2.5);
    rounded_rect(cr, 4, 42, 14, 36, 4);
    steel(cr, 4, 42, 18, 78);
    ellipse(cr, 128, 60, 24, 24);
    of(cr, kWhite, 2);
    for (int k = 0; k < 6; ++k) {
        double a = k * M_PI / 3;
        cairo_move_to(cr, 128, 60);
        cairo_line_to(cr, 128 + std::cos(a) * 18, 60 + std::sin(a) * 18);
    }
    set(cr, hex(0xffb3d1));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    shine(cr, 100, 32, 20, 6, 0.5);
}

void dust_remover(Ctx& c) {
    cairo_t* cr = c.cr;
    rotated_capsule(cr, 100, 46, 220, 46, 13, hex(0x8fe3c8), 2.5);
    rounded_rect(cr, 70, 26, 36, 40, 6);
    steel(cr, 70, 26, 106, 66);
    for (int k = 0; k < 9; ++k) {
        // Nine bristles leave the collar 5.8 apart and spread about y 45, the distance from that
        // axis growing 1.5 times by the tips: the first has y 22 and ends at 10.5, the last has
        // 68.4 and ends at 80.1.
        double y = 22 + k * 5.8;
        cairo_move_to(cr, 72, y + 2);
        cairo_curve_to(cr, 50, y, 30, (y - 45) * 1.3 + 45, 10, (y - 45) * 1.5 + 45);
    }
    set(cr, hex(0xfff0d8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int k = 0; k < 3; ++k) glint(cr, 160 + k * 18, 46, 5, 0.9);
}

void nail_cutter(Ctx& c, bool icon) {
    cairo_t* cr = c.cr;
    if (icon) {
        // The calls apply to the drawing from the last to the first: its centre (50, 115) moves to
        // the origin, is scaled by 0.52, turned by 45 degrees and put at (65, 65). The jaw end
        // (50, 222) lands near (25.7, 104.3), at the lower left.
        cairo_translate(cr, 65, 65);
        cairo_rotate(cr, M_PI / 4);
        cairo_scale(cr, 0.52, 0.52);
        cairo_translate(cr, -50, -115);
    }
    // jaws at the bottom, lever on top
    capsule(cr, 50, 30, 50, 200, 20);
    steel(cr, 20, 0, 80, 230);
    cairo_move_to(cr, 36, 196);
    cairo_line_to(cr, 30, 222);
    cairo_line_to(cr, 50, 214);
    cairo_line_to(cr, 70, 222);
    cairo_line_to(cr, 64, 196);
    set(cr, kSteelDark);
    cairo_fill(cr);
    // The lever is an open curve, so two strokes, 14 dark and 9 pink, give it an outline of 2.5 on
    // either side. The pivot comes afterwards and sits over its lower end.
    cairo_move_to(cr, 50, 180);
    cairo_curve_to(cr, 92, 150, 90, 60, 70, 12);
    set(cr, kOutline);
    cairo_set_line_width(cr, 14);
    cairo_stroke_preserve(cr);
    set(cr, hex(0xff8fc4));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    cairo_arc(cr, 50, 182, 7, 0, 2 * M_PI);
    of(cr, kSteel, 1.5);
}

void water_drop(Ctx& c) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0;
    cairo_move_to(cr, cx, 2);
    cairo_curve_to(cr, cx + 4, 14, c.w - 2, 22, c.w - 2, 31);
    // The radius cx - 2 makes the arc start exactly where the curve ends, at (c.w - 2, 31), and
    // finish at (2, 31), where the next curve begins. Since y runs down, going from 0 to pi passes
    // through the bottom of the drop.
    cairo_arc(cr, cx, 31, cx - 2, 0, M_PI);
    cairo_curve_to(cr, 2, 22, cx - 4, 14, cx, 2);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.8, 0.95, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.35, 0.7, 1, 0.9);
    set(cr, hex(0x2f7fd0));
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    shine(cr, cx - 5, 30, 3.5, 6, 0.9);
}

// A soft heap of creamy lather filling most of a w x h canvas: overlapping
// puffs with one pale outline round them all.
void lather(cairo_t* cr, int w, int h, unsigned seed) {
    // A fixed seed makes the heap repeatable from run to run; changing the number or order of the
    // random draws below reshapes it.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> U(0, 1);
    const double cx = w / 2.0, cy = h / 2.0 + h * 0.04;
    std::vector<std::array<double, 3>> puffs;
    // Nine puffs stand 40 degrees apart with up to 0.4 radian of jitter. Their offset from the
    // centre is reduced by the puff's own radius plus 4, so a larger puff is placed further in and
    // keeps clear of the edges. On a 90 by 80 canvas the radii run from 13.6 to 18.4.
    for (int k = 0; k < 9; ++k) {
        const double a = k * 2 * M_PI / 9 + U(rng) * 0.4;
        const double r = std::min(w, h) * (0.17 + 0.06 * U(rng));
        puffs.push_back({cx + std::cos(a) * (w / 2.0 - r - 4) * 0.78,
                         cy + std::sin(a) * (h / 2.0 - r - 4) * 0.7, r});
    }
    puffs.push_back({cx, cy, std::min(w, h) * 0.3});
    // The path is built twice because cairo_stroke uses it up. The circles are stroked first and
    // their union is filled over them, which wipes out the lines inside the heap and leaves half
    // of the 2.6 wide pen round the outside.
    auto path = [&] {
        cairo_new_path(cr);
        for (const auto& p : puffs) {
            // Without a new sub-path cairo_arc would draw a straight line from the end of the
            // previous puff to the start of this one.
            cairo_new_sub_path(cr);
            cairo_arc(cr, p[0], p[1], p[2], 0, 2 * M_PI);
        }
    };
    path();
    cairo_set_source_rgba(cr, 0.62, 0.74, 0.9, 0.9);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    path();
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - w * 0.12, cy - h * 0.15, 2, cx, cy, w * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.88, 0.93, 1, 1);
    cairo_set_source(cr, p);
    // Under the winding rule circles traced in the same direction add up where they overlap; the
    // even-odd rule would punch holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Each bubble's centre is held r + 2 from the edges: on a 90 by 80 canvas one of radius 11 moves
// at most 32 sideways and 27 up or down. The distance factor d is uniform and not spread by area,
// so bubbles crowd towards the middle. Half the canvas has to exceed rmax + 2 both ways.
void bubbles(cairo_t* cr, int w, int h, unsigned seed, int count, double rmin, double rmax) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> U(0, 1);
    for (int k = 0; k < count; ++k) {
        double r = rmin + (rmax - rmin) * U(rng);
        double a = U(rng) * 2 * M_PI, d = U(rng);
        double x = w / 2.0 + std::cos(a) * d * (w / 2.0 - r - 2),
               y = h / 2.0 + std::sin(a) * d * (h / 2.0 - r - 2);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_pattern_t* p =
            cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.8, 0.92, 0.96, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.82, 0.95, 0.95);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_source_rgba(cr, 0.55, 0.68, 0.85, 0.9);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
        shine(cr, x - r * 0.35, y - r * 0.35, r * 0.22, r * 0.15, 0.9);
    }
}

// Grey dust caught in the hair spa's hair: soft clumps and specks, only where
// the hair is, a few pixels in from its outline, and never up to the picture's
// own edges.
void hair_dust(Ctx& c) {
    cairo_t* cr = c.cr;
    const double px = 382.002869, py = 597.859009;
    design_space(c, px, py);
    cairo_push_group(cr);
    girl::spa_hair(cr, girl::kSpa, 3);
    cairo_pattern_t* hair = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, hair);
    cairo_paint(cr);
    // With IN, each paint keeps the new copy only where something is already there and clears the
    // rest. Eight copies shifted by 4 in directions 45 degrees apart leave just the points that
    // are hair in all of them. Popping the group also restores the operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
    const double in = 4;
    for (int k = 0; k < 8; ++k) {
        cairo_save(cr);
        cairo_translate(cr, in * std::cos(k * M_PI / 4), in * std::sin(k * M_PI / 4));
        cairo_set_source(cr, hair);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_pattern_t* inside = cairo_pop_group(cr);
    cairo_pattern_destroy(hair);

    cairo_push_group(cr);
    // The margin has to stay above the largest clump radius, 26: a clump centred 34 from an edge
    // still ends 8 short of it.
    const double margin = 34;  // clumps and specks keep clear of the picture's edges
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> X(px - c.w / 2.0 + margin, px + c.w / 2.0 - margin),
        Y(py - c.h / 2.0 + margin, py + c.h / 2.0 - margin), R(10, 26), U(0, 1);
    for (int k = 0; k < 190; ++k) {
        double x = X(rng), y = Y(rng), r = R(rng);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.67, 0.63, 0.62);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 0.66, 0.63, 0.6, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.62, 0.58, 0.55, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    for (int k = 0; k < 320; ++k) {
        cairo_arc(cr, X(rng), Y(rng), 1.4 + U(rng) * 1.6, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.42, 0.38, 0.35, 0.85);
        cairo_fill(cr);
    }
    // a few fluffs: little grey curls of lint
    for (int k = 0; k < 14; ++k) {
        double x = X(rng), y = Y(rng), a = U(rng) * 2 * M_PI;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 9 * std::cos(a), y + 9 * std::sin(a), x + 4, y + 10, x + 12, y + 6);
        cairo_set_source_rgba(cr, 0.85, 0.83, 0.8, 0.8);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    // The dust becomes the source and is painted through the stencil's alpha, so whatever fell
    // outside the trimmed hair is dropped.
    cairo_pop_group_to_source(cr);
    cairo_mask(cr, inside);
    cairo_pattern_destroy(inside);
}

// The dryer's air: a curl of white (tinted warm by its effect) that thickens
// and brightens from its inner end outwards, with a soft glow round it.
void air_swirl(Ctx& c) {
    cairo_t* cr = c.cr;
    centre_space(c);
    const double r_max = c.w * 0.36;
    const int steps = 48;
    // The whole glow is laid down before the core, so it can't cover the bright line. It is 2.6
    // times as wide at 0.22 of the opacity.
    for (int pass = 0; pass < 2; ++pass) {
        // One stroke has a single width and alpha, so the curl is cut into 48 short ones to let
        // both grow: the core's width goes from 1.6 to about 4.7 and its alpha from 0.25 to about
        // 0.98. Round caps close the gaps at the bends.
        for (int i = 0; i < steps; ++i) {
            const double t0 = static_cast<double>(i) / steps, t1 = (i + 1.0) / steps;
            auto at = [&](double t) {
                const double a = t * 1.4 * 2 * M_PI, r = r_max * (0.2 + 0.8 * t);
                return girl::Pt{r * std::cos(a), r * std::sin(a)};
            };
            const girl::Pt a = at(t0), b = at(t1);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
            const double w = (pass == 0 ? 2.6 : 1.0) * (1.6 + 3.2 * t0);
            cairo_set_line_width(cr, w);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_source_rgba(cr, 1, 1, 1, (pass == 0 ? 0.22 : 1.0) * (0.25 + 0.75 * t0));
            cairo_stroke(cr);
        }
    }
}

void red_star(Ctx& c) {
    star_path(c.cr, c.w / 2.0, c.h / 2.0 + 2, c.w * 0.48, c.w * 0.2, 5);
    of(c.cr, hex(0xff3048), 1.2, hex(0x9a1020));
}

// Kind 3 has no case of its own and takes the default branch, so an unknown number gives a water
// drop too. Star, dot, heart and puff are pure white, which lets a tint set their colour.
void fx(Ctx& c, int kind) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, cy = c.h / 2.0, r = c.w / 2.0;
    switch (kind) {
        case 0:
            star_path(cr, cx, cy + 1, r * 0.95, r * 0.42, 5);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            break;
        case 1:
        case 4: {
            cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
            // The dot still has alpha 0.8 half way out and looks firm; the puff is down to 0.6 at
            // 0.3 and looks soft. Beyond r the last stop's zero alpha goes on, so painting the
            // whole canvas leaves the corners clear.
            cairo_pattern_add_color_stop_rgba(p, kind == 4 ? 0.3 : 0.5, 1, 1, 1,
                                              kind == 4 ? 0.6 : 0.8);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_set_source(cr, p);
            cairo_paint(cr);
            cairo_pattern_destroy(p);
            break;
        }
        case 2:
            heart_path(cr, cx, cy + 2, c.w * 0.95);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            break;
        case 5: {
            // sparkle: a soft glow behind a four-point star (white: the effect
            // gives it its colour)
            cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
            cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.35);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_set_source(cr, p);
            cairo_paint(cr);
            cairo_pattern_destroy(p);
            star_path(cr, cx, cy, r * 0.98, r * 0.2, 4);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            break;
        }
        case 6: {
            // confetti: a paper strip with a slight bend, the far half a
            // shade darker where it turns away
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, -0.35);
            cairo_move_to(cr, -13, -6);
            cairo_curve_to(cr, -5, -9, 5, -3, 13, -6);
            cairo_line_to(cr, 13, 6);
            cairo_curve_to(cr, 5, 9, -5, 3, -13, 6);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            // The shaded half repeats the strip's right edge from (13, -6) to (13, 6) and is
            // painted on top, so a change to the strip's shape has to be carried over here.
            cairo_move_to(cr, 1, -5.2);
            cairo_curve_to(cr, 6, -3.5, 9, -5, 13, -6);
            cairo_line_to(cr, 13, 6);
            cairo_curve_to(cr, 9, 7.5, 6, 5.5, 1, 6.4);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        }
        default: {
            // a water drop: light blue, a deeper blue towards its rim, a
            // white glint; the spray tints it only lightly
            cairo_move_to(cr, cx, 2);
            cairo_curve_to(cr, cx + 3, 10, c.w - 6, 14, c.w - 6, 20);
            // The radius cx - 6 joins the arc to the curves at (c.w - 6, 20) and (6, 20), so c.w
            // has to be above 12.
            cairo_arc(cr, cx, 20, cx - 6, 0, M_PI);
            cairo_curve_to(cr, 6, 14, cx - 3, 10, cx, 2);
            cairo_close_path(cr);
            cairo_pattern_t* p = cairo_pattern_create_radial(cx - 2, 18, 1, cx, 19, cx - 4);
            cairo_pattern_add_color_stop_rgba(p, 0, 0.78, 0.93, 1.0, 0.9);
            cairo_pattern_add_color_stop_rgba(p, 0.7, 0.5, 0.78, 1.0, 0.9);
            cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.58, 0.92, 0.95);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            ellipse(cr, cx - 4, 17, 2.6, 4.2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
            break;
        }
    }
}

}  // namespace

// Ties drawings to picture names. level_tile in Ui.cpp asks draw_named for several of them, such
// as Dryer-penal.png and Foam.png, so their spelling has to stay the same in both places. Tools
// with a separate icon go through lambdas that set the flag.
void register_tools() {
    add("Applier.png", applier);
    add("Shower.png", shower);
    add("Eye Dark Part Remover.png", dark_remover);
    add("Twizzer_use 2.png", tweezers);
    add("Pimple Remover_Use.png", [](Ctx& c) { pimple_remover(c, false); });
    add("Pimple Remover Penal.png", [](Ctx& c) { pimple_remover(c, true); });
    add("Plate.png", plate);
    add("Pimple Dot remover.png", dot_remover);
    add("Cream 2.png", cream_jar);
    add("Cream 2 Applier.png", cream_applier);
    add("Cuce 1 Plate.png", cucumber_plate);
    add("Cuce 2 Plate.png", cucumber_plate);
    add("Stemer.png", steamer);
    add("Shampoo-Bottle.png", shampoo_bottle);
    add("Scrub.png", scrub);
    add("Towel-Use.png", towel_use);
    add("Towel-Penal.png", towel_icon);
    add("Dryer-Use.png", [](Ctx& c) { dryer(c, false); });
    add("Dryer-penal.png", [](Ctx& c) { dryer(c, true); });
    add("Dust-Remover.png", dust_remover);
    add("Nail-Cutter-Use.png", [](Ctx& c) { nail_cutter(c, false); });
    add("Nail-Cutter-Penal.png", [](Ctx& c) { nail_cutter(c, true); });
    add("Water_Drop.png", water_drop);
    // The lather is opaque in its middle, so the bubbles have to be drawn after it. The seeds 3
    // and 8 fix the look of this heap.
    add("Foam.png", [](Ctx& c) {
        lather(c.cr, c.w, c.h, 3);
        bubbles(c.cr, c.w, c.h, 8, 12, 4, 11);
    });
    add("Shampoo-on-Hand.png", [](Ctx& c) {
        lather(c.cr, c.w, c.h, 4);
        bubbles(c.cr, c.w, c.h, 4, 18, 5, 14);
    });
    add("Hair-Dust.png", hair_dust);
    add("fx_swirl.png", air_swirl);
    add("1471709227_Star Red.png", red_star);
    add("fx_star.png", [](Ctx& c) { fx(c, 0); });
    add("fx_dot.png", [](Ctx& c) { fx(c, 1); });
    add("fx_heart.png", [](Ctx& c) { fx(c, 2); });
    add("fx_drop.png", [](Ctx& c) { fx(c, 3); });
    add("fx_puff.png", [](Ctx& c) { fx(c, 4); });
    add("fx_sparkle.png", [](Ctx& c) { fx(c, 5); });
    add("fx_confetti.png", [](Ctx& c) { fx(c, 6); });
}

}  // namespace artgen
