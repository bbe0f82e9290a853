/*
 * Gives the drawings their shared tools: colour arithmetic, a table from file name to drawing
 * function, cairo shapes and fills, centred Pango text, and finished pieces such as buttons, card
 * frames and repeating patterns. Drawings enter the table through add or add_pattern; draw_named
 * finds one and runs it between a cairo save and restore. The path helpers append a closed outline
 * to the current path and leave painting to the caller, so a leftover path would be painted along
 * with the next shape. thumb_frame leaves a save and a clip open that end_thumb must close.
 */
#include <pango/pangocairo.h>

#include <cmath>
#include <map>
#include <mutex>

#include "Gen.h"

namespace artgen {

// Takes red, green and blue from the low 24 bits and ignores the rest: 0xffc93c gives 255/255 = 1,
// 201/255 = 0.79 and 60/255 = 0.24.
Rgb hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
// t runs from 0 (all a) to 1 (all b) and is not clamped. Mixing 0.2 with 1 at t = 0.35 gives 0.2 +
// 0.8 * 0.35 = 0.48.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }
void set(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void outline_fill(cairo_t* cr, Rgb fill, double lw, Rgb line) {
    set(cr, line);
    // A stroke is centred on the path, so half of it falls inside, where the fill then covers it.
    // Doubling the width leaves lw visible outside: lw 3 strokes 6 and shows 3.
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
}

// These colours are computed by a function call at start-up, and the order between source files is
// not fixed, so a global in another file should not be built from them.
const Rgb kOutline = hex(0x5a2747);
const Rgb kSkin = hex(0xffdcc8);
const Rgb kSkinShade = hex(0xf5b9a0);
const Rgb kSkinLine = hex(0xc0745e);
const Rgb kWhite = hex(0xffffff);
const Rgb kPink = hex(0xffb3d1);
const Rgb kHotPink = hex(0xff4f9a);
const Rgb kLilac = hex(0xc9a7ff);
const Rgb kMint = hex(0x8fe3c8);
const Rgb kSky = hex(0x8ccfff);
const Rgb kGold = hex(0xffc93c);
const Rgb kCream = hex(0xfff4e6);

namespace {
// A local static is created on first use, so names can be registered even before this file's own
// globals exist.
std::map<std::string, std::pair<DrawFn, int>>& registry() {
    static std::map<std::string, std::pair<DrawFn, int>> r;
    return r;
}
}  // namespace

// Registering a name again replaces the earlier drawing. The index handed to the drawing is 0.
void add(const std::string& name, DrawFn fn) { registry()[name] = {std::move(fn), 0}; }

// Both ends are included: first 1 and last 3 register three names, with the number in place of %d
// and also stored as the index. The pattern must contain %d; a last below first registers nothing.
void add_pattern(const std::string& pattern, int first, int last, DrawFn fn) {
    std::size_t at = pattern.find("%d");
    for (int i = first; i <= last; ++i) {
        std::string n = pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2);
        registry()[n] = {fn, i};
    }
}

// An unknown name gives an empty function and leaves index as it was.
DrawFn find_drawing(const std::string& name, int& index) {
    auto it = registry().find(name);
    if (it == registry().end()) return {};
    index = it->second.second;
    return it->second.first;
}

// Switches to a y-up space in which the point (px, py) falls on the image centre. For a 200x100
// image and the point (30, 40), the origin moves to (70, 90), and the point lands at 70 + 30 = 100
// and 90 - 40 = 50.
void design_space(Ctx& c, double px, double py) {
    cairo_translate(c.cr, c.w / 2.0 - px, c.h / 2.0 + py);
    cairo_scale(c.cr, 1, -1);
}

void centre_space(Ctx& c) { cairo_translate(c.cr, c.w / 2.0, c.h / 2.0); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a 100x40 box asked for radius 30 gets 20, which
    // makes its short ends half circles.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the arc. The straight sides come from that same joining between the four corners.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would put the cairo context into an error state that stops all later drawing,
    // so an empty ellipse adds no path.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The points already added keep their place after the restore, while a later stroke gets an
    // even width instead of one stretched by rx and ry.
    cairo_restore(cr);
}

// Places 2n corners at equal angles, alternating between ro and ri. With n = 5 they are 36 degrees
// apart, and with rot 0 the first one points to negative y, which is up unless the space is
// flipped.
void star_path(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * n; ++i) {
        double a = rot - M_PI / 2 + i * M_PI / n;
        double r = (i % 2) ? ri : ro;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// The tip lies at cy + 0.42s and the notch at cy - 0.28s, so the heart stands upright where y
// grows downwards and on its head in a y-up space.
void heart_path(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.62 * s, cy - 0.05 * s, cx - 0.42 * s, cy - 0.62 * s, cx,
                   cy - 0.28 * s);
    cairo_curve_to(cr, cx + 0.42 * s, cy - 0.62 * s, cx + 0.62 * s, cy - 0.05 * s, cx,
                   cy + 0.42 * s);
    cairo_close_path(cr);
}

// Outlines all points within r of the segment, so the shape is 2r longer than the segment. When
// both ends coincide it becomes a circle.
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    double a = std::atan2(y1 - y0, x1 - x0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1, y1, r, a - M_PI / 2, a + M_PI / 2);
    cairo_arc(cr, x0, y0, r, a + M_PI / 2, a + 1.5 * M_PI);
    cairo_close_path(cr);
}

// Keeps the path so the caller can stroke it next. Beyond y0 and y1 the end colours simply
// continue.
void fill_vgrad(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The path is gone afterwards in both branches, unlike with fill_vgrad. The stroke covers the edge
// of the fill, so with alpha below 1 the fill shows through its inner half.
void fill_stroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha) {
    set(cr, fill, alpha);
    cairo_fill_preserve(cr);
    if (width > 0) {
        set(cr, line, alpha);
        cairo_set_line_width(cr, width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // Drops the path that the fill preserved, so that it does not join the next shape.
        cairo_new_path(cr);
    }
}

void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    ellipse(cr, cx, cy, rx, ry);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

// Draws a unit circle fading from alpha to nothing and stretches it to the radii, so the fade
// follows the ellipse. Both radii must be non-zero, and the path must be empty, since the arc
// would otherwise be joined to it.
void soft_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.05, 0.15, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.05, 0.15, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(st.font.c_str());
    // An absolute size is in drawing units, not points, so the font resolution has no effect on
    // it.
    pango_font_description_set_absolute_size(fd, st.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    if (!st.lang.empty()) {
        PangoAttrList* attrs = pango_attr_list_new();
        // The list takes over the attribute, and the layout holds its own reference to the list,
        // so only the list is released here.
        pango_attr_list_insert(
            attrs, pango_attr_language_new(pango_language_from_string(st.lang.c_str())));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, s.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double scale = 1.0;
    // Text is only ever shrunk to fit max_width, never enlarged.
    if (st.max_width > 0 && logical.width > st.max_width) scale = st.max_width / logical.width;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Centres the advance box across but the inked area down, so letters without descenders do not
    // sit too high. Ink starting at 6 with height 20 is moved by -16 and runs from -10 to 10.
    cairo_move_to(cr, -logical.width / 2.0 - logical.x, -(ink.y + ink.height / 2.0));
    pango_cairo_layout_path(cr, layout);
    if (st.line_width > 0) {
        set(cr, st.line);
        // The scale would thin the outline too; at scale 0.5 a width of 4 is set as 8 and comes
        // out as 4 again.
        cairo_set_line_width(cr, st.line_width / scale);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The fill painted next covers the inner half of this stroke, so the outline does not eat
        // into the letters.
        cairo_stroke_preserve(cr);
    }
    set(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
    pango_font_description_free(fd);
    g_object_unref(layout);
}

// Layers a shadow, a shaded disc, a white ring, two thin dark rings and a highlight. For r = 100
// the white ring runs from 89.5 to 98.5, and the outer dark ring is centred on 98.5 and ends at
// 100, so all but the shadow stays within r.
void round_button(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    soft_shadow(cr, cx, cy + r * 0.12, r * 1.02, r * 1.0, 0.35);
    cairo_arc(cr, cx, cy, r * 0.94, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    Rgb top = lighter(base, 0.35), bottom = darker(base, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, kWhite);
    cairo_set_line_width(cr, r * 0.09);
    cairo_stroke_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, r * 0.03);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.94 + r * 0.045, 0, 2 * M_PI);
    set(cr, kOutline);
    cairo_set_line_width(cr, r * 0.03);
    cairo_stroke(cr);
    ellipse(cr, cx - r * 0.18, cy - r * 0.45, r * 0.5, r * 0.22);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

// Draws a card and returns the area for its content, which stays clipped until end_thumb is
// called. All insets come from the width: a 100x100 image has margin 4 and inset 4 + 6 = 10, so
// the returned area is 80x80 at (10, 10).
Rect thumb_frame(Ctx& c, Rgb accent) {
    cairo_t* cr = c.cr;
    double m = c.w * 0.04;
    // The same card shape lowered by 0.4 of the margin, so a dark edge shows beneath the card
    // drawn over it.
    rounded_rect(cr, m, m * 1.4, c.w - 2 * m, c.h - 2 * m, c.w * 0.16);
    set(cr, kOutline, 0.25);
    cairo_fill(cr);
    rounded_rect(cr, m, m, c.w - 2 * m, c.h - 2 * m, c.w * 0.16);
    fill_vgrad(cr, m, c.h - m, kWhite, lighter(accent, 0.75));
    set(cr, accent);
    cairo_set_line_width(cr, c.w * 0.05);
    cairo_stroke_preserve(cr);
    set(cr, kOutline);
    cairo_set_line_width(cr, c.w * 0.015);
    cairo_stroke(cr);
    double in = m + c.w * 0.06;
    Rect r{in, in, c.w - 2 * in, c.h - 2 * in};
    cairo_save(cr);
    rounded_rect(cr, r.x, r.y, r.w, r.h, c.w * 0.11);
    cairo_clip(cr);
    return r;
}

// The restore lifts the clip from thumb_frame, so any save made by the content in between must
// already be closed.
void end_thumb(Ctx& c) {
    cairo_restore(c.cr);
    // a little glint in the corner, like a glossy card
    glint(c.cr, c.w * 0.8, c.h * 0.2, c.w * 0.06, 0.8);
}

// Numbers start at 1 and wrap after ten: 1 and 11 both give the first colour, and 0 gives the
// tenth. n must not be below -9, or the index turns negative.
Rgb item_colour(int n) {
    static const unsigned c[10] = {0xff5fa2, 0xe0284f, 0xff8a4c, 0x9b3fb5, 0x7b6cff,
                                   0x2f9bea, 0x22b99a, 0xf2b32d, 0xc2185b, 0x3a3a8c};
    return hex(c[(n - 1 + 10) % 10]);
}
// Wraps just as item_colour does, so the same n picks the matching entry of both tables.
Rgb item_colour2(int n) {
    static const unsigned c[10] = {0xfff0f6, 0xffd166, 0xfff3c4, 0xf7d6ff, 0xffe1f0,
                                   0xdff3ff, 0xfffbe0, 0xffffff, 0xffc2dc, 0xa9f0ff};
    return hex(c[(n - 1 + 10) % 10]);
}

// Fills the current path with base, then clips to it and repeats a motif over its bounding box.
// The path is used up, since cairo's save and restore do not cover it; a caller wanting an outline
// must build it again. A multiple of ten gives plain base.
void pattern_fill(cairo_t* cr, int pattern, Rgb base, Rgb accent, double s) {
    cairo_save(cr);
    set(cr, base);
    cairo_fill_preserve(cr);
    cairo_clip_preserve(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    set(cr, accent, 0.9);
    // s must be above zero, or the loops below would never advance.
    double step = 16 * s;
    int row = 0;
    switch (pattern % 10) {
        case 1:
            // Odd rows shift by half a step. Like most grids here it runs a step past the far
            // edges, so motifs cut by the border are still drawn.
            for (double y = y0; y < y1 + step; y += step, ++row)
                for (double x = x0 + (row % 2) * step / 2; x < x1 + step; x += step) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y, 3.2 * s, 0, 2 * M_PI);
                }
            cairo_fill(cr);
            break;
        case 2:
            // Each stripe rises by the full height while moving right by the same amount, so the
            // first starts one height left of the box to reach its top left corner.
            for (double x = x0 - (y1 - y0); x < x1; x += step) {
                cairo_move_to(cr, x, y1);
                cairo_line_to(cr, x + (y1 - y0), y0);
            }
            cairo_set_line_width(cr, 5 * s);
            cairo_stroke(cr);
            break;
        case 3: {
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            const double up = m.yy < 0 ? -1 : 1;  // hearts stand upright in a y-up space too
            for (double y = y0; y < y1 + step; y += step * 1.3, ++row)
                for (double x = x0 + (row % 2) * step * 0.65; x < x1 + step; x += step * 1.3) {
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_scale(cr, 1, up);
                    heart_path(cr, 0, 0, 10 * s);
                    cairo_restore(cr);
                }
            cairo_fill(cr);
            break;
        }
        case 4:
            for (double y = y0; y < y1 + step; y += step * 1.4, ++row)
                for (double x = x0 + (row % 2) * step * 0.7; x < x1 + step; x += step * 1.4)
                    star_path(cr, x, y, 6 * s, 2.6 * s, 5);
            cairo_fill(cr);
            break;
        case 5:
            for (double y = y0; y < y1 + step; y += step * 1.6, ++row)
                for (double x = x0 + (row % 2) * step * 0.8; x < x1 + step; x += step * 1.6) {
                    // Five overlapping petals are filled for each flower before its centre,
                    // because the centre has another colour; the accent is then set again for the
                    // next flower.
                    for (int k = 0; k < 5; ++k) {
                        double a = k * 2 * M_PI / 5;
                        cairo_new_sub_path(cr);
                        cairo_arc(cr, x + 3.6 * s * std::cos(a), y + 3.6 * s * std::sin(a), 3 * s,
                                  0, 2 * M_PI);
                    }
                    cairo_fill(cr);
                    cairo_arc(cr, x, y, 2 * s, 0, 2 * M_PI);
                    cairo_set_source_rgba(cr, 1, 0.85, 0.3, 1);
                    cairo_fill(cr);
                    set(cr, accent, 0.9);
                }
            break;
        case 6:
            // Squares stand two steps apart and odd rows shift by one, which gives a chessboard.
            for (double y = y0; y < y1 + step; y += step, ++row)
                for (double x = x0 + (row % 2) * step; x < x1 + step; x += 2 * step)
                    cairo_rectangle(cr, x, y, step, step);
            set(cr, accent, 0.45);
            cairo_fill(cr);
            break;
        case 7:
            for (double y = y0; y < y1 + step; y += step) {
                cairo_move_to(cr, x0, y);
                for (double x = x0; x < x1 + step; x += step / 2)
                    cairo_line_to(
                        cr, x, y + ((static_cast<int>((x - x0) / (step / 2)) % 2) ? step / 3 : 0));
            }
            cairo_set_line_width(cr, 3 * s);
            cairo_stroke(cr);
            break;
        case 8:
            // (row * 7) % 3 runs 0, 1, 2, so rows start 0, 0.4 and 0.8 steps in and the pattern
            // repeats every third row.
            for (double y = y0; y < y1 + step; y += step * 1.2, ++row)
                for (double x = x0 + ((row * 7) % 3) * step * 0.4; x < x1 + step; x += step * 1.5)
                    star_path(cr, x, y, 4.5 * s, 1.2 * s, 4);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
            cairo_fill(cr);
            break;
        case 9:
            // The circles are stroked rather than filled, so base shows inside them.
            for (double y = y0; y < y1 + step; y += step * 0.8, ++row)
                for (double x = x0 + (row % 2) * step * 0.5; x < x1 + step; x += step) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y, 4.5 * s, 0, 2 * M_PI);
                }
            cairo_set_line_width(cr, 1.6 * s);
            cairo_stroke(cr);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

void glint(cairo_t* cr, double x, double y, double r, double alpha) {
    star_path(cr, x, y, r, r * 0.22, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

}  // namespace artgen

namespace artgen {
// A name that is not registered draws nothing and reports nothing. The save and restore keep a
// drawing's transforms, such as a flipped design_space, from reaching the caller.
void draw_named(const std::string& name, cairo_t* cr, int w, int h) {
    int index = 0;
    DrawFn fn = find_drawing(name, index);
    if (!fn) return;
    cairo_save(cr);
    Ctx c{cr, w, h, name, index};
    fn(c);
    cairo_restore(cr);
}
}  // namespace artgen
