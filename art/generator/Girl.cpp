/*
 * Draws the girl's face with cairo in y-up design coordinates: skin, eyes, make-up and lips, all
 * placed from the measurements in a Face. The eye parts share one outline, built by eye_local for
 * the viewer's right eye and mirrored by to_eye, so whites, lid lines, lashes, shadow and the cut
 * openings follow the same curve. A style number picks both a colour from the tables and the
 * variations in shape. Each drawing function paints at once onto the given context and leaves its
 * transform as it was. A head with open eyes needs a pushed group first, then head, then
 * cut_eyes_and_paint, which pops that group.
 */
#include "Girl.h"

#include <cmath>

namespace artgen::girl {

// Declared ahead because irises calls it before its definition below.
void glint_y_up(cairo_t* cr, double x, double y, double r);

// Values follow the field order of Face: centre line, eye level, eye spacing, eye radii, crown,
// chin, half width, then the lips' point. The eye centres here fall at x = 383 - 102 = 281 and 383
// + 102 = 485. The extern declaration in the header is what gives this const external linkage.
const Face kSpa{383, 641, 102, 50, 34, 935, 385, 178, 386.0, 479.05};
const Face kBust{375, 675, 102, 50, 34, 969, 438, 176, 375.01, 524.98};

namespace {

const Rgb kBrow = hex(0x7a4a35);
const Rgb kLid = hex(0x3b2230);

struct P {
    double x, y;
};
// Point at t on a cubic Bezier, with t = 0 giving a and t = 1 giving d. It uses the same form of
// curve as cairo_curve_to, so marks placed with it sit exactly on a lid drawn from the same
// control points.
P bez(P a, P b, P c, P d, double t) {
    double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// eye in local space: inner corner left, outer corner right, y up
struct EyeLocal {
    // Path order: the upper lid runs inner, c1, c2, outer, and the lower lid comes back outer, c3,
    // c4, inner.
    P inner, c1, c2, outer, c3, c4;
};
// Scales the eye outline from the face's radii, both enlarged by `grow` points. The outer corner
// sits higher than the inner one: with radii 50 and 34 and no growth, the inner corner is (-50,
// -1.7) and the outer (50, 4.76).
EyeLocal eye_local(const Face& f, double grow) {
    double rx = f.eye_rx + grow, ry = f.eye_ry + grow;
    return {{-rx, -ry * 0.05}, {-rx * 0.5, ry * 1.3},   {rx * 0.62, ry * 1.26},
            {rx, ry * 0.14},   {rx * 0.55, -ry * 1.15}, {-rx * 0.55, -ry * 1.1}};
}

// Moves the origin to an eye's centre and, for side -1, mirrors x so that +x points away from the
// nose on both eyes. It changes the caller's transform, so calls must stand between cairo_save and
// cairo_restore.
void to_eye(cairo_t* cr, const Face& f, int side) {
    cairo_translate(cr, f.eye_x(side), f.eye_y);
    cairo_scale(cr, side, 1);
}

// The stroke is centred on the path, so it is made twice `lw` wide; the fill then covers its inner
// half and leaves a line `lw` wide outside. Filling first would let the line eat into the shape.
// The path is consumed.
void stroke_then_fill(cairo_t* cr, Rgb fill, double lw, Rgb line = kOutline) {
    set(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
}

// Appends a closed outline that runs from the crown down the viewer's right side to the chin and
// back up the left. The left half repeats the right half's offsets with the sign changed and the
// order reversed, so any change to one must be made to the other to keep the face symmetrical.
void head_path(cairo_t* cr, const Face& f) {
    double hw = f.half_w, cx = f.cx;
    // Height of the jaw corner, a third of the way from chin to eyes: for kSpa, 385 + 256 * 0.33 =
    // 469.48.
    double jy = f.chin_y + (f.eye_y - f.chin_y) * 0.33;
    cairo_move_to(cr, cx, f.crown_y);
    cairo_curve_to(cr, cx + hw * 0.56, f.crown_y, cx + hw, f.crown_y - (f.crown_y - f.eye_y) * 0.45,
                   cx + hw, f.eye_y + 20);
    cairo_curve_to(cr, cx + hw, f.eye_y - (f.eye_y - f.chin_y) * 0.3, cx + hw * 0.95, jy + 25,
                   cx + hw * 0.78, jy);
    cairo_curve_to(cr, cx + hw * 0.55, f.chin_y + 24, cx + hw * 0.25, f.chin_y, cx, f.chin_y);
    cairo_curve_to(cr, cx - hw * 0.25, f.chin_y, cx - hw * 0.55, f.chin_y + 24, cx - hw * 0.78, jy);
    cairo_curve_to(cr, cx - hw * 0.95, jy + 25, cx - hw, f.eye_y - (f.eye_y - f.chin_y) * 0.3,
                   cx - hw, f.eye_y + 20);
    cairo_curve_to(cr, cx - hw, f.crown_y - (f.crown_y - f.eye_y) * 0.45, cx - hw * 0.56, f.crown_y,
                   cx, f.crown_y);
    cairo_close_path(cr);
}

}  // namespace

// This table and the five below hold entries 0 to 10. Numbers outside that range are clamped, so
// 12 gives the colour of 10 and a negative number that of 0.
Rgb lens_colour(int n) {
    static const unsigned c[11] = {0x8a5a3c, 0x3d8bff, 0x2fb36b, 0xc08a2e, 0x8e4fd6, 0x8fa3b8,
                                   0x22c3d6, 0xff5fa2, 0xe0a100, 0x5a3322, 0x12a39a};
    return hex(c[std::clamp(n, 0, 10)]);
}
Rgb hair_colour(int n) {
    static const unsigned c[11] = {0x7b4a2e, 0xf2cf6b, 0x8a5634, 0x2d2230, 0xc2502a, 0xff8fc4,
                                   0x4a2c20, 0xb79cff, 0xe9e4da, 0x4f8fe8, 0x2fb3a5};
    return hex(c[std::clamp(n, 0, 10)]);
}
// Styles 1, 5, 7 and 9 share one colour; lashes tells them apart by count, length, wing, lower
// lashes and glitter.
Rgb lash_colour(int n) {
    static const unsigned c[11] = {0x2a1820, 0x1d1418, 0x4a2a1a, 0x1b2a6b, 0x5a1f6e, 0x1d1418,
                                   0x0f5c63, 0x1d1418, 0x6e1b3a, 0x1d1418, 0x3b2230};
    return hex(c[std::clamp(n, 0, 10)]);
}
// eye_shadow also looks up a second colour here for its two-toned styles, so reordering entries
// changes those pairs.
Rgb shadow_colour(int n) {
    static const unsigned c[11] = {0xd59ab0, 0xff8cc6, 0x9a7bff, 0x6fc7ff, 0x63d6a9, 0xc98bff,
                                   0xffb347, 0x8c6a5a, 0xf26f8f, 0xe8c35a, 0x5b6dd9};
    return hex(c[std::clamp(n, 0, 10)]);
}
Rgb blush_colour(int n) {
    static const unsigned c[11] = {0xff9aa8, 0xff7f9f, 0xff9a76, 0xff6f91, 0xf58fd0, 0xff8a8a,
                                   0xffa6c9, 0xe9846f, 0xd96aa8, 0xff7a5c, 0xfc9bb4};
    return hex(c[std::clamp(n, 0, 10)]);
}
Rgb lip_colour(int n) {
    static const unsigned c[11] = {0xe0708a, 0xff4f8b, 0xd7193b, 0xff7a59, 0x8e2c6e, 0xb48cff,
                                   0xd99a86, 0xff2f6d, 0xa3154f, 0xff8a3d, 0xe05a7a};
    return hex(c[std::clamp(n, 0, 10)]);
}

// Appends one eye's closed outline to the current path without painting it. Cairo stores path
// points already transformed and cairo_restore does not drop them, so the outline stays in place
// while the caller's own scale applies to later strokes and gradients.
void eye_path(cairo_t* cr, const Face& f, int side, double grow) {
    EyeLocal e = eye_local(f, grow);
    cairo_save(cr);
    to_eye(cr, f, side);
    cairo_move_to(cr, e.inner.x, e.inner.y);
    cairo_curve_to(cr, e.c1.x, e.c1.y, e.c2.x, e.c2.y, e.outer.x, e.outer.y);
    cairo_curve_to(cr, e.c3.x, e.c3.y, e.c4.x, e.c4.y, e.inner.x, e.inner.y);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The whites are grown by 5 points, beyond the openings that cut_eyes_and_paint makes with no
// growth, so a head painted over them covers their rim and leaves no gap at the lids.
void eye_whites(cairo_t* cr, const Face& f, double lw) {
    for (int side : {-1, 1}) {
        eye_path(cr, f, side, 5);
        // With y up, the gradient starts at the top of the eye: a bluish shade under the upper lid
        // that reaches pure white about a third of the way down.
        cairo_pattern_t* p =
            cairo_pattern_create_linear(0, f.eye_y + f.eye_ry, 0, f.eye_y - f.eye_ry);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.86, 0.95);
        cairo_pattern_add_color_stop_rgb(p, 0.35, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.97, 0.97, 1);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        set(cr, hex(0xc9b8c8));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
}

// Paints each iris from the back forwards: disc, rim, style extras, pupil, highlights. Nothing is
// clipped to the eye: with eye_ry = 34 the radius is 31.28 and the disc reaches 33.28 below eye
// level, past the lower lid, so a head with cut eyes must be painted over it to trim it.
void irises(cairo_t* cr, const Face& f, int style, Rgb c) {
    for (int side : {-1, 1}) {
        double x = f.eye_x(side), y = f.eye_y - 2, r = f.eye_ry * 0.92;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y + r, 0, y - r);
        // The dark end is at the top, as if shaded by the lid, and the light end at the bottom.
        Rgb top = darker(c, 0.45), bot = lighter(c, 0.35);
        cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(p, 1, bot.r, bot.g, bot.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        set(cr, darker(c, 0.6));
        cairo_set_line_width(cr, r * 0.09);
        cairo_stroke(cr);
        // The ring covers 0.54 to 0.70 of the radius, clear of the plain pupil, which ends at
        // 0.42.
        if (style == 8 || style == 3) {  // two-tone ring
            cairo_arc(cr, x, y, r * 0.62, 0, 2 * M_PI);
            set(cr, style == 8 ? hex(0xffd34d) : hex(0x6b3b12), 0.85);
            cairo_set_line_width(cr, r * 0.16);
            cairo_stroke(cr);
        }
        // Petal centres lie at 0.55 of the radius and each petal reaches in to 0.35, so the pupil
        // drawn next, 0.42 wide, overlaps their inner ends.
        if (style == 10) {  // flower petals
            for (int k = 0; k < 6; ++k) {
                double a = k * M_PI / 3;
                ellipse(cr, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.55, r * 0.2,
                        r * 0.2);
            }
            set(cr, lighter(c, 0.6), 0.8);
            cairo_fill(cr);
        }
        // pupil
        if (style == 6) {
            star_path(cr, x, y, r * 0.5, r * 0.22, 5);
        } else if (style == 7) {
            // heart_path expects y down, so the axis is flipped while the path is built; the fill
            // after the branches then works on the stored points.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, -1);
            heart_path(cr, 0, 0, r * 0.8);
            cairo_restore(cr);
        } else {
            cairo_arc(cr, x, y, r * 0.42, 0, 2 * M_PI);
        }
        set(cr, hex(0x1a0f1a));
        cairo_fill(cr);
        // highlights
        cairo_arc(cr, x - r * 0.35, y + r * 0.38, r * 0.24, 0, 2 * M_PI);
        // The highlights have the same offsets on both eyes instead of being mirrored, so the
        // light seems to come from one side.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
        cairo_arc(cr, x + r * 0.35, y - r * 0.35, r * 0.11, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
        if (style == 5 || style == 6) glint_y_up(cr, x + r * 0.45, y + r * 0.45, r * 0.3);
    }
}

// Draws lid line, upper lashes, then optional lower lashes and glitter, in the mirrored eye space
// so that "outwards" is +x on both sides. Count, length and lid width come from remainders of the
// style: style 7 has a count of 7, a length of 34 * (0.45 + 0.07 * 2) = 20.06 for an eye_ry of 34,
// and a lid of 1.85 * lw.
void lashes(cairo_t* cr, const Face& f, int style, double lw) {
    Rgb col = lash_colour(style);
    int count = 4 + style % 4;
    double len = f.eye_ry * (0.45 + 0.07 * (style % 5));
    double lid = lw * (1.6 + 0.25 * (style % 3));
    bool wing = style == 2 || style == 5 || style == 8 || style == 10;
    bool lower = style == 3 || style == 6 || style == 9;
    for (int side : {-1, 1}) {
        EyeLocal e = eye_local(f, 1.5);
        cairo_save(cr);
        to_eye(cr, f, side);
        set(cr, col);
        cairo_set_line_width(cr, lid);
        cairo_move_to(cr, e.inner.x, e.inner.y);
        cairo_curve_to(cr, e.c1.x, e.c1.y, e.c2.x, e.c2.y, e.outer.x, e.outer.y);
        // The wing continues the lid stroke from the outer corner before it is painted, so the two
        // join without a seam.
        if (wing) cairo_line_to(cr, e.outer.x + f.eye_rx * 0.45, e.outer.y + f.eye_ry * 0.55);
        cairo_stroke(cr);
        for (int k = 0; k < count; ++k) {
            // Spreads the lashes over the outer part of the lid, from 0.42 to its end at 1,
            // leaving the part by the nose bare. With a count of 4 the values are 0.42, 0.61, 0.81
            // and 1.
            double t = 0.42 + 0.58 * k / std::max(1, count - 1);
            P a = bez(e.inner, e.c1, e.c2, e.outer, t);
            // A second sample just further along gives the lid's direction. It is held at 1, so at
            // the corner the two points can coincide; the length test below then leaves that lash
            // out instead of dividing by zero.
            P b = bez(e.inner, e.c1, e.c2, e.outer, std::min(1.0, t + 0.01));
            double tx = b.x - a.x, ty = b.y - a.y, tl = std::hypot(tx, ty);
            if (tl <= 0) continue;
            // The lid is traced from inner to outer corner, so turning its direction a quarter
            // anticlockwise points away from the eye.
            double nx = -ty / tl, ny = tx / tl;  // outward (up)
            // Lashes lean further outwards towards the corner: 0.64 of their length at t = 0.42,
            // rising to 1.1 at t = 1.
            double lean = 0.3 + 0.8 * t;
            double ex = a.x + (nx + lean) * len, ey = a.y + ny * len;
            cairo_move_to(cr, a.x, a.y);
            cairo_curve_to(cr, a.x + nx * len * 0.6, a.y + ny * len * 0.6, ex - lean * len * 0.2,
                           ey, ex, ey + len * 0.12);
            cairo_set_line_width(cr, lw * (1.0 + 0.2 * (style % 2)));
            cairo_stroke(cr);
        }
        if (lower) {
            for (int k = 0; k < 3; ++k) {
                double t = 0.25 + 0.25 * k;
                // The lower lid is traced from the outer corner, so t = 0.25 is the lash nearest
                // the temple.
                P a = bez(e.outer, e.c3, e.c4, e.inner, t);
                cairo_move_to(cr, a.x, a.y);
                cairo_line_to(cr, a.x + len * 0.15, a.y - len * 0.4);
            }
            cairo_set_line_width(cr, lw * 0.8);
            cairo_stroke(cr);
        }
        if (style == 7 || style == 10) {  // glitter on the lid line
            for (int k = 0; k < 5; ++k) {
                P a = bez(e.inner, e.c1, e.c2, e.outer, 0.2 + 0.15 * k);
                cairo_arc(cr, a.x, a.y + lid * 0.2, lid * 0.35, 0, 2 * M_PI);
                set(cr, style == 7 ? hex(0xffd34d) : hex(0xff9ad5));
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
    }
}

// Eye shadow blended as a make-up artist blends it: a soft cloud over the lid,
// deepest along the lashes and at the outer corner, fading out to nothing
// before the brow and towards the nose, with no edge anywhere; the eye itself
// stays clear.
void eye_shadow(cairo_t* cr, const Face& f, int style) {
    Rgb c = shadow_colour(style);
    // Always lands in 1 to 10, so the plain colour 0 is never the partner: style 3 pairs with 8,
    // and style 9 with 4.
    Rgb c2 = shadow_colour((style + 4) % 10 + 1);
    const double rx = f.eye_rx, ry = f.eye_ry;
    const double reach = style == 4 ? 2.35 : 2.2;  // how far up the lid it is blended
    const double strength = style == 8 ? 0.95 : 0.85;
    // Paints a soft elliptical cloud with radii sx and sy. The gradient and the unit circle are
    // scaled together, and the alpha falls to nothing exactly at the circle's edge, so no outline
    // shows. It stays full to 0.6 of the radius, then drops to half at 0.83.
    auto radial = [&](double x, double y, double sx, double sy, Rgb col, double a) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, sx, sy);
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, a);
        cairo_pattern_add_color_stop_rgba(p, 0.6, col.r, col.g, col.b, a);
        cairo_pattern_add_color_stop_rgba(p, 0.83, col.r, col.g, col.b, a * 0.5);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    };
    for (int side : {-1, 1}) {
        // Each eye's shadow is built in its own group, because the operators below erase or
        // recolour whatever is under them; used directly on the canvas they would damage the face
        // already painted there.
        cairo_push_group(cr);
        cairo_save(cr);
        to_eye(cr, f, side);
        // the colour over the whole lid, two-toned across it for some styles
        const double cy = -0.2 * ry;
        if (style == 3 || style == 9) {
            // Here the cloud serves as a mask: only its alpha survives, since the IN paint
            // replaces the white with the gradient from c2 at the nose to c at the outer corner.
            // The operator must go back to OVER before the next layer is added.
            radial(0.12 * rx, cy, 1.35 * rx, (reach + 0.2) * ry, kWhite, strength);
            cairo_pattern_t* g = cairo_pattern_create_linear(-rx, 0, rx, 0);
            cairo_pattern_add_color_stop_rgb(g, 0, c2.r, c2.g, c2.b);
            cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
            cairo_set_source(cr, g);
            cairo_set_operator(cr, CAIRO_OPERATOR_IN);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_pattern_destroy(g);
        } else {
            // The centre lies 0.2 * ry below the eye's, so that much is added to the vertical
            // radius to make the top land at `reach`: -0.2 + 2.4 = 2.2 eye heights.
            radial(0.12 * rx, cy, 1.35 * rx, (reach + 0.2) * ry, c, strength);
        }
        // a deeper tone in the outer corner, swept up and out
        radial(0.72 * rx, 0.5 * ry, 0.62 * rx, 1.05 * ry, darker(c, 0.18), 0.55);
        if (style == 2 || style == 5 || style == 10 || style == 6) {  // shimmer
            for (int k = 0; k < 9; ++k) {
                // The remainder scatters the dots over three heights without random numbers: 1.0,
                // 1.6 and 1.3 times ry, then the same again.
                double x = -rx * 0.8 + k * rx * 0.2, y = ry * (1.0 + 0.3 * ((k * 5) % 3));
                // Without a new sub-path, cairo_arc would join each dot to the one before with a
                // straight line, and the fill would cover the area between them.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, ry * 0.07, 0, 2 * M_PI);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);  // glints within the colour only
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        // fade out under the eye's corners, so that nothing lies below the lid
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, -0.25 * ry, 0, 0.3 * ry);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
        cairo_set_source(cr, fade);
        // DEST_IN multiplies the group by the fade's alpha. The gradient keeps its end values
        // beyond its ends, so everything below -0.25 * ry is erased and everything above 0.3 * ry
        // is kept.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_paint(cr);
        cairo_pattern_destroy(fade);
        // and keep out of the eye itself
        cairo_restore(cr);
        // The restore just above removed the eye transform, which eye_path applies for itself, and
        // also returned the operator to OVER. This new save confines DEST_OUT, so the finished
        // group is painted normally.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        eye_path(cr, f, side, 0);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
}

void glint_y_up(cairo_t* cr, double x, double y, double r) { glint(cr, x, y, r, 0.95); }

// Places one pattern on each cheek, 110 points below eye level and 6 further out than the eye.
// Styles without a case of their own, including 0, 1, 6 and 8, get the soft round blush of the
// default branch.
void blusher(cairo_t* cr, const Face& f, int style) {
    Rgb c = blush_colour(style);
    for (int side : {-1, 1}) {
        double x = f.eye_x(side) + side * 6, y = f.eye_y - 110;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        switch (style) {
            case 2:
            case 9: {
                for (int k = -1; k <= 1; ++k) {
                    cairo_save(cr);
                    // The flip suits heart_path's y-down shape and also turns the offsets over:
                    // the middle heart's -6 puts it 6 above the centre, while the outer two sit 4
                    // below. All three are filled as one path after the loop.
                    cairo_scale(cr, 1, -1);
                    heart_path(cr, k * 30.0, k == 0 ? -6 : 4, style == 2 ? 30 : 24);
                    cairo_restore(cr);
                }
                set(cr, c, 0.75);
                cairo_fill(cr);
                break;
            }
            case 3:
                for (int k = -1; k <= 1; ++k) {
                    cairo_move_to(cr, k * 20.0 - 10, -10);
                    cairo_line_to(cr, k * 20.0 + 6, 12);
                }
                set(cr, c, 0.85);
                cairo_set_line_width(cr, 7);
                cairo_stroke(cr);
                break;
            case 4:
                for (int k = -1; k <= 1; ++k) star_path(cr, k * 30.0, k == 0 ? 6 : -4, 14, 6, 5);
                set(cr, c, 0.8);
                cairo_fill(cr);
                break;
            case 5:
            case 10: {
                cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 55);
                cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.75);
                cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
                // The scale squashes only the path; the gradient is set after the restore and
                // stays round, with a radius of 55.
                cairo_save(cr);
                cairo_scale(cr, 1.1, 0.6);
                cairo_arc(cr, 0, 0, 55, 0, 2 * M_PI);
                cairo_restore(cr);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
                for (int k = 0; k < 5; ++k) {
                    cairo_arc(cr, -24 + k * 12.0, ((k * 7) % 3) * 6.0 - 4, 3.2, 0, 2 * M_PI);
                }
                set(cr, style == 5 ? hex(0xb06a50) : kWhite, 0.9);
                cairo_fill(cr);
                break;
            }
            case 7:
                for (int k = 0; k < 2; ++k) {
                    // The two ovals are filled one at a time, so the tint deepens where they
                    // overlap: two layers of 0.55 cover about 0.8. Multiplying by side puts the
                    // higher oval on the outer side of each cheek.
                    ellipse(cr, side * (k * 26.0 - 13), k * 10.0 - 4, 24, 17);
                    set(cr, c, 0.55);
                    cairo_fill(cr);
                }
                break;
            default: {
                // Scales both the gradient and the outline: a radius of 67.5 for style 6, 40 for
                // style 8 and 50 otherwise.
                double sc = style == 6 ? 1.35 : style == 8 ? 0.8 : 1.0;
                cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 50 * sc);
                cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, style == 8 ? 0.95 : 0.8);
                cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, 0.45);
                cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
                cairo_save(cr);
                cairo_scale(cr, 1.0, 0.62);
                cairo_arc(cr, 0, 0, 50 * sc, 0, 2 * M_PI);
                cairo_restore(cr);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
                if (style == 8) {
                    glint(cr, 18, 10, 10, 0.9);
                }
                break;
            }
        }
        cairo_restore(cr);
    }
}

// Draws the mouth about (x, y), with w its half width and up and lo the heights of the lips above
// and below. Both lips go into one path for a shared outline and gradient; the parting line, gloss
// and glints are painted over them afterwards.
void lips(cairo_t* cr, double x, double y, int style, double lw) {
    Rgb c = lip_colour(style);
    double w = 46, up = 19, lo = 23;
    if (style == 9) {
        w = 34;
        up = 17;
        lo = 22;
    }
    if (style == 7) {
        w = 38;
        up = 20;
        lo = 24;
    }
    // Height of the mouth's corners above its centre; since the middle of the parting line sits at
    // -2, a larger value curves the mouth into more of a smile.
    double smile = (style == 1 || style == 6 || style == 10) ? 6 : 2;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // upper lip
    cairo_move_to(cr, -w, smile);
    cairo_curve_to(cr, -w * 0.7, up * 0.7, -w * 0.45, up * 1.05, -w * 0.22, up);
    cairo_curve_to(cr, -w * 0.1, up * 0.98, -w * 0.05, up * 0.7, 0, up * 0.68);
    cairo_curve_to(cr, w * 0.05, up * 0.7, w * 0.1, up * 0.98, w * 0.22, up);
    cairo_curve_to(cr, w * 0.45, up * 1.05, w * 0.7, up * 0.7, w, smile);
    // mouth line
    cairo_curve_to(cr, w * 0.6, 0, w * 0.3, -2, 0, -2);
    cairo_curve_to(cr, -w * 0.3, -2, -w * 0.6, 0, -w, smile);
    cairo_close_path(cr);
    // lower lip
    cairo_move_to(cr, -w, smile);
    // Follows the same curve as the upper lip's lower edge, so the two lips meet without a gap;
    // change both together, along with the line between the lips.
    cairo_curve_to(cr, -w * 0.6, 0, -w * 0.3, -2, 0, -2);
    cairo_curve_to(cr, w * 0.3, -2, w * 0.6, 0, w, smile);
    if (style == 7) {
        // This style's lower lip dips to a slight point in the middle, 24 * 1.1 = 26.4 below the
        // origin, where the other styles are rounded.
        cairo_curve_to(cr, w * 0.7, -lo * 0.5, w * 0.2, -lo * 0.9, 0, -lo * 1.1);
        cairo_curve_to(cr, -w * 0.2, -lo * 0.9, -w * 0.7, -lo * 0.5, -w, smile);
    } else {
        cairo_curve_to(cr, w * 0.8, -lo * 0.8, w * 0.4, -lo, 0, -lo);
        cairo_curve_to(cr, -w * 0.4, -lo, -w * 0.8, -lo * 0.8, -w, smile);
    }
    cairo_close_path(cr);
    set(cr, darker(c, 0.45));
    cairo_set_line_width(cr, lw * 1.6);
    // The outline goes down first and the fill covers its inner half, including most of it along
    // the seam, which is why the parting line is drawn again later.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, up, 0, -lo);
    Rgb a = style == 3 ? hex(0xffd0a0) : darker(c, 0.08),
        b = style == 8 ? hex(0xffb3cf) : lighter(c, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // line between the lips
    cairo_move_to(cr, -w * 0.92, smile);
    cairo_curve_to(cr, -w * 0.6, 0, -w * 0.3, -2, 0, -2);
    cairo_curve_to(cr, w * 0.3, -2, w * 0.6, 0, w * 0.92, smile);
    set(cr, darker(c, 0.55));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    if (style != 4) {  // gloss
        ellipse(cr, -w * 0.25, -lo * 0.45, w * 0.22, lo * 0.16);
        cairo_set_source_rgba(cr, 1, 1, 1, style == 6 ? 0.75 : 0.5);
        cairo_fill(cr);
    }
    if (style == 5 || style == 10) {
        for (int k = 0; k < 7; ++k)
            glint(cr, -w * 0.7 + k * w * 0.23, (k % 2 ? 8.0 : -10.0), 4, 0.9);
    }
    cairo_restore(cr);
}

// Paints from back to front: ears, face, cheeks, nose, then lids and brows. The eye areas are
// filled with skin here, so the caller must have pushed a group beforehand if cut_eyes_and_paint
// is to open them.
void head(cairo_t* cr, const Face& f, double lw, bool brows) {
    // ears behind the head
    for (int side : {-1, 1}) {
        // The ear's centre is 6 points inside the face's half width and its radius is 27, so 21
        // points show and the face drawn next hides the rest.
        double ex = f.cx + side * (f.half_w - 6), ey = f.eye_y - 38;
        ellipse(cr, ex, ey, 27, 44);
        stroke_then_fill(cr, kSkin, lw, kSkinLine);
        cairo_move_to(cr, ex + side * 8, ey + 22);
        cairo_curve_to(cr, ex - side * 10, ey + 18, ex - side * 6, ey - 20, ex + side * 6, ey - 24);
        set(cr, kSkinShade);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    head_path(cr, f);
    set(cr, kSkinLine);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    // The light centre is offset up and to the left of the outer circle, which makes the face look
    // rounded and lit from that side.
    cairo_pattern_t* p = cairo_pattern_create_radial(f.cx - 40, f.eye_y + 40, 20, f.cx,
                                                     f.eye_y - 20, f.half_w * 1.2);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.9, 0.84);
    cairo_pattern_add_color_stop_rgb(p, 0.75, kSkin.r, kSkin.g, kSkin.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kSkinShade.r, kSkinShade.g, kSkinShade.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // soft rosy cheeks and nose
    for (int side : {-1, 1}) soft_shadow(cr, f.eye_x(side) + side * 8, f.eye_y - 105, 42, 24, 0.0);
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, f.eye_x(side) + side * 8, f.eye_y - 105);
        // The scale is still in force when the gradient is set and filled, so the blush itself
        // becomes an oval that fades out evenly at its edge.
        cairo_scale(cr, 1, 0.6);
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 40);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.55, 0.6, 0.28);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.55, 0.6, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 0, 0, 40, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    // Nose height, 0.55 of the way from eyes to lips: for kSpa, 641 - 0.55 * 161.95 is about
    // 551.9.
    double ny = f.eye_y - 0.55 * (f.eye_y - f.lips_y);
    cairo_move_to(cr, f.cx - 7, ny + 4);
    cairo_curve_to(cr, f.cx - 2, ny - 6, f.cx + 8, ny - 6, f.cx + 10, ny + 2);
    set(cr, kSkinLine);
    cairo_set_line_width(cr, lw * 1.1);
    cairo_stroke(cr);
    shine(cr, f.cx - 4, ny + 14, 6, 4, 0.5);
    // eye openings get a thin lid line and lashes of their own (spa view has no lash sprite)
    for (int side : {-1, 1}) {
        // Lid lines are traced one point outside the opening, so that the later cut removes less
        // of their width.
        EyeLocal e = eye_local(f, 1);
        cairo_save(cr);
        to_eye(cr, f, side);
        cairo_move_to(cr, e.inner.x, e.inner.y);
        cairo_curve_to(cr, e.c1.x, e.c1.y, e.c2.x, e.c2.y, e.outer.x, e.outer.y);
        set(cr, kLid);
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke(cr);
        cairo_move_to(cr, e.outer.x, e.outer.y);
        cairo_curve_to(cr, e.c3.x, e.c3.y, e.c4.x, e.c4.y, e.inner.x, e.inner.y);
        set(cr, kSkinLine);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_stroke(cr);
        // crease
        cairo_move_to(cr, -f.eye_rx * 0.6, f.eye_ry * 1.45);
        cairo_curve_to(cr, -f.eye_rx * 0.2, f.eye_ry * 1.75, f.eye_rx * 0.5, f.eye_ry * 1.7,
                       f.eye_rx * 0.85, f.eye_ry * 1.15);
        set(cr, kSkinShade);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_stroke(cr);
        // Brows are left out when asked, for pictures where something else supplies them or none
        // are wanted.
        if (brows) {
            cairo_move_to(cr, -f.eye_rx * 0.9, f.eye_ry * 2.25);
            cairo_curve_to(cr, -f.eye_rx * 0.3, f.eye_ry * 2.85, f.eye_rx * 0.6, f.eye_ry * 2.75,
                           f.eye_rx * 1.15, f.eye_ry * 2.0);
            set(cr, kBrow);
            cairo_set_line_width(cr, lw * 3.0);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
}

// Gives other source files the outline that head uses. It only appends to the path, so the caller
// decides whether to fill, stroke or clip.
void head_outline(cairo_t* cr, const Face& f) { head_path(cr, f); }

// Clears any path left by the caller, then fills ears and face in three separate steps. The ear
// position and radii repeat those in head and must change with them, or a mask made here would no
// longer match the drawn head.
void fill_head(cairo_t* cr, const Face& f) {
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        ellipse(cr, f.cx + side * (f.half_w - 6), f.eye_y - 38, 27, 44);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    head_path(cr, f);
    cairo_fill(cr);
}

// Needs a matching cairo_push_group before the head was drawn; without one, the pop puts the
// context into an error state. CLEAR makes the openings transparent in the group only, so whatever
// was painted on the canvas earlier, such as whites and irises, shows through once the group is
// painted.
void cut_eyes_and_paint(cairo_t* cr, const Face& f) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    eye_path(cr, f, -1, 0);
    eye_path(cr, f, 1, 0);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace artgen::girl
