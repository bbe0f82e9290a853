// The girl's views as image files, the hands from above and the walkers.

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "Girl.h"

namespace artgen {
namespace {

using namespace girl;

// ---- spa close-up -----------------------------------------------------------

void spa_body(cairo_t* cr) {
    // In this space y grows upward: the robe starts at 0, the neck runs up to the chin and the
    // towel sits near 800. Each piece is filled over the last, so neck and chest come first and
    // the robe covers their edges.
    const Face& f = kSpa;
    double cx = f.cx;
    // neck and chest
    cairo_move_to(cr, cx - 62, f.chin_y + 60);
    cairo_line_to(cr, cx - 66, 300);
    cairo_line_to(cr, cx - 150, 120);
    cairo_line_to(cr, cx + 150, 120);
    cairo_line_to(cr, cx + 66, 300);
    cairo_line_to(cr, cx + 62, f.chin_y + 60);
    cairo_close_path(cr);
    outline_fill(cr, kSkin, 3, kSkinLine);
    // robe with a V neck
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 70, 330);
        cairo_curve_to(cr, cx + side * 200, 300, cx + side * 290, 240, cx + side * 300, 120);
        cairo_line_to(cr, cx + side * 300, 0);
        // Each robe panel runs 10 past the centre line onto the other side, so the two overlap by
        // 20 and no skin shows between them low down. The loop takes -1 before 1, which puts the
        // right panel on top.
        cairo_line_to(cr, cx - side * 10, 0);
        cairo_line_to(cr, cx - side * 10, 60);
        cairo_line_to(cr, cx + side * 70, 330);
        cairo_close_path(cr);
        outline_fill(cr, hex(0xfff2f7), 3);
        // lapel
        cairo_move_to(cr, cx + side * 70, 330);
        cairo_line_to(cr, cx + side * 110, 300);
        cairo_line_to(cr, cx + side * 10, 60);
        cairo_close_path(cr);
        outline_fill(cr, hex(0xffc2dc), 2.5);
    }
    // terry dots
    for (int k = 0; k < 40; ++k) {
        // The two remainders scatter the dots without a random generator, so the pattern is the
        // same on each run. Offsets run from -280 to 279 across and heights from 20 to 249: k = 1
        // gives cx - 183 and 73.
        double x = cx - 280 + (k * 97) % 560, y = 20 + (k * 53) % 230;
        // Positions within 90 of the centre line are dropped, where the V neck and the lapels lie.
        // For example k = 3 gives 291 - 280 = 11 and is skipped.
        if (std::fabs(x - cx) < 90) continue;
        cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
    }
    set(cr, hex(0xffd6e6));
    cairo_fill(cr);
}

// Draws body and head into one group, so that the eye openings can be cut out of the finished skin
// instead of out of whatever lies beneath. The group is not popped in this function, so
// cut_eyes_and_paint has to end it. Eye whites and irises are separate pictures meant to show
// through the holes.
void spa_character(Ctx& c) {
    design_space(c, 385, 483);
    cairo_push_group(c.cr);
    spa_body(c.cr);
    head(c.cr, kSpa, 3);
    cut_eyes_and_paint(c.cr, kSpa);
}

// Draws the towel in layers from back to front: side flaps, the main wrap, its folds, then the
// knot-like roll on top. The flaps' ellipses and the wrap's lower edge are repeated as numbers in
// face_region and keep_off, so a change of shape here must be made there too, or masks will
// overlap the towel or leave bare skin.
void towel(Ctx& c) {
    design_space(c, 376.012695, 785.563843);
    cairo_t* cr = c.cr;
    const Face& f = kSpa;
    double cx = f.cx;
    cairo_new_path(cr);
    for (int side : {-1, 1}) ellipse(cr, cx + side * 196, 735, 38, 95);
    outline_fill(cr, hex(0xffe3ef), 3);
    cairo_move_to(cr, cx - 218, 800);
    cairo_curve_to(cr, cx - 230, 930, cx - 120, 985, cx, 985);
    cairo_curve_to(cr, cx + 120, 985, cx + 230, 930, cx + 218, 800);
    // The lower edge bows down between its ends: ends at 800 and control points at 760 put its
    // middle at 0.25 * 800 + 0.75 * 760 = 770.
    cairo_curve_to(cr, cx + 150, 760, cx - 150, 760, cx - 218, 800);
    cairo_close_path(cr);
    outline_fill(cr, hex(0xfff0f6), 3);
    // folds and terry stripes
    for (int k = 0; k < 3; ++k) {
        // The three folds collect in one path and are stroked once after the loop. They shorten as
        // they climb: the first runs from cx - 190 to cx + 195, the third from cx - 150 to cx +
        // 145.
        cairo_move_to(cr, cx - 190 + k * 20, 815 + k * 45);
        cairo_curve_to(cr, cx - 60, 850 + k * 50, cx + 80, 830 + k * 50, cx + 195 - k * 25,
                       810 + k * 45);
    }
    set(cr, hex(0xffb3d1));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    ellipse(cr, cx + 70, 960, 80, 34);
    outline_fill(cr, hex(0xffe3ef), 3);
    cairo_move_to(cr, cx + 10, 960);
    cairo_curve_to(cr, cx + 50, 975, cx + 90, 975, cx + 130, 958);
    set(cr, hex(0xffb3d1));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The mask's opening round the mouth: the lips' own shape with room all round,
// so that the whole of both lips stays bare.
void mouth_opening(cairo_t* cr) {
    const double x = kSpa.lips_x, y = kSpa.lips_y;
    // The opening is added to the current path instead of replacing it, so callers can gather it
    // with the eye openings and stroke or fill all three at once. It is 124 wide and reaches 34
    // above and 38 below the lips' point.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 62, y + 4);
    cairo_curve_to(cr, x - 58, y + 26, x - 30, y + 36, x, y + 34);
    cairo_curve_to(cr, x + 30, y + 36, x + 58, y + 26, x + 62, y + 4);
    cairo_curve_to(cr, x + 58, y - 24, x + 30, y - 38, x, y - 38);
    cairo_curve_to(cr, x - 30, y - 38, x - 58, y - 24, x - 62, y + 4);
    cairo_close_path(cr);
}

// Where a mask spreads on the face under the towel: the whole face inside its
// outline, up to the towel's lower edge and round its side flaps (both outlines
// left showing), so that no skin is left bare at the temples. The dirt keeps
// inside it too, so the mask covers it all.
void face_region(cairo_t* cr, double drop) {
    // Leaves two clips in force, whose overlap is the region. Callers must wrap it in cairo_save
    // and cairo_restore, or everything drawn later stays cut to the face.
    const Face& f = kSpa;
    const double cx = f.cx;
    // below the towel's lower edge (its curve, lowered by `drop` to meet its outline)
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 300, -100);
    cairo_line_to(cr, cx + 300, -100);
    // The region's top edge is the towel's lower edge moved down by `drop`. With 2.5 the ends lie
    // at 797.5 and the middle at 767.5; with 5 they lie at 795 and 765.
    cairo_line_to(cr, cx + 300, 800 - drop);
    cairo_line_to(cr, cx + 218, 800 - drop);
    cairo_curve_to(cr, cx + 150, 760 - drop, cx - 150, 760 - drop, cx - 218, 800 - drop);
    cairo_line_to(cr, cx - 300, 800 - drop);
    cairo_close_path(cr);
    cairo_clip(cr);
    // inside the face's outline
    head_outline(cr, f);
    cairo_clip(cr);
    cairo_new_path(cr);
}

// Takes out of what is drawn the face's outline, the towel's side flaps with
// their outlines, and the openings of the eyes and the mouth.
void keep_off(cairo_t* cr, bool mouth) {
    // Must run inside a pushed group: the erasing operator removes whatever the current target
    // holds, so on the bare picture it would also eat the layers below. Both callers lift the face
    // clip first, so the erasing is not limited by it, and save and restore keep the operator from
    // reaching later drawing.
    const Face& f = kSpa;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    head_outline(cr, f);
    // A stroke lies half on each side of its path, so this clears 3.75 inward from the face's
    // edge.
    cairo_set_line_width(cr, 7.5);
    cairo_stroke(cr);
    // These are the towel's flap ellipses grown by 2.5 each way, which takes in the outer half of
    // their outline of width 3 with 1 to spare.
    for (int side : {-1, 1}) ellipse(cr, f.cx + side * 196, 735, 38 + 2.5, 95 + 2.5);
    cairo_fill(cr);
    eye_path(cr, f, -1, 10);
    eye_path(cr, f, 1, 10);
    if (mouth) mouth_opening(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Scatters soft brown blotches and small specks inside the face region, then erases the parts that
// must stay clear. The group keeps that erasing to the dirt alone.
void dirt_mask(Ctx& c) {
    design_space(c, 384.997955, 608.841003);
    cairo_t* cr = c.cr;
    cairo_push_group(cr);
    cairo_save(cr);
    face_region(cr, 5);  // a little short of the masks' edge, which covers it
    // The fixed seed makes the dirt look the same each time the generator runs. All four
    // distributions draw from this one stream, so adding, removing or reordering a draw moves
    // every later spot.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> X(210, 560), Y(400, 790), R(10, 34), A(0.15, 0.45);
    for (int k = 0; k < 55; ++k) {
        double x = X(rng), y = Y(rng), r = R(rng);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        // The centre's opacity lies between 0.35 and 0.65. It falls to nothing exactly at the
        // radius of the arc filled below, so a blotch has no visible edge and overlapping ones
        // build up gradually.
        cairo_pattern_add_color_stop_rgba(p, 0, 0.45, 0.32, 0.2, A(rng) + 0.2);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.32, 0.2, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        // The context holds its own reference to a pattern once it is the source, so giving up
        // this one here leaks nothing and leaves the source usable.
        cairo_pattern_destroy(p);
    }
    for (int k = 0; k < 120; ++k) {
        cairo_arc(cr, X(rng), Y(rng), 2.2, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.35, 0.24, 0.15, 0.6);
        cairo_fill(cr);
    }
    // The clip has to go before keep_off, while the group stays open until the erasing is done.
    cairo_restore(cr);
    keep_off(cr, true);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Paints either the cream or the green mask. Both share the region, the gradient, the rim and the
// cut-outs; only the colours, the seed and the surface texture depend on `cream`.
void mask(Ctx& c, bool cream) {
    design_space(c, 394.981567, 598.857361);
    cairo_t* cr = c.cr;
    const Face& f = kSpa;
    cairo_push_group(cr);
    cairo_save(cr);
    face_region(cr, 2.5);
    Rgb a = cream ? hex(0xfffafc) : hex(0x9fdc8a), b = cream ? hex(0xffd9e8) : hex(0x6fbf73);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 800, 0, f.chin_y);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0.96);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, 0.96);
    cairo_set_source(cr, p);
    // Painting without a path fills the whole clip, so face_region alone gives the mask its shape.
    // At an opacity of 0.96 a trace of the skin still shows through.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Each mask has its own seed, so the two textures do not repeat each other's positions.
    std::mt19937 rng(cream ? 7 : 9);
    std::uniform_real_distribution<double> X(200, 570), Y(390, 790);
    if (cream) {
        for (int k = 0; k < 14; ++k) {
            double x = X(rng), y = Y(rng);
            // The arc spans 4.2 radians, about 240 degrees, so each stroke is an open swirl and
            // not a ring.
            cairo_arc(cr, x, y, 16, 0.3, 4.5);
            cairo_set_source_rgba(cr, 1, 0.75, 0.85, 0.7);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    } else {
        for (int k = 0; k < 70; ++k) {
            cairo_arc(cr, X(rng), Y(rng), 3.5, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0.3, 0.55, 0.3, 0.5);
            cairo_fill(cr);
        }
    }
    // the layer's thickness: a deeper rim round the eyes and the mouth, lit on
    // its lower side
    Rgb rim = darker(b, 0.22);
    // The rim follows the same openings, with the same margin of 10, that keep_off erases
    // afterwards. Of the stroke's width of 7 the inner half is cut away with the opening, and 3.5
    // remain on the mask. The two margins must stay equal for this to hold.
    for (int side : {-1, 1}) eye_path(cr, f, side, 10);
    mouth_opening(cr);
    set(cr, rim, 0.8);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // Ends the face clip but not the group: keep_off still has to work on the mask alone.
    cairo_restore(cr);
    keep_off(cr, true);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Draws a single curved hair in the picture's own coordinates, without design_space, so it carries
// no position on the face. One drawing serves all five brow hair pictures.
void brow_hair(Ctx& c) {
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 7, 31);
    cairo_curve_to(cr, 4, 22, 12, 14, 9, 3);
    set(cr, hex(0x5a3324));
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
}

void pimple(Ctx& c) {
    cairo_t* cr = c.cr;
    ellipse(cr, 15, 16, 12, 11);
    // The inner circle is off the centre of the outer one, which moves the pale spot to one side
    // and makes the bump look round. The outer circle's radius of 12 covers the whole ellipse of
    // 12 by 11.
    cairo_pattern_t* p = cairo_pattern_create_radial(13, 12, 1, 15, 16, 12);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.93, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 1, 0.55, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.3, 0.35);
    cairo_set_source(cr, p);
    // The path is kept after the fill so that the outline below follows the very same ellipse.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, hex(0xb33a4a));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    shine(cr, 12, 11, 3, 2, 0.8);
}

void pimple_red(Ctx& c) {
    cairo_t* cr = c.cr;
    // The glow fades to zero at radius 20, the radius of the arc that is filled, so the redness
    // melts into the skin instead of ending in a rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(21, 21, 4, 21, 21, 20);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.9, 0.2, 0.25, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0.95, 0.35, 0.35, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.4, 0.4, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 21, 21, 20, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Draws the dark crescent under one eye, with all its measures taken from the eye's radii, so it
// follows a change of the eye's size. `side` is -1 or 1 and must match the eye that px and py
// belong to.
void dark_part(Ctx& c, int side, double px, double py) {
    design_space(c, px, py);
    cairo_t* cr = c.cr;
    const Face& f = kSpa;
    double x = f.eye_x(side), y = f.eye_y;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Mirrors the drawing for the left eye, so +x points away from the nose on both sides and one
    // set of curves serves for both.
    cairo_scale(cr, side, 1);
    double rx = f.eye_rx, ry = f.eye_ry;
    cairo_move_to(cr, -rx * 0.95, -ry * 0.2);
    // The first curve follows the eye's lower edge and the second returns further down. At the
    // middle the crescent lies between about 1.0 and 1.5 times ry below the eye's centre.
    cairo_curve_to(cr, -rx * 0.5, -ry * 1.25, rx * 0.6, -ry * 1.3, rx * 1.05, -ry * 0.1);
    cairo_curve_to(cr, rx * 0.7, -ry * 1.9, -rx * 0.5, -ry * 1.95, -rx * 0.95, -ry * 0.2);
    cairo_close_path(cr);
    // The shade is strongest next to the eye and thins out downward, from 0.85 at 0.9 ry below the
    // centre to about 0.4 at the crescent's lower edge.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -ry * 0.9, 0, -ry * 1.9);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.42, 0.25, 0.38, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.42, 0.25, 0.38, 0.1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Draws a slice sized from the picture itself, so pictures of different sizes can share it.
// Shadow, rind, flesh, seeds and shine go on in that order, each over the last.
void cucumber(Ctx& c) {
    cairo_t* cr = c.cr;
    // The slice fits the shorter side with 4 to spare on each edge. In a picture of 100 by 100, r
    // is 46, and the shadow's ellipse, moved by 3, still ends at 99.
    double cx = c.w / 2.0, cy = c.h / 2.0, r = std::min(c.w, c.h) / 2.0 - 4;
    soft_shadow(cr, cx, cy + 3, r, r, 0.3);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    outline_fill(cr, hex(0x3f9b3f), 1.5, hex(0x245a24));
    cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.85);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.93, 1, 0.82);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.86, 0.45);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Eight seeds stand 45 degrees apart on a ring at 0.42 of the radius. The ellipses are not
    // turned with the angle, so all of them keep the same upright shape.
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        ellipse(cr, cx + std::cos(a) * r * 0.42, cy + std::sin(a) * r * 0.42, r * 0.07, r * 0.12);
    }
    set(cr, hex(0xf6ffe6));
    cairo_fill(cr);
    shine(cr, cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.12, 0.6);
}

// ---- makeup bust -------------------------------------------------------------

void bust_body(cairo_t* cr) {
    // The bare body is painted first and the top over it, so the skin's outline under the cloth is
    // hidden.
    const Face& f = kBust;
    double cx = f.cx;
    bust_body_path(cr);
    outline_fill(cr, kSkin, 3, kSkinLine);
    // top with a sweetheart neckline and straps
    cairo_move_to(cr, cx - 240, 0);
    cairo_line_to(cr, cx - 235, 220);
    // The neckline rises from 220 at the sides and dips to 205 at the centre, where the two curves
    // meet in a point.
    cairo_curve_to(cr, cx - 170, 250, cx - 80, 240, cx, 205);
    cairo_curve_to(cr, cx + 80, 240, cx + 170, 250, cx + 235, 220);
    cairo_line_to(cr, cx + 240, 0);
    cairo_close_path(cr);
    outline_fill(cr, hex(0xc9a7ff), 3);
    for (int side : {-1, 1}) {
        // The straps start at 238, just at the neckline, which stands at about 237 there. Both are
        // gathered in one path and stroked together after the loop.
        cairo_move_to(cr, cx + side * 160, 238);
        cairo_line_to(cr, cx + side * 150, 318);
    }
    set(cr, hex(0xa27ce6));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 40, 372);
    cairo_curve_to(cr, cx - 20, 360, cx + 20, 360, cx + 40, 372);
    set(cr, kSkinShade);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Works as spa_character does, with the bust's face: the group opened here takes body and head,
// and cut_eyes_and_paint has to close it after cutting the eye holes.
void makeup_character(Ctx& c) {
    design_space(c, 375, 523);
    cairo_push_group(c.cr);
    bust_body(c.cr);
    head(c.cr, kBust, 3);
    cut_eyes_and_paint(c.cr, kBust);
}

// ---- full-length figure ---------------------------------------------------------

void figure(cairo_t* cr) {
    // Everything goes into a group, so that clearing the eyes makes holes in the figure only. When
    // full_look calls this, the whites and irises already painted below survive and show through.
    cairo_push_group(cr);
    figure_body(cr, 1.4);
    cairo_save(cr);
    // The head is drawn in the bust's own coordinates and moved onto the figure by this transform.
    // Each use sits between save and restore, because a second call on top of the first would
    // apply it twice.
    bust_to_figure(cr);
    head(cr, kBust, 5);
    cairo_restore(cr);
    cairo_save(cr);
    bust_to_figure(cr);
    // Clearing sets the pixels fully transparent whatever the source colour is, so no colour needs
    // to be chosen for the fill.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    eye_path(cr, kBust, -1, 0);
    eye_path(cr, kBust, 1, 0);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// The bracelet lies across the raised forearm, just short of the hand; the arc
// on the elbow's side passes behind the wrist.
void worn_bracelet(cairo_t* cr, int style) {
    const Pt at{Figure::wrist_x, Figure::wrist_y};
    // Points from the elbow to the wrist. The bracelet is turned a quarter further, so it lies
    // across the arm however the arm is posed.
    const Pt along = unit(at - elbow(1));
    const double angle = std::atan2(along.y, along.x);
    // The bracelet is drawn alone in a group, so that the arm's shape can be cleared out of it
    // without harming the arm itself.
    cairo_push_group(cr);
    bracelet(cr, at.x, at.y, angle + M_PI / 2, style, 0.62);
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, angle);
    // In the turned space +x runs towards the hand, so x from -40 to 0 is the elbow's half.
    cairo_rectangle(cr, -40, -40, 40, 80);  // the elbow's side of the ring
    // The rectangle is already fixed in place when the transform is undone. Clipping only after
    // the restore matters twice: a clip set before it would be lost, and the arms below need the
    // figure's own coordinates.
    cairo_restore(cr);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    fill_figure_arms(cr);
    // Popping the group also brings back the state from before the push, so neither the clip nor
    // the clearing operator reaches later drawing.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Paints the dressed figure from back to front. Eye whites and irises must come before the figure,
// whose eye holes reveal them, and the makeup after it, on top of the skin. The numbers pick a
// style for each item.
void full_look(cairo_t* cr, int lens, int shadow, int lash, int blush, int lip, int shoe, int dr,
               int neck, int brace, int hr, int ear) {
    cairo_save(cr);
    bust_to_figure(cr);
    eye_whites(cr, kBust, 4);
    irises(cr, kBust, lens, lens_colour(lens));
    cairo_restore(cr);
    figure(cr);
    cairo_save(cr);
    bust_to_figure(cr);
    eye_shadow(cr, kBust, shadow);
    lashes(cr, kBust, lash, 3);
    blusher(cr, kBust, blush);
    lips(cr, kBust.lips_x, kBust.lips_y, lip, 3);
    cairo_restore(cr);
    // in the wardrobe's order of depth: dress and necklace, hair, bracelet, earrings
    shoes(cr, shoe, 1.4);
    // Drawn after the shoes, so a hem that reaches them covers them.
    dress(cr, dr, 1.4, true);
    // The position, size and scale are those used for the separate necklace pictures, so the same
    // necklace sits in the same place in both. Change them together.
    necklace(cr, Figure::cx, 818, 16, 22, neck, 0.45);
    cairo_save(cr);
    bust_to_figure(cr);
    hair(cr, kBust, hr, 7, Behind::figure);
    cairo_restore(cr);
    worn_bracelet(cr, brace);
    cairo_save(cr);
    bust_to_figure(cr);
    earrings(cr, kBust, ear, 1.6);
    cairo_restore(cr);
}

// ---- hands from above --------------------------------------------------------------

// The two hands lie palms down side by side, fingers spread a little so that
// every nail shows, each thumb tucked along its own hand's inner side. A digit
// runs from its knuckle to the point where its nail sits and tapers on the way.
struct Digit {
    // `tip` is the point where the nail sits, not the end of the flesh: digit_limb carries the
    // round end beyond it.
    Pt tip, base;
    double r_base, r_tip;
};
// The left hand's four fingers (index to little finger) and its thumb; the right
// hand is their mirror about x = 385, each finger ending at its own nail point.
constexpr double kMirror = 770;
// The order is index to little finger, then the thumb at index 4, and digit() relies on it. Each
// row holds the tip, the knuckle and the radii at the knuckle and at the tip.
const Digit kLeftHand[5] = {{{347.060242, 817.49823}, {302, 668}, 21.5, 16.5},
                            {{231.250473, 853.439209}, {222, 688}, 22.5, 17},
                            {{132.412827, 829.478577}, {160, 672}, 22, 16},
                            {{63.525955, 746.614624}, {106, 640}, 19.5, 14.5},
                            {{342.068451, 624.814697}, {316, 502}, 30, 20.5}};
// Same order as the left hand. These points are close to mirror images but not exact: the thumb's
// 342.07 would mirror to 427.93, while its nail sits at 424.93.
const Pt kRightTips[5] = {{422.935638, 817.49823},
                          {538.745422, 855.435913},
                          {637.583069, 829.478577},
                          {706.46991, 748.611389},
                          {424.932373, 622.817993}};

// Finger f (1 to 10, the nail spa's numbering): 1 to 4 are the left hand's
// fingers and 10 its thumb, 6 to 9 the right hand's fingers and 5 its thumb.
Digit digit(int f) {
    // f must lie between 1 and 10, since nothing here checks it before it is used as an index.
    if (f <= 4) return kLeftHand[f - 1];
    if (f == 10) return kLeftHand[4];
    // The right thumb takes row 4 and the fingers 6 to 9 take rows 0 to 3. Finger 7 gives k = 1:
    // its knuckle is 770 - 222 = 548 across, and its tip comes from the right hand's own table.
    const int k = f == 5 ? 4 : f - 6;
    Digit d = kLeftHand[k];
    return {kRightTips[k], {kMirror - d.base.x, d.base.y}, d.r_base, d.r_tip};
}

// The unit vector from knuckle to nail. Tip and knuckle must be different points, as they are
// throughout the tables.
Pt digit_dir(const Digit& d) { return unit(d.tip - d.base); }

// The digit's centre line from inside the palm to just short of its tip (the
// round end reaches about a nail's length past the nail point).
Limb digit_limb(const Digit& d) {
    const Pt u = digit_dir(d);
    // For the left index finger the length is about 156, so the middle point lies 78 beyond the
    // knuckle with a radius of 21.5 * 0.45 + 16.5 * 0.55 + 0.6 = 19.35. The extra 0.6 keeps the
    // finger a little fuller than a straight taper.
    const double len = std::hypot(d.tip.x - d.base.x, d.tip.y - d.base.y);
    // The line starts 40 inside the palm, so that the finger and the palm overlap and no gap opens
    // at the knuckle.
    const Pt root = d.base - u * 40;
    const Pt mid = d.base + u * (len * 0.5);
    const Pt end = d.tip - u * 3;
    return {{root, d.base, mid, end},
            {d.r_base + 1, d.r_base, d.r_base * 0.45 + d.r_tip * 0.55 + 0.6, d.r_tip}};
}

// The back of the left hand, from the wrist up the little finger's side, under
// the knuckles and down the ball of the thumb.
const std::vector<Pt> kPalm = {
    {136, -30}, {134, 200}, {127, 330}, {112, 420}, {95, 500},  {81, 570},  {77, 622},  {86, 654},
    {110, 672}, {160, 684}, {222, 696}, {300, 684}, {324, 664}, {334, 636}, {340, 598}, {350, 545},
    {356, 500}, {345, 448}, {327, 398}, {307, 350}, {292, 300}, {286, 200}, {284, -30}};
// The thumb's line from inside the wrist, before its last stretch to the nail.
const Pt kThumbLine[3] = {{296, 440}, {316, 510}, {334, 580}};

// The web between two neighbouring fingers: skin from their knuckles up to a
// soft curve that sags between them.
void web(cairo_t* cr, const Digit& a, double da, const Digit& b, double db) {
    const Pt pa = a.base + digit_dir(a) * da, pb = b.base + digit_dir(b) * db;
    // The control point lies 24 below the middle of the two ends, towards the palm since y grows
    // upward. The curve goes only half as far, so the web sags by 12 at its middle.
    const Pt m = (pa + pb) * 0.5 - Pt{0, 24};
    cairo_move_to(cr, a.base.x, a.base.y);
    cairo_line_to(cr, pa.x, pa.y);
    // A curve with the single control point m, written as the cubic that cairo needs: each cubic
    // control lies two thirds of the way from its end to m.
    cairo_curve_to(cr, pa.x + (m.x - pa.x) * 2 / 3, pa.y + (m.y - pa.y) * 2 / 3,
                   pb.x + (m.x - pb.x) * 2 / 3, pb.y + (m.y - pb.y) * 2 / 3, pb.x, pb.y);
    cairo_line_to(cr, b.base.x, b.base.y);
    cairo_close_path(cr);
}

// Draws one hand in four stages: all outlines, all skin, the thumb again on top, then creases,
// shade and cuff. The left hand's tables serve both hands through mirroring.
void hand(cairo_t* cr, bool left) {
    // Mirrors points of the left hand's tables for the right hand, so x = 215 becomes 555. It must
    // not be applied to what digit() returns, which is already in the right place for either hand.
    auto mx = [&](Pt p) { return left ? p : Pt{kMirror - p.x, p.y}; };
    std::vector<Pt> palm;
    for (Pt p : kPalm) palm.push_back(mx(p));
    const int first = left ? 1 : 6, thumb = left ? 10 : 5;
    std::vector<Limb> fingers;
    for (int k = 0; k < 4; ++k) fingers.push_back(digit_limb(digit(first + k)));
    const Digit t = digit(thumb);
    const Pt last = mx(kThumbLine[2]);
    // The thumb bends, so it gets its own centre line instead of digit_limb's straight one. It too
    // stops 3 short of the nail point and ends with the digit's tip radius, so the nail fits as on
    // the fingers.
    const Limb thumb_limb{
        {mx(kThumbLine[0]), mx(kThumbLine[1]), last, t.tip - unit(t.tip - last) * 3},
        {27, 30, 25, t.r_tip}};
    // Each part is filled on its own: the mirrored hand's parts do not all run
    // one way round, so a single path would cancel where they overlap.
    auto each_part = [&](const std::function<void()>& paint) {
        // `paint` runs once for each part and must use up the path, as cairo_stroke and cairo_fill
        // do. If it left the path in place, the parts would pile up into one.
        cairo_new_path(cr);
        spline(cr, palm, true);
        paint();
        // How far each web reaches along its two fingers from their knuckles. The first pair
        // belongs to the little finger and its neighbour: 58 along the former and 46 along the
        // latter.
        const double reach[3][2] = {{58, 46}, {60, 52}, {48, 52}};  // little to index finger
        for (int k = 0; k < 3; ++k) {
            web(cr, digit(first + 3 - k), reach[k][0], digit(first + 2 - k), reach[k][1]);
            paint();
        }
        for (const Limb& l : fingers) {
            limb_path(cr, l);
            paint();
        }
        limb_path(cr, thumb_limb);
        paint();
    };
    // One outline round palm, webs, fingers and thumb together, then the skin.
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, kSkinLine);
    // All outlines are stroked before any skin is filled. The fills then cover the lines inside
    // the hand and the inner half of the outer ones, which leaves a rim of 3. Stroking and filling
    // part by part would leave lines across the knuckles.
    each_part([&] { cairo_stroke(cr); });
    cairo_pattern_t* p =
        cairo_pattern_create_radial(mx({215, 560}).x, 560, 20, mx({215, 560}).x, 560, 330);
    const Rgb edge = mix(kSkin, kSkinShade, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.9, 0.84);
    cairo_pattern_add_color_stop_rgb(p, 0.7, kSkin.r, kSkin.g, kSkin.b);
    cairo_pattern_add_color_stop_rgb(p, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, p);
    each_part([&] { cairo_fill(cr); });
    cairo_pattern_destroy(p);
    // The thumb lies on the hand's edge: its own outline, fading into the
    // palm at its root, and the crease where it meets the hand.
    {
        const Pt u = digit_dir(t);
        cairo_save(cr);
        // The clip box begins 58 along the thumb from its base and runs 400 on and to either side,
        // large enough to act as a half-plane. The thumb's root stays outside it, so no line is
        // drawn across the palm there.
        const Pt c = t.base + u * 58, n{-u.y, u.x};
        cairo_move_to(cr, c.x + n.x * 400, c.y + n.y * 400);
        cairo_line_to(cr, c.x + n.x * 400 + u.x * 400, c.y + n.y * 400 + u.y * 400);
        cairo_line_to(cr, c.x - n.x * 400 + u.x * 400, c.y - n.y * 400 + u.y * 400);
        cairo_line_to(cr, c.x - n.x * 400, c.y - n.y * 400);
        cairo_close_path(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        limb_path(cr, thumb_limb);
        set(cr, kSkinLine);
        cairo_set_line_width(cr, 5);
        // The path is kept for the lighter fill that follows, which covers the inner half of the
        // stroke and leaves 2.5 outside.
        cairo_stroke_preserve(cr);
        set(cr, lighter(kSkin, 0.15));
        cairo_fill(cr);
        cairo_restore(cr);
        // joint crease across the thumb
        const Pt j = t.base + u * 70, n2{-u.y, u.x};
        // The crease is 18 long and lies 70 along from the base, 12 beyond the start of the
        // redrawn part. It bows slightly towards the nail.
        cairo_move_to(cr, j.x - n2.x * 9, j.y - n2.y * 9);
        cairo_curve_to(cr, j.x - n2.x * 3 + u.x * 3, j.y - n2.y * 3 + u.y * 3,
                       j.x + n2.x * 3 + u.x * 3, j.y + n2.y * 3 + u.y * 3, j.x + n2.x * 9,
                       j.y + n2.y * 9);
        set(cr, kSkinShade);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    // joints: two little creases on each finger
    for (int k = 0; k < 4; ++k) {
        const Digit d = digit(first + k);
        const Pt u = digit_dir(d), n{-u.y, u.x};
        const double len = std::hypot(d.tip.x - d.base.x, d.tip.y - d.base.y);
        // The creases sit at fixed shares of the finger's length, so they keep their proportions
        // on long and short fingers.
        for (double at : {0.42, 0.7}) {
            const Pt j = d.base + u * (len * at);
            // Half the finger's radius at that point. On the index finger at 0.42 the radius is
            // 19.4, so w is 9.7 and the crease spans half the finger's width.
            const double w = (d.r_base + (d.r_tip - d.r_base) * at) * 0.5;
            const Pt a = j - n * w, b = j + n * w, m = j + u * 4;
            cairo_move_to(cr, a.x, a.y);
            cairo_curve_to(cr, m.x - n.x * w * 0.5, m.y - n.y * w * 0.5, m.x + n.x * w * 0.5,
                           m.y + n.y * w * 0.5, b.x, b.y);
        }
        set(cr, kSkinShade, 0.8);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // the little finger's side and the wrist in a touch of shade, for roundness
    cairo_save(cr);
    cairo_new_path(cr);
    spline(cr, palm, true);
    // The palm is the clip for the shading stroke, which is 18 wide and would otherwise spill over
    // the hand's edge.
    cairo_clip(cr);
    cairo_new_path(cr);
    spline(cr, {mx({84, 640}), mx({86, 560}), mx({106, 460}), mx({128, 330}), mx({134, 240})},
           false);
    set(cr, kSkinShade, 0.3);
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the sleeve's cuff, under the tool panel
    cairo_new_path(cr);
    // Mirroring swaps which end is on the left, so the smaller x is taken: 110 for the left hand,
    // and 460 from the pair 660 and 460 for the right. The rectangle can then always run 200 to
    // the right.
    const double cuff = std::min(mx({110, 0}).x, mx({310, 0}).x);
    rounded_rect(cr, cuff, -40, 200, 270, 18);
    outline_fill(cr, hex(0xffc2dc), 3);
    // The arcs share one path with no breaks. The segments that join them all lie on the line y =
    // 200, because every arc starts and ends at angle 0, so they enclose no area and only the
    // circles are filled.
    for (int k = 0; k < 5; ++k) cairo_arc(cr, cuff + 28 + k * 36, 200, 6, 0, 2 * M_PI);
    set(cr, kWhite);
    cairo_fill(cr);
}

void hands(Ctx& c) {
    design_space(c, 385, 483);
    hand(c.cr, true);
    hand(c.cr, false);
}

// Draws the nail of finger f, long or cut, in a space whose origin is the nail point and whose y
// axis runs along the finger. It takes position, direction and width from digit(), so it stays on
// the finger that hand() draws.
void nail(Ctx& c, int f, bool cut) {
    const Digit g = digit(f);
    design_space(c, g.tip.x, g.tip.y);
    cairo_t* cr = c.cr;
    const Pt u = digit_dir(g);
    cairo_translate(cr, g.tip.x, g.tip.y);
    // Turns the local y axis onto the finger's direction. A finger pointing straight up has an
    // angle of 90 degrees and needs no turn.
    cairo_rotate(cr, std::atan2(u.y, u.x) - M_PI / 2);
    // The nail spans about three quarters of the fingertip: for the index finger w is 12.54
    // against a radius of 16.5.
    const double w = g.r_tip * 0.76;
    // From base to end a long nail runs from -13 to 20 and a cut one from -12 to 6, so the cut
    // takes 14 off the end while the root hardly moves.
    const double len = cut ? 18 : 33;
    const double base = cut ? -12 : -13;
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, -w, base + 2);
        // The straight side needs base + len - w to stay above base + 2. The cut thumb barely
        // meets this: w is 15.58, so the side runs from -10 to -9.58. A wider or shorter nail
        // would fold back on itself.
        cairo_line_to(cr, -w, base + len - w);
        // Raising the control points by 0.3 w makes the rounded end reach almost exactly base +
        // len at its middle, only 0.025 w short of it.
        cairo_curve_to(cr, -w, base + len + w * 0.3, w, base + len + w * 0.3, w, base + len - w);
        cairo_line_to(cr, w, base + 2);
        cairo_curve_to(cr, w * 0.7, base - 3, -w * 0.7, base - 3, -w, base + 2);
        cairo_close_path(cr);
    };
    outline();
    set(cr, hex(0xd89a9a));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke_preserve(cr);
    set(cr, cut ? hex(0xffdfe6) : hex(0xfff1ea));
    cairo_fill(cr);
    // the free edge: a neat white rim once cut, a long yellowed overhang before
    cairo_save(cr);
    // The outline is built again, now as a clip, because the fill above has used up the path. The
    // rim below can then be a rough shape that runs 4 past the end and still finishes on the
    // nail's edge.
    outline();
    cairo_clip(cr);
    cairo_new_path(cr);
    // A cut nail's rim is the last 5 of its length. A long nail's overhang starts 17 from the base
    // and takes the remaining 16.
    const double edge = cut ? base + len - 5 : base + 17;
    cairo_move_to(cr, -w, edge);
    cairo_curve_to(cr, -w * 0.4, edge + 3, w * 0.4, edge + 3, w, edge);
    cairo_line_to(cr, w, base + len + 4);
    cairo_line_to(cr, -w, base + len + 4);
    cairo_close_path(cr);
    set(cr, cut ? hex(0xfffafa) : hex(0xf1dfb8));
    cairo_fill(cr);
    cairo_restore(cr);
    shine(cr, -w * 0.35, base + 7, w * 0.22, 4, 0.8);
}

// Strews nine soft smudges and ten specks round one nail point. Positions come from digit(), so
// the dust follows the nail if the tables change.
void finger_dust(Ctx& c, int f) {
    const Digit g = digit(f);
    design_space(c, g.tip.x, g.tip.y);
    cairo_t* cr = c.cr;
    // The seed depends on the finger, which gives each one its own pattern that stays the same
    // from run to run.
    std::mt19937 rng(static_cast<unsigned>(f * 31));
    std::uniform_real_distribution<double> D(-14, 14);
    for (int k = 0; k < 9; ++k) {
        // The smudges spread 14 to either side but only 11.2 up and down.
        double x = g.tip.x + D(rng), y = g.tip.y + D(rng) * 0.8;
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, 8);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.5, 0.42, 0.35, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.5, 0.42, 0.35, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, 8, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    for (int k = 0; k < 10; ++k) {
        cairo_arc(cr, g.tip.x + D(rng), g.tip.y + D(rng), 1.8, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.35, 0.28, 0.22, 0.85);
        cairo_fill(cr);
    }
}

// Spreads blotches and specks round a point on the back of a hand. The same point places the
// picture and centres the dirt, so the two cannot drift apart. Nothing clips the dirt to the
// hand's shape, so the point must lie well inside it.
void hand_dirt(Ctx& c, double px, double py, unsigned seed) {
    design_space(c, px, py);
    cairo_t* cr = c.cr;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> X(-85, 85), Y(-70, 70), R(12, 30);
    for (int k = 0; k < 26; ++k) {
        // A blotch can reach 115 sideways and 100 up or down from the centre: the largest offset
        // plus the largest radius of 30.
        double x = px + X(rng), y = py + Y(rng), r = R(rng);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.45, 0.33, 0.22, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.33, 0.22, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    for (int k = 0; k < 40; ++k) {
        cairo_arc(cr, px + X(rng), py + Y(rng), 2, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.32, 0.24, 0.16, 0.7);
        cairo_fill(cr);
    }
}

// ---- walkers (loading screen) -------------------------------------------------------

// The loading screen's two children, walking towards each other: drawn as the
// girl is drawn everywhere else (the same skin, outlines, soft shade on the side
// away from the light, big glossy eyes and locks of hair), seen from the side,
// three heads tall. The picture's y runs down; both face right, the boy is
// turned round afterwards.
struct Walker {
    cairo_t* cr;
    bool girl;
    // In radians: one full turn is two steps, and the limbs, the bob, the dress and the ponytail
    // all derive from it.
    double t;  // the walk cycle's phase

    Rgb hair_c() const { return girl ? hair_colour(2) : hair_colour(4); }

    // Outlines a shape, fills it and lays a shaded crescent on the side away
    // from the light (upper left), as the figure's limbs are shaded.
    void skin_piece(const std::function<void(cairo_t*)>& path, Rgb fill, Rgb line, double lw,
                    Pt shade) const {
        // `path` is called three times, so it must add the same complete shape each time and leave
        // the context's state alone.
        cairo_new_path(cr);
        path(cr);
        set(cr, line);
        // Twice the wanted width is stroked, because the fill then covers the inner half and
        // leaves lw outside.
        cairo_set_line_width(cr, lw * 2);
        cairo_stroke_preserve(cr);
        set(cr, fill);
        cairo_fill(cr);
        cairo_push_group(cr);
        path(cr);
        set(cr, darker(fill, 0.12));
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        // The darker copy is erased with the same shape moved by `shade`, so what survives is a
        // crescent on the opposite side. With {-3, -1} it lies at the right and slightly below, 3
        // wide at most across.
        cairo_translate(cr, shade.x, shade.y);
        path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        // Ending the group also undoes the shift and the erasing operator, so the crescent lands
        // in its place and later drawing is unaffected.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.6);
    }

    // A relaxed hand seen from the side at the end of a forearm running along u:
    // the palm, the fingers curling in together and the thumb on top.
    void hand(Pt wrist, Pt u, Rgb skin) const {
        Pt v{-u.y, u.x};  // towards the front of the hand (she faces +x)
        // Of the two perpendiculars the one pointing forward is kept. For an arm hanging straight
        // down u is {0, 1}, which gives {-1, 0}, and the flip makes it {1, 0}.
        if (v.x < 0) v = v * -1.0;
        Limb palm{{wrist - u * 1.0, wrist + u * 5.0 + v * 0.6, wrist + u * 9.0 + v * 0.8},
                  {4.0, 5.2, 5.0}};
        Limb fingers{
            {wrist + u * 8.0 + v * 0.6, wrist + u * 12.5 + v * 1.6, wrist + u * 15.0 + v * 4.2},
            {4.4, 3.8, 3.0}};
        Limb thumb{
            {wrist + u * 3.5 + v * 3.6, wrist + u * 7.5 + v * 6.6, wrist + u * 10.5 + v * 7.4},
            {2.4, 2.0, 1.7}};
        // Outlines for all three pieces come first and the skin after, so the lines inside the
        // hand vanish and it reads as one shape. The thumb's edge is then drawn again on purpose.
        for (const Limb* l : {&palm, &fingers, &thumb}) {
            limb_path(cr, *l);
            set(cr, kSkinLine);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
        }
        for (const Limb* l : {&palm, &fingers, &thumb}) {
            limb_path(cr, *l);
            set(cr, skin);
            cairo_fill(cr);
        }
        // the thumb's line over the palm and the gaps between the fingers
        limb_side(cr, thumb, -1, 0, 2);
        for (double k : {-1.4, 1.4}) {
            Pt a = wrist + u * 9.5 + v * (0.8 + k), b = wrist + u * 13.5 + v * (2.6 + k * 1.2);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
        }
        set(cr, kSkinLine, 0.8);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }

    // A leg swinging from the hip: thigh, knee, shin and a shoe; `phase` apart
    // for the two legs, `skin` lighter for the near one.
    void leg(Pt hip, double phase, Rgb skin) const {
        // The angle is measured from straight down, positive forwards, and reaches 0.42 radians,
        // about 24 degrees, either way.
        double swing = 0.42 * std::sin(t + phase);
        // The knee is never quite straight: the bend goes from 0.15 while the leg comes forward up
        // to 0.9 while it trails. The offset of 0.6 sets the bend a little ahead of the swing.
        double bend = 0.15 + std::max(0.0, -std::sin(t + phase + 0.6)) * 0.75;
        Pt knee = hip + Pt{std::sin(swing), std::cos(swing)} * 44.0;
        // The bend is taken off the thigh's angle, so the shin can only fold backwards.
        double a2 = swing - bend;
        Pt ankle = knee + Pt{std::sin(a2), std::cos(a2)} * 42.0;
        // the foot stays level on the ground while it bears weight
        double lift = std::max(0.0, std::sin(t + phase + 0.3));
        // For half the cycle lift is zero and the shoe is flat. Otherwise the toe tips up by as
        // much as 0.5 radians, since a negative turn raises +x when y runs down.
        double toe_angle = lift * 0.5;
        // The extra points shape the leg: the radius swells from 7.6 at the knee to 8.0 at the
        // calf, then narrows to 5.6 at the ankle.
        Limb l{{hip, hip + (knee - hip) * 0.5, knee, knee + (ankle - knee) * 0.45, ankle},
               {11.5, 10.0, 7.6, 8.0, 5.6}};
        Rgb sock = girl ? kWhite : hex(0xdfe6ee);
        skin_piece([&](cairo_t* c) { limb_path(c, l); }, skin, kSkinLine, 1.3, {-3, -1});
        // knee, and the sock over the ankle
        Pt kn = knee + Pt{std::cos(swing), -std::sin(swing)} * 4.0;
        cairo_move_to(cr, kn.x - 3, kn.y - 2);
        cairo_curve_to(cr, kn.x, kn.y + 1, kn.x, kn.y + 1, kn.x + 2, kn.y + 4);
        set(cr, kSkinLine, 0.5);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        Pt down = unit(ankle - knee);
        Limb socks{{ankle - down * 9.0, ankle}, {6.0, 5.8}};
        skin_piece([&](cairo_t* c) { limb_path(c, socks); }, sock, darker(sock, 0.35), 1.1,
                   {-2, 0});
        // the shoe: a rounded toe in front, sole underneath
        Rgb shoe = girl ? hex(0xff4f9a) : hex(0x3a6fd8);
        cairo_save(cr);
        // The shoe is drawn about a point 3 below the ankle, so it turns with the foot there, and
        // its sole lies 8 further down.
        cairo_translate(cr, ankle.x, ankle.y + 3);
        cairo_rotate(cr, -toe_angle);
        auto shoe_path = [&](cairo_t* c) {
            cairo_move_to(c, -8, -6);
            cairo_curve_to(c, -2, -9, 8, -7, 14, -2);
            cairo_curve_to(c, 20, 1, 21, 7, 17, 8);
            cairo_line_to(c, -7, 8);
            cairo_curve_to(c, -10, 8, -11, -2, -8, -6);
            cairo_close_path(c);
        };
        skin_piece(shoe_path, shoe, darker(shoe, 0.5), 1.2, {-2, -2});
        cairo_move_to(cr, -8, 7);
        cairo_line_to(cr, 18, 7);
        set(cr, girl ? hex(0xfff0f6) : kWhite);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        if (girl) {  // the strap of her shoe
            cairo_move_to(cr, -4, -6);
            cairo_curve_to(cr, 0, -2, 4, -2, 7, -6);
            set(cr, darker(shoe, 0.4));
            cairo_set_line_width(cr, 1.8);
            cairo_stroke(cr);
        } else {  // laces
            for (int k = 0; k < 2; ++k) {
                cairo_move_to(cr, 1 + k * 5, -7 + k * 1.2);
                cairo_line_to(cr, 3 + k * 5, -3 + k * 1.2);
            }
            set(cr, kWhite);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        shine(cr, 8, -3, 3, 1.6, 0.55);
        cairo_restore(cr);
    }

    // An arm swinging from the shoulder, the elbow a little bent, a hand at its end.
    void arm(Pt sh, double phase, Rgb skin, Rgb sleeve) const {
        // The minus sign makes an arm swing against the leg of the same phase, as in a natural
        // walk.
        double swing = -0.55 * std::sin(t + phase);
        Pt elbow = sh + Pt{std::sin(swing), std::cos(swing)} * 27.0;
        // The forearm always points further forward than the upper arm, by 0.35 radians at least
        // and 0.6 at the front of the swing, so the elbow never bends the wrong way.
        double a2 = swing + 0.35 + 0.25 * std::max(0.0, std::sin(-(t + phase)));
        Pt wrist = elbow + Pt{std::sin(a2), std::cos(a2)} * 24.0;
        Limb l{{sh, elbow, wrist}, {6.8, 5.4, 4.2}};
        skin_piece([&](cairo_t* c) { limb_path(c, l); }, skin, kSkinLine, 1.3, {-2.5, -1});
        hand(wrist, unit(wrist - elbow), skin);
        // a short puffed sleeve over the shoulder
        Pt d = unit(elbow - sh);
        // The sleeve starts 3 above the shoulder and is wider than the arm, 9.5 against 6.8. Drawn
        // last, it hides the arm's round top.
        Limb cap{{sh - d * 3.0, sh + d * 10.0}, {9.5, 8.2}};
        skin_piece([&](cairo_t* c) { limb_path(c, cap); }, sleeve, darker(sleeve, 0.45), 1.2,
                   {-2, -1});
    }

    // Draws the clothes over the hips and the tops of the legs, which draw() has already painted.
    // Every height includes `bob`, so the clothes rise and sink with the shoulders and the head.
    void body(double bob) const {
        if (girl) {  // a dress flaring from the chest, swinging with her stride
            const Rgb dress = hex(0xff8fc4);
            // Only points near the hem take the sway, so the skirt swings by up to 4 each way
            // while the chest and the waist stay put.
            double sway = 4 * std::sin(t);
            auto path = [&](cairo_t* c) {
                cairo_move_to(c, 62, 98 + bob);
                cairo_curve_to(c, 70, 94 + bob, 84, 94 + bob, 92, 99 + bob);
                cairo_curve_to(c, 98, 122 + bob, 104, 140 + bob, 116 + sway, 170 + bob);
                cairo_curve_to(c, 96, 178 + bob, 60, 178 + bob, 38 + sway, 170 + bob);
                cairo_curve_to(c, 48, 140 + bob, 56, 122 + bob, 62, 98 + bob);
                cairo_close_path(c);
            };
            skin_piece(path, dress, darker(dress, 0.5), 1.3, {-4, -1});
            // hem frill, a sash and dots
            cairo_move_to(cr, 40 + sway, 166 + bob);
            cairo_curve_to(cr, 62, 173 + bob, 96, 173 + bob, 114 + sway, 166 + bob);
            set(cr, kWhite, 0.9);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
            cairo_move_to(cr, 55, 124 + bob);
            cairo_curve_to(cr, 70, 128 + bob, 86, 128 + bob, 99, 124 + bob);
            set(cr, hex(0xff4f9a));
            cairo_set_line_width(cr, 4.5);
            cairo_stroke(cr);
            for (int k = 0; k < 6; ++k) {
                // Starts a fresh piece of path for each dot, because cairo_arc would otherwise
                // draw a line from the last dot to the next. Odd dots sit 10 lower and 3 further
                // on, which makes a zigzag.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 52 + k * 11 + (k % 2) * 3 + sway * 0.5, 146 + (k % 2) * 10 + bob, 2.2,
                          0, 2 * M_PI);
            }
            set(cr, kWhite, 0.85);
            cairo_fill(cr);
        } else {  // a t-shirt over shorts
            const Rgb shirt = hex(0x5ec2ff), shorts = hex(0x2d4f8f);
            auto pants = [&](cairo_t* c) {
                cairo_move_to(c, 56, 142 + bob);
                cairo_line_to(c, 96, 142 + bob);
                cairo_curve_to(c, 99, 154 + bob, 100, 166 + bob, 98, 176 + bob);
                cairo_line_to(c, 54, 176 + bob);
                cairo_curve_to(c, 52, 164 + bob, 53, 152 + bob, 56, 142 + bob);
                cairo_close_path(c);
            };
            skin_piece(pants, shorts, darker(shorts, 0.45), 1.3, {-3, -1});
            // The shirt ends at 152 and the shorts begin at 142, so drawing it second hides the
            // waistband under an overlap of 10.
            auto top = [&](cairo_t* c) {
                cairo_move_to(c, 60, 98 + bob);
                cairo_curve_to(c, 70, 94 + bob, 84, 94 + bob, 94, 99 + bob);
                cairo_curve_to(c, 99, 118 + bob, 100, 136 + bob, 98, 152 + bob);
                cairo_line_to(c, 54, 152 + bob);
                cairo_curve_to(c, 52, 134 + bob, 54, 116 + bob, 60, 98 + bob);
                cairo_close_path(c);
            };
            skin_piece(top, shirt, darker(shirt, 0.5), 1.3, {-4, -1});
            star_path(cr, 82, 122 + bob, 8, 3.6, 5);
            outline_fill(cr, kGold, 0.8, darker(kGold, 0.4));
        }
    }

    // Draws the head from back to front: ponytail, face, ear, hair, bow, eyes, nose, mouth and
    // cheeks. Everything hangs on hx and hy, so the whole head moves by changing those two.
    void head(double bob) const {
        const Rgb hc = hair_c(), hl = darker(hc, 0.55);
        const double hx = 78, hy = 58 + bob;
        // the ponytail, behind the head, swinging as she walks
        if (girl) {
            // The offset of 0.8 keeps the ponytail out of step with the skirt. The points at its
            // root leave `sw` out, so it swings from where it is tied.
            double sw = 5 * std::sin(t + 0.8);
            auto tail = [&](cairo_t* c) {
                cairo_move_to(c, hx - 26, hy - 30);
                cairo_curve_to(c, hx - 52, hy - 36, hx - 62 + sw, hy - 6, hx - 56 + sw, hy + 26);
                cairo_curve_to(c, hx - 54 + sw, hy + 36, hx - 48 + sw, hy + 40, hx - 46 + sw,
                               hy + 44);
                cairo_curve_to(c, hx - 44 + sw, hy + 26, hx - 38, hy - 2, hx - 22, hy - 14);
                cairo_close_path(c);
            };
            skin_piece(tail, hc, hl, 1.3, {3, 3});
            cairo_move_to(cr, hx - 34, hy - 26);
            cairo_curve_to(cr, hx - 48, hy - 16, hx - 52 + sw, hy + 4, hx - 50 + sw, hy + 30);
            set(cr, darker(hc, 0.35), 0.6);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        // head and cheek: one silhouette, the face turned towards the way she walks
        auto face = [&](cairo_t* c) {
            ellipse(c, hx, hy, 37, 39);
            ellipse(c, hx + 9, hy + 15, 30, 25);
        };
        // Both ellipses are stroked together, then the path is built again and filled. The fill
        // hides the parts of each line that cross the other ellipse, which leaves a single
        // silhouette.
        cairo_new_path(cr);
        face(cr);
        set(cr, kSkinLine);
        cairo_set_line_width(cr, 2.8);
        cairo_stroke(cr);
        cairo_new_path(cr);
        face(cr);
        // The bright centre is moved forward and up, so the face in front is light and the back of
        // the head falls into shade.
        cairo_pattern_t* g = cairo_pattern_create_radial(hx + 14, hy - 4, 6, hx + 4, hy + 8, 46);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.9, 0.84);
        cairo_pattern_add_color_stop_rgb(g, 0.7, kSkin.r, kSkin.g, kSkin.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kSkinShade.r, kSkinShade.g, kSkinShade.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // the ear, then the hair over the crown and the back of the head
        ellipse(cr, hx - 19, hy + 8, 7, 9);
        // Drawn before the hair, which then covers the top of the ear.
        outline_fill(cr, kSkin, 1.2, kSkinLine);
        cairo_move_to(cr, hx - 19, hy + 3);
        cairo_curve_to(cr, hx - 23, hy + 7, hx - 21, hy + 12, hx - 17, hy + 13);
        set(cr, kSkinShade);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        auto hair = [&](cairo_t* c) {
            // The two outlines share a layout: round the back, over the crown, then back along the
            // fringe. Hers ends in curved locks, his in straight spikes.
            if (girl) {
                cairo_move_to(c, hx - 6, hy + 4);
                cairo_curve_to(c, hx - 30, hy + 10, hx - 42, hy - 10, hx - 36, hy - 26);
                cairo_curve_to(c, hx - 26, hy - 48, hx + 16, hy - 50, hx + 34, hy - 28);
                cairo_curve_to(c, hx + 40, hy - 18, hx + 40, hy - 8, hx + 38, hy + 2);
                cairo_curve_to(c, hx + 32, hy - 10, hx + 26, hy - 12, hx + 22, hy - 15);
                cairo_curve_to(c, hx + 20, hy - 8, hx + 14, hy - 6, hx + 10, hy - 12);
                cairo_curve_to(c, hx + 6, hy - 6, hx, hy - 8, hx - 2, hy - 14);
                cairo_curve_to(c, hx - 4, hy - 8, hx - 4, hy - 2, hx - 6, hy + 4);
            } else {
                cairo_move_to(c, hx - 8, hy + 2);
                cairo_curve_to(c, hx - 30, hy + 6, hx - 40, hy - 12, hx - 34, hy - 28);
                cairo_curve_to(c, hx - 28, hy - 44, hx - 6, hy - 50, hx + 12, hy - 46);
                cairo_line_to(c, hx + 20, hy - 52);
                cairo_line_to(c, hx + 24, hy - 42);
                cairo_curve_to(c, hx + 34, hy - 36, hx + 40, hy - 26, hx + 40, hy - 14);
                cairo_line_to(c, hx + 44, hy - 12);
                cairo_curve_to(c, hx + 34, hy - 11, hx + 26, hy - 15, hx + 20, hy - 19);
                cairo_line_to(c, hx + 16, hy - 12);
                cairo_line_to(c, hx + 8, hy - 19);
                cairo_line_to(c, hx + 2, hy - 12);
                cairo_line_to(c, hx - 2, hy - 19);
                cairo_curve_to(c, hx - 4, hy - 10, hx - 5, hy - 4, hx - 8, hy + 2);
            }
            cairo_close_path(c);
        };
        cairo_new_path(cr);
        hair(cr);
        set(cr, hl);
        cairo_set_line_width(cr, 2.8);
        // The stroke comes first and the path is kept, so the gradient fill hides its inner half
        // and a rim of 1.4 stays.
        cairo_stroke_preserve(cr);
        cairo_pattern_t* hg = cairo_pattern_create_linear(0, hy - 50, 0, hy + 6);
        Rgb top = lighter(hc, 0.22), bot = darker(hc, 0.12);
        cairo_pattern_add_color_stop_rgb(hg, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(hg, 1, bot.r, bot.g, bot.b);
        cairo_set_source(cr, hg);
        cairo_fill(cr);
        cairo_pattern_destroy(hg);
        // strands and the shine on the crown
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, hx - 20 + k * 14, hy - 40 + k * 2);
            cairo_curve_to(cr, hx - 26 + k * 14, hy - 26, hx - 24 + k * 14, hy - 14,
                           hx - 28 + k * 16, hy - 4 - k * 2);
        }
        set(cr, darker(hc, 0.35), 0.5);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        cairo_move_to(cr, hx - 22, hy - 34);
        cairo_curve_to(cr, hx - 10, hy - 44, hx + 10, hy - 44, hx + 22, hy - 36);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        if (girl) {  // a bow where the ponytail is tied
            // This lies right by the ponytail's root at hx - 26, hy - 30, so the bow has to move
            // along with it.
            Pt at{hx - 28, hy - 30};
            for (int s : {-1, 1}) {
                cairo_move_to(cr, at.x, at.y);
                cairo_curve_to(cr, at.x + s * 6, at.y - 10, at.x + s * 14, at.y - 8, at.x + s * 13,
                               at.y);
                cairo_curve_to(cr, at.x + s * 12, at.y + 7, at.x + s * 6, at.y + 6, at.x, at.y);
                cairo_close_path(cr);
            }
            outline_fill(cr, kHotPink, 1.1, darker(kHotPink, 0.5));
            ellipse(cr, at.x, at.y, 3.6, 3.4);
            outline_fill(cr, lighter(kHotPink, 0.3), 0.9, darker(kHotPink, 0.5));
        }
        // eyes: the near one and, by the cheek's edge, the far one narrower
        for (int k = 0; k < 2; ++k) {
            // All parts of an eye are measured from its centre and radii, so the far eye becomes
            // narrower just by its smaller rx. The layers must keep their order: white, iris,
            // pupil, highlights, lid.
            double ex = k ? hx + 27.5 : hx + 6, ey = hy + 11, rx = k ? 6.4 : 8.2, ry = 9.5;
            ellipse(cr, ex, ey, rx, ry);
            outline_fill(cr, kWhite, 0.8, hex(0xc9b8c8));
            // The iris is moved forward by a quarter of rx, so its edge at 1.03 rx just touches
            // the front of the eye and the child looks ahead.
            ellipse(cr, ex + rx * 0.25, ey + 1, rx * 0.78, ry * 0.78);
            Rgb iris = girl ? lens_colour(0) : lens_colour(2);
            cairo_pattern_t* ig = cairo_pattern_create_linear(0, ey - ry, 0, ey + ry);
            Rgb ia = darker(iris, 0.45), ib = lighter(iris, 0.35);
            cairo_pattern_add_color_stop_rgb(ig, 0, ia.r, ia.g, ia.b);
            cairo_pattern_add_color_stop_rgb(ig, 1, ib.r, ib.g, ib.b);
            cairo_set_source(cr, ig);
            cairo_fill(cr);
            cairo_pattern_destroy(ig);
            ellipse(cr, ex + rx * 0.3, ey + 1.5, rx * 0.38, ry * 0.36);
            set(cr, hex(0x1a0f1a));
            cairo_fill(cr);
            cairo_arc(cr, ex - rx * 0.1, ey - 3, 2.3, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
            cairo_arc(cr, ex + rx * 0.5, ey + 4, 1.0, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_fill(cr);
            // the upper lid and, for her, lashes at the outer corner
            cairo_move_to(cr, ex - rx - 0.5, ey - 1);
            cairo_curve_to(cr, ex - rx * 0.6, ey - ry - 1.5, ex + rx * 0.6, ey - ry - 1.5,
                           ex + rx + 1, ey - 3);
            set(cr, hex(0x3b2230));
            cairo_set_line_width(cr, 2.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            if (girl) {
                for (int q = 0; q < 2; ++q) {
                    // Two lashes on the forward side of each eye: the first rises from 0.5 rx
                    // across to 0.9, the second, lower down, from 0.95 to 1.4.
                    cairo_move_to(cr, ex + rx * (0.5 + q * 0.45), ey - ry * (0.85 - q * 0.5));
                    cairo_line_to(cr, ex + rx * (0.9 + q * 0.5), ey - ry * (1.25 - q * 0.45));
                }
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            // the brow
            cairo_move_to(cr, ex - rx * 0.9, ey - ry - 4.5);
            cairo_curve_to(cr, ex - rx * 0.4, ey - ry - 8.5, ex + rx * 0.5, ey - ry - 9,
                           ex + rx * 1.0, ey - ry - 6.5);
            set(cr, darker(hc, 0.3));
            cairo_set_line_width(cr, 1.8);
            cairo_stroke(cr);
        }
        // nose, smile and rosy cheeks
        cairo_move_to(cr, hx + 22, hy + 24);
        cairo_curve_to(cr, hx + 24, hy + 26, hx + 27, hy + 26, hx + 28, hy + 24);
        set(cr, kSkinLine);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        cairo_move_to(cr, hx + 13, hy + 31);
        cairo_curve_to(cr, hx + 16, hy + 37, hx + 25, hy + 37, hx + 29, hy + 31);
        if (girl) {
            // Closing the curve turns her smile into an open mouth that can be filled, while his
            // stays a single line.
            cairo_close_path(cr);
            outline_fill(cr, hex(0xe0708a), 0.8, hex(0xa3304f));
        } else {
            set(cr, hex(0xa3304f));
            cairo_set_line_width(cr, 1.8);
            cairo_stroke(cr);
        }
        for (double x : {hx + 2, hx + 31}) {
            cairo_save(cr);
            cairo_translate(cr, x, hy + 25);
            // Flattening the space turns the round gradient and its circle into the same ellipse,
            // so the blush still fades out exactly at its edge.
            cairo_scale(cr, 1, 0.6);
            cairo_pattern_t* b = cairo_pattern_create_radial(0, 0, 0, 0, 0, 9);
            cairo_pattern_add_color_stop_rgba(b, 0, 1, 0.5, 0.6, 0.5);
            cairo_pattern_add_color_stop_rgba(b, 1, 1, 0.5, 0.6, 0);
            cairo_set_source(cr, b);
            cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(b);
            cairo_restore(cr);
        }
    }

    // Paints from the far side to the near one: far arm, far leg, near leg, clothes, neck, near
    // arm, head. The order alone decides what hides what, since nothing is clipped.
    void draw() const {
        // The body is 3 higher when the legs pass each other, at t = 0, and lowest at the widest
        // stride, at a quarter turn. The absolute value gives two rises in each cycle, one for
        // each step.
        double bob = -3 * std::fabs(std::cos(t));
        Pt hip{75, 150 + bob}, sh{74, 106 + bob};
        Rgb far = mix(kSkin, kSkinShade, 0.55);
        Rgb sleeve = girl ? hex(0xff8fc4) : hex(0x5ec2ff);
        // Half a turn of phase sets the far limbs opposite to the near ones, and the darker skin
        // and sleeve set them back.
        arm(sh + Pt{2, 0}, M_PI, far, darker(sleeve, 0.08));
        leg(hip + Pt{2, 0}, M_PI, far);
        leg(hip, 0, kSkin);
        body(bob);
        // the neck, under the head
        cairo_rectangle(cr, 70, 88 + bob, 14, 12);
        set(cr, kSkinShade);
        cairo_fill(cr);
        arm(sh, 0, kSkin, sleeve);
        // The head comes last and covers the top of the neck: it reaches down to 98 before the
        // bob, while the neck spans 88 to 100.
        head(bob);
    }
};

void walker(Ctx& c, bool girl_look) {
    cairo_t* cr = c.cr;
    if (!girl_look) {  // the boy walks to the left
        // The shift by the width and the flip together send x to c.w - x, so the mirrored boy
        // stays inside the picture.
        cairo_translate(cr, c.w, 0);
        cairo_scale(cr, -1, 1);
    }
    // Even with a straight leg and no bob the sole is at 150 + 44 + 42 + 3 + 8 = 247, so 4 remain
    // below it for outline and sole.
    cairo_translate(cr, 0, c.h - 251.0);  // the soles at the picture's bottom edge
    // Picture 1 has phase 0 and picture 10 has nine tenths of a turn. The next step would be a
    // full turn, the same pose as picture 1, so the loop closes without a repeated frame.
    Walker w{cr, girl_look, (c.index - 1) / 10.0 * 2 * M_PI};
    w.draw();
}

}  // namespace

// Ties each picture's name to the code that draws it. Pictures of the same view share face and
// figure coordinates, and design_space gets the point each one belongs to, so separately drawn
// pieces line up when laid over each other. Patterns pass their number on as c.index, which picks
// the style or the walk's step.
void register_girl() {
    add("spa_character.png", spa_character);
    add("Eye-White-Part.png", [](Ctx& c) {
        design_space(c, 383.001221, 642.785156);
        eye_whites(c.cr, kSpa, 2);
    });
    add("Eye-Ball.png", [](Ctx& c) {
        design_space(c, 382.002869, 634.79834);
        irises(c.cr, kSpa, 0, lens_colour(0));
    });
    add("Towel.png", towel);
    add("Face-Dirty-Mask.png", dirt_mask);
    add("Face Mask.png", [](Ctx& c) { mask(c, false); });
    add("Cream 2 Face mask.png", [](Ctx& c) { mask(c, true); });
    for (const char* n :
         {"Hair-1_Right-Wyw-Brow.png", "Hair-2_Left-Eye-Brow.png", "hair-3_Left-Eye-Brow.png",
          "Hair-2_Right-Eye-Brow.png", "Hair-3_Right-Eye-Brow.png"})
        add(n, brow_hair);
    add("Pimple.png", pimple);
    add("Pimple-Red-Part.png", pimple_red);
    add("Left Eye Dark part.png", [](Ctx& c) { dark_part(c, -1, 281.168488, 620.821289); });
    add("Right Eye Dark Part.png", [](Ctx& c) { dark_part(c, 1, 485.832306, 621.819641); });
    add("LEft Cuce Use.png", cucumber);
    add("Right Cuce Use.png", cucumber);
    add("hair_view_Hair 1_Use.png", [](Ctx& c) {
        design_space(c, 396.978241, 466.075439);
        hair(c.cr, kSpa, 0, 3);
    });
    add_pattern("Lips %d_Use.png", 1, 10, [](Ctx& c) {
        // Lips are drawn about the origin and not at the face's lips, so the picture carries no
        // position of its own.
        design_space(c, 0, 0);
        lips(c.cr, 0, 0, c.index, 2);
    });

    add("makeup_Character.png", makeup_character);
    add_pattern("Lence %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 373.017639, 674.732727);
        irises(c.cr, kBust, c.index, lens_colour(c.index));
    });
    add_pattern("Eye Lash %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 372.019257, 674.732727);
        lashes(c.cr, kBust, c.index, 2.5);
    });
    add_pattern("Eye Shadow %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 375.014343, 688.709717);
        eye_shadow(c.cr, kBust, c.index);
    });
    add_pattern("Blusher %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 376.012695, 550.936035);
        blusher(c.cr, kBust, c.index);
    });
    add_pattern("makeupHair %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 386.99469, 504.009827);
        hair(c.cr, kBust, c.index, 3, Behind::bust);
    });
    add_pattern("Earing %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 380.004486, 523.980286);
        earrings(c.cr, kBust, c.index, 1.6);
    });
    add_pattern("Neckless %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 386.99469, 214.491959);
        necklace(c.cr, kBust.cx, 362, 66, 60, c.index, 1.8);
    });

    add("dress_Character.png", [](Ctx& c) {
        design_space(c, 384, 520);
        figure(c.cr);
    });
    add("dress_Eye-White-Part.png", [](Ctx& c) {
        design_space(c, 395.979919, 919.330933);
        // The face parts are drawn with the bust's measures and carried onto the small figure by
        // this transform. It has to follow design_space, which sets up the space it works in.
        bust_to_figure(c.cr);
        eye_whites(c.cr, kBust, 4);
    });
    add_pattern("Lence-%d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 395.979919, 917.334229);
        bust_to_figure(c.cr);
        irises(c.cr, kBust, c.index, lens_colour(c.index));
    });
    add_pattern("Eye-Shadow-%d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 395.979919, 919.330933);
        bust_to_figure(c.cr);
        eye_shadow(c.cr, kBust, c.index);
    });
    add_pattern("Blusher-%d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 397.976654, 889.380188);
        bust_to_figure(c.cr);
        blusher(c.cr, kBust, c.index);
    });
    add_pattern("Hair-%d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 399.973328, 873.406433);
        bust_to_figure(c.cr);
        hair(c.cr, kBust, c.index, 7, Behind::figure);
    });
    add_pattern("Earing-%d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 396.978241, 875.403137);
        bust_to_figure(c.cr);
        earrings(c.cr, kBust, c.index, 1.6);
    });
    add_pattern("Neckless-%d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 398.974976, 789.544128);
        necklace(c.cr, Figure::cx, 818, 16, 22, c.index, 0.45);
    });
    add_pattern("Dress %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 397.976654, 451.100067);
        dress(c.cr, c.index, 1.4, true);
    });
    add_pattern("Shoe %d_use.png", 1, 10, [](Ctx& c) {
        design_space(c, 462.870026, 138.613297);
        shoes(c.cr, c.index, 1.4);
    });
    add_pattern("Braclate %d_Use.png", 1, 10, [](Ctx& c) {
        design_space(c, 526.765137, 736.631042);
        worn_bracelet(c.cr, c.index);
    });
    add("Character_Normal1.png", [](Ctx& c) {
        using M = MenuFigure;
        design_space(c, M::x, M::y);
        // Read from the last transform to the first: the figure is moved so that its about point
        // is at the origin, scaled there, then set down at M::x, M::y. That point therefore stays
        // fixed whatever the scale.
        cairo_translate(c.cr, M::x, M::y);
        cairo_scale(c.cr, M::scale, M::scale);
        cairo_translate(c.cr, -M::about_x, -M::about_y);
        // The arguments follow full_look's order, so style 1 is worn throughout except for the
        // hair, the last but one, which is style 2.
        full_look(c.cr, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1);
    });

    add("Hand-Joint.png", hands);
    add("Left-Hand-dust.png", [](Ctx& c) { hand_dirt(c, 217.27507, 520.980286, 5); });
    add("RIght-Hand-Dust.png", [](Ctx& c) { hand_dirt(c, 544.735596, 503.01474, 6); });
    // Entry f - 1 belongs to finger f as digit() counts, so left_Nail-Thumb.png gets digit 5,
    // whose nail sits at about x = 425, and right_Nail-Thumb.png gets digit 10 at about 342. The
    // three lists must keep the same order.
    const char* long_nails[10] = {"left_Nail-Finger-1.png",  "left_Nail-Finger-2.png",
                                  "left_Nail-Finger-3.png",  "left_Nail-Finger-4.png",
                                  "left_Nail-Thumb.png",     "right_Nail-Finger-1.png",
                                  "right_Nail-Finger-2.png", "right_Nail-Finger-3.png",
                                  "right_Nail-Finger-4.png", "right_Nail-Thumb.png"};
    // The names are written out because they follow no single pattern: the ninth has no hyphen
    // before Cut.
    const char* cut_nails[10] = {"left_Nail-Finger-1-Cut.png",  "left_Nail-Finger-2-Cut.png",
                                 "left_Nail-Finger-3-Cut.png",  "left_Nail-Finger-4-Cut.png",
                                 "left_Nail-Thumb-Cut.png",     "right_Nail-Finger-1-Cut.png",
                                 "right_Nail-Finger-2-Cut.png", "right_Nail-Finger-3-Cut.png",
                                 "right_Nail-Finger-4Cut.png",  "right_Nail-Thumb-Cut.png"};
    const char* dusts[10] = {"left_Finger-1-dust.png",  "left_finger-2-dust.png",
                             "left_finger-3-dust.png",  "left_finger-4-dust.png",
                             "left_finger-5-dust.png",  "right_Finger-1-dust.png",
                             "right_Finger-2-dust.png", "right_finger-3-dust.png",
                             "right_finger-4-dust.png", "right_thumb-dust.png"};
    for (int f = 1; f <= 10; ++f) {
        // f is captured by value, so each picture keeps its own finger number even if it is drawn
        // after the loop has ended.
        add(long_nails[f - 1], [f](Ctx& c) { nail(c, f, false); });
        add(cut_nails[f - 1], [f](Ctx& c) { nail(c, f, true); });
        add(dusts[f - 1], [f](Ctx& c) { finger_dust(c, f); });
    }
    add_pattern("boy%d.png", 1, 10, [](Ctx& c) { walker(c, false); });
    add_pattern("girl%d.png", 1, 10, [](Ctx& c) { walker(c, true); });
}

}  // namespace artgen
