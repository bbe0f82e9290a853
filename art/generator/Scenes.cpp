// Backgrounds and the loading screen's scenery.

#include <cmath>
#include <random>

#include "Girl.h"

namespace artgen {
namespace {

// Outlines and fills the current path, and uses it up. The stroke is laid first at twice lw and
// the fill then hides its inner half: lw 2.5 strokes 5 wide and leaves 2.5 showing outside the
// shape. Where parts of one path overlap, the fill also hides the lines between them, so they read
// as a single shape.
void of(cairo_t* cr, Rgb fill, double lw, Rgb line = kOutline) {
    set(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
}

// Paints the whole surface and not just y0 to y1: beyond its ends the gradient carries on in the
// end colours. It covers whatever was drawn before, so it has to be a scene's first step.
void vgrad(cairo_t* cr, double y0, double y1, Rgb a, Rgb b) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Scatters n round lights over the 768 by 1024 design space, whatever the size of the surface. The
// generator is seeded afresh on every call, so the same arguments repeat the same pattern within
// one build; changing n adds or drops lights at the end of the sequence and leaves the earlier
// ones in place.
void bokeh(cairo_t* cr, unsigned seed, int n, double rmin, double rmax, double alpha,
           Rgb c = kWhite) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> X(0, 768), Y(0, 1024), U(0, 1);
    for (int k = 0; k < n; ++k) {
        // The three draws are taken in this order, one light after another. Adding a draw or
        // swapping two would move the lights of every scene that calls this.
        double x = X(rng), y = Y(rng), r = rmin + (rmax - rmin) * U(rng);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
        // Still 0.6 of the strength at 0.7 of the radius, then down to nothing at the rim: a disc
        // with a soft edge rather than a hard one.
        cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, alpha * 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// Five overlapping circles, placed and sized in units of s, make one path, so the white fill hides
// the outline wherever it runs inside the cloud. That works at the default alpha of 1; with less,
// the inner lines would show through the fill.
void cloud(cairo_t* cr, double x, double y, double s, double alpha = 1) {
    cairo_new_path(cr);
    double parts[5][3] = {{-0.55, 0.15, 0.32},
                          {-0.2, -0.12, 0.42},
                          {0.22, -0.2, 0.46},
                          {0.58, 0.08, 0.3},
                          {0, 0.2, 0.4}};
    for (auto& p : parts) {
        // Without a new sub-path cairo would join each circle to the last with a straight line,
        // and the stroke would draw it.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * M_PI);
    }
    set(cr, hex(0xb9c9e8), alpha);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    set(cr, kWhite, alpha);
    cairo_fill(cr);
    shine(cr, x - 0.1 * s, y - 0.25 * s, 0.3 * s, 0.1 * s, 0.6 * alpha);
}

// Fills from a wavy ridge down to the bottom edge. y is the ridge's middle height and the two
// sines together can carry it at most 1.5 * amp either way, so amp 26 at y 740 stays between 701
// and 779. phase shifts the waves, which keeps two ridges in one scene from running parallel.
void hills(cairo_t* cr, double y, double amp, Rgb c, double phase) {
    cairo_move_to(cr, 0, 1024);
    // 768 is a multiple of the step of 8, so the last point falls exactly on the right edge.
    for (int x = 0; x <= 768; x += 8)
        cairo_line_to(
            cr, x,
            y - amp * std::sin(x / 140.0 + phase) - amp * 0.5 * std::sin(x / 57.0 + phase * 2));
    cairo_line_to(cr, 768, 1024);
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill(cr);
}

// A round cartoon tree h tall from its base (y down); `crown` is the canopy's
// radius against the height (a rounder, bushier tree when larger).
void tree(cairo_t* cr, double x, double base, double h, Rgb leaf, int seed, double crown = 0.24) {
    // For h 420 and the default crown, r is 100.8 and the canopy's centre lies 289 above the base.
    // The factor 1.3 makes room for the ring of circles below, which reaches at most 0.65 r + 0.62
    // r above that centre, so the tree's top comes out close to h.
    double r = h * crown, cy = base - h + r * 1.3;
    double neck = cy + r * 0.2;  // where the trunk meets the canopy
    // The trunk is painted before the canopy, which then covers its upper end.
    cairo_move_to(cr, x - 14, base);
    cairo_curve_to(cr, x - 10, base - (base - neck) * 0.5, x - 8, neck + 10, x - 6, neck);
    cairo_line_to(cr, x + 6, neck);
    cairo_curve_to(cr, x + 8, neck + 10, x + 10, base - (base - neck) * 0.5, x + 14, base);
    cairo_close_path(cr);
    of(cr, hex(0xa8703f), 2.5);
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> U(-1, 1);
    cairo_new_path(cr);
    // Seven circles round the centre, each nudged by up to 6 units either way, give the canopy its
    // uneven edge.
    for (int k = 0; k < 7; ++k) {
        double a = k * 2 * M_PI / 7;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + std::cos(a) * r * 0.75 + U(rng) * 6,
                  cy + std::sin(a) * r * 0.65 + U(rng) * 6, r * 0.62, 0, 2 * M_PI);
    }
    cairo_new_sub_path(cr);
    // The ring's circles stand 0.65 to 0.75 r out with a radius of 0.62 r, which leaves the middle
    // open; this one closes it before the whole is stroked and filled as one shape.
    cairo_arc(cr, x, cy, r * 0.8, 0, 2 * M_PI);
    set(cr, darker(leaf, 0.45));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    set(cr, leaf);
    cairo_fill(cr);
    // The small dots draw on the same generator as the canopy, so a change to the number of
    // circles above moves them as well.
    for (int k = 0; k < 5; ++k) {
        cairo_arc(cr, x + U(rng) * r * 0.8, cy + U(rng) * r * 0.7, 6, 0, 2 * M_PI);
        set(cr, hex(0xff6f91));
        cairo_fill(cr);
    }
    shine(cr, x - r * 0.35, cy - r * 0.5, r * 0.35, r * 0.18, 0.35);
}

// Painted from back to front: sky, sun, far hill, house, near hill, path, flowers. Each step
// covers what lies under it, so the order is what sets the depth.
void loading_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    vgrad(cr, 0, 760, hex(0x7fc8ff), hex(0xffe0ef));
    cairo_arc(cr, 640, 150, 60, 0, 2 * M_PI);
    set(cr, hex(0xfff2a8));
    cairo_fill(cr);
    soft_shadow(cr, 640, 150, 120, 120, 0.0);
    hills(cr, 740, 26, hex(0xa9e2a0), 0.3);
    // salon house on the hill
    rounded_rect(cr, 540, 640, 150, 110, 10);
    of(cr, hex(0xfff0f6), 2.5);
    cairo_move_to(cr, 525, 645);
    cairo_line_to(cr, 615, 585);
    cairo_line_to(cr, 705, 645);
    cairo_close_path(cr);
    of(cr, hex(0xff6fae), 2.5);
    rounded_rect(cr, 600, 690, 30, 60, 6);
    of(cr, hex(0xc9a7ff), 2);
    for (int k = 0; k < 2; ++k) {
        rounded_rect(cr, 556 + k * 96, 668, 28, 28, 5);
        of(cr, hex(0x8ccfff), 2);
    }
    // Drawn after the house, so this nearer ridge passes in front of the far hill.
    hills(cr, 800, 18, hex(0x7fd17a), 1.7);
    // path
    cairo_move_to(cr, 0, 930);
    cairo_curve_to(cr, 250, 905, 520, 905, 768, 930);
    cairo_line_to(cr, 768, 1000);
    cairo_curve_to(cr, 520, 985, 250, 985, 0, 1000);
    cairo_close_path(cr);
    set(cr, hex(0xf2d9a6));
    cairo_fill(cr);
    // Both coordinates are drawn before the test, so a flower left out for falling on the path
    // does not shift the later ones. Those left out are not replaced, so fewer than 60 may appear.
    // The colours run through 1 to 10 by k, skipped flowers included.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> X(0, 768), Y(820, 1024);
    for (int k = 0; k < 60; ++k) {
        double x = X(rng), y = Y(rng);
        if (y > 900 && y < 1000) continue;
        cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
        set(cr, item_colour(k % 10 + 1));
        cairo_fill(cr);
    }
}

// A soft pool of shade (y down), darkening what lies under it in its own hue.
void shade_pool(cairo_t* cr, double x, double y, double rx, double ry, double alpha, Rgb tint) {
    // The save and restore keep the multiply operator and the squashed scale from leaking into
    // later drawing. Multiplying by the tint can darken what is there but not lighten it, so the
    // ground must be painted first.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_translate(cr, x, y);
    // Gradient and circle are both of radius 1 and become an ellipse through this scale. rx and ry
    // must not be zero: cairo cannot invert such a matrix and puts the context into an error
    // state, after which it draws nothing more.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, tint.r, tint.g, tint.b, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, tint.r, tint.g, tint.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Where the full-length girl stands on a full-screen backdrop (her sprite and
// the backdrop share the design space: canvas y is 1024 less design y).
struct Stance {
    // Both y values are canvas ones, already turned over, so they can be drawn at directly.
    // "standing" is the foot on side -1 and "resting" the one on side 1.
    double standing_x, standing_y, resting_x, resting_y;
};
// Asks the girl's own foot functions for the places instead of repeating numbers, so the shadows,
// the menu's rug and the garden's lawn follow if those functions change.
Stance stance() {
    using girl::foot_ground;
    using girl::foot_point;
    return {foot_point(-1, 56, 0).x, 1024 - foot_ground(-1), foot_point(1, 56, 0).x,
            1024 - foot_ground(1)};
}

// Her shadow on the ground: a soft pool under both feet, deepest under the foot
// that bears her weight, and a darker touch under each sole.
void ground_shadow(cairo_t* cr, Rgb tint = hex(0x5a3a6a), double strength = 1.0) {
    // Call it after the ground is painted, as shade_pool multiplies what is already there, and
    // before anything that should stand in front of the shadow.
    const Stance s = stance();
    // The wide pool leans towards the standing foot: with the feet at x 360 and 410 it would
    // centre on 382.5, not on 385.
    const double x = s.standing_x * 0.55 + s.resting_x * 0.45;
    const double y = (s.standing_y + s.resting_y) / 2 + 3;
    shade_pool(cr, x, y, 86, 19, 0.5 * strength, tint);
    shade_pool(cr, s.standing_x + 2, s.standing_y + 2, 26, 7, 0.55 * strength, tint);
    shade_pool(cr, s.resting_x + 1, s.resting_y + 2, 15, 5, 0.45 * strength, tint);
}

// Vertical stripes 32 wide with gaps as wide. The gradient under them repaints the whole surface,
// so this too belongs at the start of a scene.
void salon_wall(cairo_t* cr, Rgb a, Rgb b) {
    vgrad(cr, 0, 1024, a, b);
    for (int x = 0; x < 768; x += 64) {
        cairo_rectangle(cr, x, 0, 32, 1024);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_fill(cr);
    }
}

void floor(cairo_t* cr, double y, Rgb c) {
    cairo_rectangle(cr, 0, y, 768, 1024 - y);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, 1024);
    Rgb d = darker(c, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 0, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, 768, y);
    set(cr, kWhite, 0.6);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void curtains(cairo_t* cr, Rgb c) {
    for (int side : {0, 1}) {
        // The right curtain is the left one mirrored: it starts from x 768 and every offset is
        // multiplied by -1.
        double x0 = side ? 768 : 0, dir = side ? -1 : 1;
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x0 + dir * 150, 0);
        cairo_curve_to(cr, x0 + dir * 110, 300, x0 + dir * 40, 420, x0 + dir * 90, 560);
        cairo_curve_to(cr, x0 + dir * 60, 700, x0 + dir * 40, 900, x0, 1024);
        cairo_close_path(cr);
        of(cr, c, 2.5);
        // Three folds that draw together on their way down: 34 apart at the top, 14 apart at the
        // bottom. They form one path, stroked once after the cloth is filled.
        for (int k = 1; k < 4; ++k) {
            cairo_move_to(cr, x0 + dir * k * 34, 0);
            cairo_curve_to(cr, x0 + dir * k * 28, 300, x0 + dir * k * 10, 500, x0 + dir * k * 14,
                           1024);
        }
        set(cr, darker(c, 0.2), 0.6);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, 0, 768, 40);
    of(cr, darker(c, 0.1), 2);
    // With y down, an arc from 0 to pi is the lower half of its circle, so the scallops hang below
    // the band. The straight lines cairo adds from one arc to the next run along y 40, the band's
    // own lower edge.
    for (int k = 0; k < 16; ++k) {
        cairo_arc(cr, 24 + k * 48, 40, 22, 0, M_PI);
    }
    of(cr, darker(c, 0.1), 2);
}

// The curtains come last so that they hang in front of wall, floor and rug.
void main_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    salon_wall(cr, hex(0xffe3f0), hex(0xffc7df));
    bokeh(cr, 5, 26, 20, 60, 0.35);
    floor(cr, 820, hex(0xf6c9a8));
    // the girl stands on a round pink rug, her shadow on it: the menu draws her
    // smaller, so the full-length stance is mapped onto the menu's picture of her
    using M = girl::MenuFigure;
    cairo_save(cr);
    // Carries a point of the full-length picture to the menu's. At canvas x about_x and y 1024 -
    // about_y the scaled terms cancel, which leaves M::x and 1024 - M::y, so that point of her
    // lands where the menu puts it and the rest shrinks around it. The extra 1024 terms are there
    // because the figure's y values are design ones, counted upwards.
    cairo_translate(cr, M::x - M::scale * M::about_x,
                    1024 - M::y + M::scale * M::about_y - M::scale * 1024);
    cairo_scale(cr, M::scale, M::scale);
    const Stance s = stance();
    // The squash to 0.2 is for the path alone. A cairo path outlives the restore, so the ellipse
    // is still there to be filled below, 250 by 50 before the menu's own scale.
    cairo_save(cr);
    cairo_translate(cr, (s.standing_x + s.resting_x) / 2 - 6, (s.standing_y + s.resting_y) / 2);
    cairo_scale(cr, 1, 0.2);
    cairo_arc(cr, 0, 0, 250, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, hex(0xff8fc4));
    cairo_fill(cr);
    // Must come before the outer restore: ground_shadow works in full-length coordinates and needs
    // the menu's mapping still in force.
    ground_shadow(cr);
    cairo_restore(cr);
    curtains(cr, hex(0xc2185b));
}

void level_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    vgrad(cr, 0, 1024, hex(0xe8dcff), hex(0xffd6ea));
    bokeh(cr, 8, 40, 10, 50, 0.45);
    floor(cr, 900, hex(0xd7c0ff));
    // Multiplying k and taking the remainder spreads the glints without a generator: k 5 gives x =
    // 30 + 785 % 720 = 95. The sizes go round 8, 11 and 14.
    for (int k = 0; k < 14; ++k)
        glint(cr, 30 + (k * 157) % 720, 20 + (k * 271) % 880, 8 + k % 3 * 3, 0.8);
}

void spa_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    vgrad(cr, 0, 1024, hex(0xd9f5ee), hex(0xa8e6d8));
    for (int y = 0; y < 1024; y += 64)
        for (int x = 0; x < 768; x += 64) {
            // A tile of 58 set 3 in from its cell of 64 leaves joints 6 wide.
            rounded_rect(cr, x + 3, y + 3, 58, 58, 8);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_fill(cr);
        }
    // bamboo at the sides
    for (int side : {0, 1}) {
        double x = side ? 720 : 48;
        // Pieces of 144 every 150 leave a gap of 6 as the cane's joint. The seventh ends at 1044,
        // past the bottom edge, so the cane does not stop short.
        for (int k = 0; k < 7; ++k) {
            rounded_rect(cr, x - 12, k * 150.0, 24, 144, 8);
            of(cr, hex(0x8fcf6a), 2);
        }
        for (int k = 0; k < 4; ++k) {
            cairo_save(cr);
            cairo_translate(cr, x, 100 + k * 240.0);
            // Turn and offset change sign together, so on both sides the leaves point inwards and
            // droop.
            cairo_rotate(cr, side ? -0.6 : 0.6);
            ellipse(cr, side ? -40 : 40, 0, 44, 12);
            of(cr, hex(0x6fbf53), 2);
            cairo_restore(cr);
        }
    }
    // Laid over tiles and bamboo alike, so the lights float in front of them.
    bokeh(cr, 12, 18, 10, 30, 0.5);
}

// Declared ahead because nail_bg calls it before its definition below.
void shelf_of_polish(cairo_t* cr);

void nail_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    salon_wall(cr, hex(0xfff0e0), hex(0xffd9c0));
    // Covers the striped wall from y 60 down, so the stripes stay in sight above it alone, behind
    // the shelf.
    cairo_rectangle(cr, 0, 60, 768, 1024);
    set(cr, hex(0xffb3d1));
    cairo_fill(cr);
    for (int y = 60; y < 1024; y += 48)
        for (int x = (y / 48) % 2 * 24; x < 768; x += 48) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 8, 0, 2 * M_PI);
        }
    set(cr, kWhite, 0.4);
    cairo_fill(cr);
    // Hides the seam at y 60. Together with the shelf, which fills 50 to 56, it also covers the
    // first row of dots, which spans 52 to 68.
    cairo_rectangle(cr, 0, 56, 768, 14);
    set(cr, hex(0xff6fae));
    cairo_fill(cr);
    shelf_of_polish(cr);
}

// A polish bottle standing on the shelf at (x, y), y down: glass body, neck, cap.
void polish_bottle(cairo_t* cr, double x, double y, double w, double h, Rgb colour, double fade) {
    // fade blends glass, line and cap towards pale tones of the wall by the same share, so a
    // bottle recedes as a whole.
    const Rgb glass = mix(colour, hex(0xfff0e0), fade);
    const Rgb line = mix(darker(colour, 0.35), hex(0xe8c2b0), fade);
    const Rgb cap = mix(hex(0x4a3a48), hex(0xe8d0d0), fade);
    rounded_rect(cr, x - w / 2, y - h, w, h, w * 0.3);
    set(cr, glass);
    cairo_fill_preserve(cr);
    set(cr, line);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The neck reaches one unit down into the glass, so no gap opens between them.
    cairo_rectangle(cr, x - w * 0.18, y - h - 3, w * 0.36, 4);
    set(cr, line);
    cairo_fill(cr);
    // With the cap a bottle stands 1.75 h + 3 tall. On a shelf at y 50 the tallest, h 25, reaches
    // up to y 3.25; beyond an h of about 26.8 the cap would be cut off by the picture's edge.
    rounded_rect(cr, x - w * 0.22, y - h - 3 - h * 0.75, w * 0.44, h * 0.75, 2);
    set(cr, cap);
    cairo_fill(cr);
    // The highlight weakens with fade too: 0.55 falls to about 0.47 at fade 0.3 and to 0.40 at
    // 0.55.
    rounded_rect(cr, x - w * 0.3, y - h * 0.75, w * 0.16, h * 0.5, 2);
    set(cr, kWhite, 0.55 * (1 - fade * 0.5));
    cairo_fill(cr);
}

// The shelf along the top of the nail bar's wall: polish bottles in little
// groups of different sizes, a jar of cotton balls and a potted plant, all in
// soft colours so that they stay part of the wall.
void shelf_of_polish(cairo_t* cr) {
    // The shelf's upper face; everything standing on it is placed from this value, so the whole
    // group moves with it.
    const double top = 50;
    cairo_rectangle(cr, 0, top, 768, 6);
    set(cr, hex(0xf6dcc8));
    cairo_fill(cr);
    cairo_move_to(cr, 0, top + 6);
    cairo_line_to(cr, 768, top + 6);
    set(cr, hex(0xdcae98));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // x is the bottle's middle and colour a number for item_colour. fade also tells the rows
    // apart: above 0.5 a bottle counts as back row and is lifted by 3, so a front bottle must stay
    // at 0.5 or less.
    struct Bottle {
        double x, w, h;
        int colour;
        double fade;
    };
    // back row first (paler, higher on the shelf), then the front row
    const Bottle bottles[] = {
        {168, 15, 17, 4, 0.55}, {196, 14, 15, 7, 0.55}, {356, 14, 16, 2, 0.55},
        {548, 15, 18, 6, 0.55}, {578, 13, 14, 9, 0.55}, {706, 14, 16, 3, 0.55},
        {154, 19, 22, 1, 0.3},  {182, 17, 19, 5, 0.3},  {212, 18, 24, 8, 0.3},
        {338, 20, 23, 3, 0.3},  {370, 16, 18, 10, 0.3}, {534, 18, 21, 2, 0.3},
        {563, 20, 25, 7, 0.3},  {594, 16, 18, 4, 0.3},  {690, 18, 22, 6, 0.3},
        {720, 17, 20, 9, 0.3},
    };
    // The table's order is the painting order, so the back row has to stay ahead of the front one
    // for the front bottles to overlap it.
    for (const Bottle& b : bottles)
        polish_bottle(cr, b.x, top - (b.fade > 0.5 ? 3 : 0), b.w, b.h, item_colour(b.colour),
                      b.fade);
    // a glass jar of cotton balls
    rounded_rect(cr, 440, top - 30, 40, 30, 8);
    set(cr, hex(0xdff1f6), 0.9);
    cairo_fill_preserve(cr);
    set(cr, hex(0xe2bfc8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Three balls at the bottom and two above: k 0 to 2 lie at y 41, k 3 and 4 at y 31. At 11
    // apart and 6.5 in radius they overlap a little.
    for (int k = 0; k < 5; ++k) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 449 + (k % 3) * 11, top - 9 - (k / 3) * 10, 6.5, 0, 2 * M_PI);
    }
    set(cr, kWhite);
    // Filled first and stroked after, the other way round from of(), so every ball keeps its full
    // outline where two overlap.
    cairo_fill_preserve(cr);
    set(cr, hex(0xd9c4d0));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    rounded_rect(cr, 437, top - 34, 46, 6, 3);
    set(cr, hex(0xf0c8d8));
    cairo_fill(cr);
    // a little plant in a pot
    for (int side : {-1, 1}) {
        // Tilts a side leaf about its foot at the pot. The path survives the restore and is filled
        // after it.
        cairo_save(cr);
        cairo_translate(cr, 268, top - 20);
        cairo_rotate(cr, side * 0.55);
        ellipse(cr, 0, -10, 6, 13);
        cairo_restore(cr);
        set(cr, hex(0x9fd6a0));
        cairo_fill(cr);
    }
    ellipse(cr, 268, top - 32, 5, 12);
    set(cr, hex(0x8ccc90));
    cairo_fill(cr);
    // The pot is painted after the leaves so that it stands in front of them.
    cairo_move_to(cr, 256, top - 18);
    cairo_line_to(cr, 280, top - 18);
    cairo_line_to(cr, 276, top);
    cairo_line_to(cr, 260, top);
    cairo_close_path(cr);
    set(cr, hex(0xf2b8a0));
    cairo_fill(cr);
}

void makeup_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    salon_wall(cr, hex(0xfde4ff), hex(0xf1c9ff));
    // mirror with bulbs behind the girl
    rounded_rect(cr, 84, 60, 600, 640, 300);
    of(cr, hex(0xffd98a), 8);
    // Inset by 28 on every side, with the corner radius also 28 less, so the golden frame keeps an
    // even width round the curve.
    rounded_rect(cr, 112, 88, 544, 584, 272);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 88, 768, 672);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.88, 0.96, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.75, 0.85, 0.97);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int k = 0; k < 14; ++k) {
        // Fourteen bulbs share thirteen steps from pi to 2 pi, so both ends get one: the first at
        // (68, 372), the last at (700, 372), the others over the top of the arch.
        double a = M_PI + k * M_PI / 13;
        double x = 384 + std::cos(a) * 316, y = 372 + std::sin(a) * 316;
        cairo_arc(cr, x, y, 16, 0, 2 * M_PI);
        of(cr, hex(0xfffbe0), 2);
    }
    floor(cr, 760, hex(0xe9b7ff));
}

void dress_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    salon_wall(cr, hex(0xfff3e6), hex(0xffe0f0));
    // clothes rails
    for (int side : {0, 1}) {
        // The rails run from 20 to 170 and from 600 to 750, leaving the middle free for the girl.
        double x0 = side ? 600 : 20;
        cairo_move_to(cr, x0, 150);
        cairo_line_to(cr, x0 + 150, 150);
        set(cr, hex(0xb08a5a));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        for (int k = 0; k < 4; ++k) {
            // The dresses hang 38 apart but are 48 wide at the hem, so each one overlaps the one
            // before it by 10.
            double x = x0 + 18 + k * 38;
            cairo_move_to(cr, x - 16, 200);
            cairo_line_to(cr, x, 160);
            cairo_line_to(cr, x + 16, 200);
            cairo_line_to(cr, x + 24, 330);
            cairo_line_to(cr, x - 24, 330);
            cairo_close_path(cr);
            of(cr, item_colour(k * 3 + side + 1), 2);
        }
    }
    floor(cr, 860, hex(0xf2c4a0));
    cairo_save(cr);
    cairo_translate(cr, 400, 900);
    // The rug is flattened as in main_bg, with the path built under the scale and filled after the
    // restore; the shadow follows so that it falls on the rug.
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 0, 0, 230, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, hex(0xff8fc4), 0.8);
    cairo_fill(cr);
    ground_shadow(cr);
}

void photo_bg(Ctx& c) {
    cairo_t* cr = c.cr;
    // An index without a case of its own, 6 among those registered, gets the blossom park. Each
    // scene paints its ground before ground_shadow and gives it a tint to suit that ground.
    switch (c.index) {
        case 1: {  // beach at sunset
            vgrad(cr, 0, 620, hex(0xff9a8b), hex(0xffe29a));
            // From pi to 2 pi is the upper half of the circle when y runs down: a half sun resting
            // on the horizon at y 600.
            cairo_arc(cr, 384, 600, 110, M_PI, 2 * M_PI);
            set(cr, hex(0xfff0a0));
            cairo_fill(cr);
            cairo_rectangle(cr, 0, 600, 768, 200);
            set(cr, hex(0x4fb3d9));
            cairo_fill(cr);
            for (int k = 0; k < 8; ++k) {
                cairo_move_to(cr, 60 + k * 90, 640 + k % 3 * 40);
                cairo_rel_line_to(cr, 50, 0);
            }
            set(cr, kWhite, 0.7);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            cairo_rectangle(cr, 0, 780, 768, 244);
            set(cr, hex(0xf6d79a));
            cairo_fill(cr);
            tree(cr, 90, 830, 420, hex(0x6fbf53), 1);
            ground_shadow(cr, hex(0x9a6a4a));
            break;
        }
        case 2: {  // city at night
            vgrad(cr, 0, 1024, hex(0x1c1a4a), hex(0x7b4fb0));
            bokeh(cr, 21, 40, 1, 3, 1.0);
            std::mt19937 rng(4);
            std::uniform_real_distribution<double> H(250, 600);
            // Twelve houses, 60 wide with gaps of 4. h runs from 250 to 600, so the roofs lie
            // between y 674 and 324 and stay clear of the moon.
            for (int x = 0; x < 768; x += 64) {
                double h = H(rng);
                cairo_rectangle(cr, x, 1024 - h - 100, 60, h + 100);
                set(cr, hex(0x2e2a66));
                cairo_fill(cr);
                // The rows start 20 below the roof. The remainder by 3 leaves one window in three
                // dark, shifted by one place from row to row, which makes slanting runs: row
                // number 20 at x 64 gives 84 for the first window, dark, and 85 for the second,
                // lit.
                for (double y = 1024 - h - 80; y < 1000; y += 30)
                    for (int q = 0; q < 3; ++q) {
                        cairo_rectangle(cr, x + 8 + q * 17, y, 10, 14);
                        set(cr, ((static_cast<int>(y) / 30 + q + x) % 3) ? hex(0xffe08a)
                                                                         : hex(0x4a4690));
                        cairo_fill(cr);
                    }
            }
            cairo_arc(cr, 620, 140, 50, 0, 2 * M_PI);
            set(cr, hex(0xfff6d0));
            cairo_fill(cr);
            // the pavement she stands on, lit by the shop windows
            cairo_rectangle(cr, 0, 836, 768, 188);
            cairo_pattern_t* pave = cairo_pattern_create_linear(0, 836, 0, 1024);
            cairo_pattern_add_color_stop_rgb(pave, 0, 0.36, 0.31, 0.55);
            cairo_pattern_add_color_stop_rgb(pave, 1, 0.25, 0.21, 0.42);
            cairo_set_source(cr, pave);
            cairo_fill(cr);
            cairo_pattern_destroy(pave);
            for (int k = 0; k < 7; ++k) {  // paving slabs in perspective
                // The gaps grow by 8 each time, which gives the depth: 860, 878, 904, 938, 980.
                // The last two lines, 1030 and 1088, fall below the picture.
                double y = 860 + k * k * 4.0 + k * 14;
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, 768, y);
            }
            // The seams fan out from 70 apart at the kerb to 150 apart at the bottom edge, with
            // the middle one upright.
            for (int k = -6; k <= 6; ++k) {
                cairo_move_to(cr, 384 + k * 70, 840);
                cairo_line_to(cr, 384 + k * 150, 1024);
            }
            // Slabs and seams are stroked as one path, so the faint white does not double where
            // they cross.
            cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // Laid over the pavement's upper edge at 836, down to 840 where the seams begin.
            cairo_rectangle(cr, 0, 828, 768, 12);  // the kerb
            set(cr, hex(0x6e65a8));
            cairo_fill(cr);
            ground_shadow(cr, hex(0x2a2050));
            break;
        }
        case 3: {  // flower garden
            vgrad(cr, 0, 700, hex(0x9fdcff), hex(0xe8f8ff));
            cloud(cr, 200, 160, 140);
            cloud(cr, 580, 260, 110);
            hills(cr, 700, 20, hex(0x8fdc7a), 0.5);
            // the flowers grow all round the patch of lawn she stands on
            const Stance st = stance();
            const double lx = (st.standing_x + st.resting_x) / 2, ly = st.standing_y + 6;
            std::mt19937 rng(8);
            std::uniform_real_distribution<double> X(0, 768), Y(720, 1024);
            for (int k = 0; k < 90; ++k) {
                double x = X(rng), y = Y(rng);
                // Below 1 the point lies inside an ellipse of 165 by 58 round her feet: 99 across
                // and 29 down gives about 0.78 and is left out. The test is for the flower's
                // middle, so petals may still reach up to 16 into the lawn.
                if (std::hypot((x - lx) / 165, (y - ly) / 58) < 1) continue;
                for (int q = 0; q < 5; ++q) {
                    cairo_new_sub_path(cr);
                    // 1.2566 is a fifth of a full turn in radians, so the five petals close evenly
                    // round the middle.
                    cairo_arc(cr, x + 9 * std::cos(q * 1.2566), y + 9 * std::sin(q * 1.2566), 7, 0,
                              2 * M_PI);
                }
                set(cr, item_colour(k % 10 + 1));
                cairo_fill(cr);
                cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
                set(cr, hex(0xffe066));
                cairo_fill(cr);
            }
            ground_shadow(cr, hex(0x4a7a4a));
            break;
        }
        case 4: {  // stage with a spotlight
            vgrad(cr, 0, 1024, hex(0x5a1a4a), hex(0x2a0a2a));
            // The beam is painted before the floor, which hides its lower part from y 850 down.
            cairo_move_to(cr, 384, -20);
            cairo_line_to(cr, 620, 1024);
            cairo_line_to(cr, 148, 1024);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.22);
            cairo_fill(cr);
            floor(cr, 850, hex(0x8a4a2a));
            ground_shadow(cr, hex(0x3a1a1a));
            curtains(cr, hex(0xd7193b));
            break;
        }
        case 5: {  // starry night
            vgrad(cr, 0, 1024, hex(0x0e1440), hex(0x3a2a7a));
            bokeh(cr, 55, 120, 1, 4, 1.0);
            for (int k = 0; k < 16; ++k)
                glint(cr, (k * 211) % 768, (k * 367) % 900, 6 + k % 4 * 3, 0.95);
            cairo_arc(cr, 600, 180, 70, 0, 2 * M_PI);
            set(cr, hex(0xfff3c0));
            cairo_fill(cr);
            // A second disc close to the sky's colour, shifted right and up, bites into the moon
            // and leaves a crescent at the lower left. It also hides the stars behind it.
            cairo_arc(cr, 630, 160, 62, 0, 2 * M_PI);
            set(cr, hex(0x1a1e52));
            cairo_fill(cr);
            hills(cr, 820, 30, hex(0x1e2456), 2.0);
            ground_shadow(cr, hex(0x080a20));
            break;
        }
        default: {  // blossom park
            vgrad(cr, 0, 800, hex(0xffe3f0), hex(0xfff8fb));
            hills(cr, 820, 16, hex(0xa9e2a0), 1.0);
            tree(cr, 130, 900, 600, hex(0xffb3d1), 2);
            tree(cr, 650, 880, 520, hex(0xff9ac4), 3);
            // Small pink dots over trees and hills alike, as blossom drifting in front.
            bokeh(cr, 66, 60, 4, 9, 0.9, hex(0xff8fc4));
            ground_shadow(cr, hex(0x5a7a5a));
            break;
        }
    }
}

void bird(Ctx& c) {
    cairo_t* cr = c.cr;
    // One full wing beat over five pictures: about 0, 0.95, 0.59, -0.59 and -0.95. A sixth would
    // equal the first, so the five loop without a jump. Dividing by 5.0 keeps the fraction that
    // whole-number division would drop.
    double flap = std::sin((c.index - 1) / 5.0 * 2 * M_PI);
    ellipse(cr, 40, 34, 20, 12);
    of(cr, hex(0x5ec2ff), 2);
    cairo_arc(cr, 58, 28, 9, 0, 2 * M_PI);
    of(cr, hex(0x5ec2ff), 2);
    cairo_move_to(cr, 66, 27);
    cairo_line_to(cr, 76, 30);
    cairo_line_to(cr, 66, 32);
    cairo_close_path(cr);
    of(cr, hex(0xffb020), 1);
    cairo_arc(cr, 60, 26, 2, 0, 2 * M_PI);
    set(cr, kOutline);
    cairo_fill(cr);
    cairo_move_to(cr, 22, 30);
    cairo_line_to(cr, 6, 24);
    cairo_line_to(cr, 8, 38);
    cairo_close_path(cr);
    of(cr, hex(0x3a9ee0), 1.5);
    // wing
    cairo_move_to(cr, 30, 30);
    // The wing's root stays at (30, 30) and flap moves the rest: above 0 it lifts the tip, to
    // about y 7 at the highest, and below 0 it drops it to about y 53. It is drawn last, in front
    // of the body.
    cairo_curve_to(cr, 30, 30 - 26 * flap, 52, 30 - 30 * flap, 50, 30 - 24 * flap);
    cairo_curve_to(cr, 48, 30, 40, 32, 30, 30);
    cairo_close_path(cr);
    of(cr, hex(0x9fdcff), 2);
}

}  // namespace

// Ties each picture's file name to the function that paints it. The names are used exactly as
// spelled, uneven spaces and dashes included. The range given to add_pattern must match its
// painter: bird divides its beat by five, and photo_bg tells its scenes apart by the index.
void register_scenes() {
    add("Loading_Background.png", loading_bg);
    add("main_IPadSize.png", main_bg);
    add("level_Background.png", level_bg);
    add("spa_I Pad Size.png", spa_bg);
    add("nai_view_I-Pad-Size.png", nail_bg);
    add("makeup_I-Pad-Size.png", makeup_bg);
    add("Dress_I Pad Size.png", dress_bg);
    add_pattern("Main-BG-%d.png", 1, 6, photo_bg);
    add_pattern("Cloud-%d.png", 1, 3,
                [](Ctx& c) { cloud(c.cr, c.w / 2.0, c.h / 2.0 + 6, c.h * 0.85); });
    // The loading screen's trees stand below its 'Loading' pill (its lowest edge
    // at design y 435, the trees' bases at 208 to 235): round, bushy crowns low
    // in their pictures, clear of the pill however far they rock.
    add("Tree-1.png", [](Ctx& c) { tree(c.cr, c.w / 2.0, c.h - 2, 206, hex(0x6fcf6a), 11, 0.3); });
    // The base sits 2 above the picture's lower edge. Here the crown's radius is 184 * 0.31 = 57;
    // the seeds differ from tree to tree so that canopies and dots do not repeat.
    add("Tree-2.png", [](Ctx& c) { tree(c.cr, c.w / 2.0, c.h - 2, 184, hex(0xffa6c9), 12, 0.31); });
    add("Tree-3.png", [](Ctx& c) { tree(c.cr, c.w / 2.0, c.h - 2, 184, hex(0x8fdc7a), 13, 0.3); });
    add_pattern("Bird-%d.png", 1, 5, bird);
}

}  // namespace artgen
