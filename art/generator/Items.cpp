// Thumbnails: each item drawn as a framed icon, from the same drawing it is worn with.

#include <cmath>

#include "Girl.h"

namespace artgen {
namespace {

using namespace girl;

// Maps a design-space box (y up) onto the thumbnail's inner rectangle.
void fit(cairo_t* cr, const Rect& r, double x0, double y0, double x1, double y1) {
    // The smaller ratio fits the whole box without distortion and leaves spare room on the other
    // axis: a 144 by 103 box in a 200 by 200 rectangle scales by min(1.39, 1.94) = 1.39. Needs x1
    // > x0 and y1 > y0.
    double s = std::min(r.w / (x1 - x0), r.h / (y1 - y0));
    // Points pass through these calls in reverse: the box's centre goes to the origin, is scaled
    // and flipped to y up, then lands on the rectangle's centre.
    cairo_translate(cr, r.x + r.w / 2, r.y + r.h / 2);
    cairo_scale(cr, s, -s);
    cairo_translate(cr, -(x0 + x1) / 2, -(y0 + y1) / 2);
}

// Works in the frame's own coordinates, so it has to run before fit. On a square the gradient ends
// at 0.7 of the width, just short of the corners at 0.707.
void skin_backdrop(cairo_t* cr, const Rect& r) {
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_pattern_t* p = cairo_pattern_create_radial(r.x + r.w / 2, r.y + r.h / 2, 0, r.x + r.w / 2,
                                                     r.y + r.h / 2, r.w * 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0, kSkin.r, kSkin.g, kSkin.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kSkinShade.r, kSkinShade.g, kSkinShade.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// An item number of 0 means "not the subject of this thumbnail"; the frame takes its colour from
// shadow first, then lash, then lens. `up` adds room above the eye: 40 makes the 132 by 92 box a
// square.
void eye_thumb(Ctx& c, int lens, int lash, int shadow, double up) {
    Rgb accent = shadow ? shadow_colour(shadow) : lash ? lash_colour(lash) : lens_colour(lens);
    Rect r = thumb_frame(c, lighter(accent, 0.2));
    skin_backdrop(c.cr, r);
    double ex = kBust.eye_x(-1), ey = kBust.eye_y;
    fit(c.cr, r, ex - 66, ey - 46, ex + 66, ey + 46 + up);
    if (shadow) eye_shadow(c.cr, kBust, shadow);
    eye_whites(c.cr, kBust, 2);
    irises(c.cr, kBust, lens, lens_colour(lens));
    // skin around the opening, so the eye reads like the worn one
    cairo_push_group(c.cr);
    // With the even-odd rule, the rectangle and the eye path inside it fill as skin with an
    // eye-shaped hole. The group keeps the fill rule from leaking into later drawing.
    cairo_rectangle(c.cr, ex - 300, ey - 300, 600, 600);
    eye_path(c.cr, kBust, -1, 0);
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* p = cairo_pattern_create_radial(ex, ey, 0, ex, ey, 120);
    cairo_pattern_add_color_stop_rgba(p, 0, kSkin.r, kSkin.g, kSkin.b, 0);
    // Skin turns fully opaque 36 units from the eye's centre (0.3 of 120).
    cairo_pattern_add_color_stop_rgba(p, 0.3, kSkin.r, kSkin.g, kSkin.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, kSkinShade.r, kSkinShade.g, kSkinShade.b, 1);
    cairo_set_source(c.cr, p);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
    cairo_pop_group_to_source(c.cr);
    cairo_paint(c.cr);
    // The skin layer has covered the shadow painted earlier, so it is drawn again on top. Clearing
    // the eye opening inside a group erases only this new shadow, not the whites and iris already
    // on the page.
    if (shadow) {
        cairo_push_group(c.cr);
        eye_shadow(c.cr, kBust, shadow);
        cairo_set_operator(c.cr, CAIRO_OPERATOR_CLEAR);
        eye_path(c.cr, kBust, -1, 0);
        cairo_fill(c.cr);
        cairo_pop_group_to_source(c.cr);
        cairo_paint(c.cr);
    }
    // Lens and shadow thumbnails pass lash 0 and get style 1, so the eye is never bare.
    lashes(c.cr, kBust, lash ? lash : 1, 2.5);
    end_thumb(c);
}

void lip_thumb(Ctx& c) {
    Rect r = thumb_frame(c, lip_colour(c.index));
    fit(c.cr, r, -58, -40, 58, 34);
    lips(c.cr, 0, 0, c.index, 2);
    end_thumb(c);
}

void blush_thumb(Ctx& c) {
    Rgb col = blush_colour(c.index);
    Rect r = thumb_frame(c, col);
    fit(c.cr, r, -80, -80, 80, 80);
    cairo_t* cr = c.cr;
    cairo_arc(cr, 0, 0, 74, 0, 2 * M_PI);
    set(cr, kOutline);
    // The fill that follows hides the inner half of this stroke, leaving a 2.5 unit rim out to
    // 76.5, within the box's 80.
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    set(cr, hex(0xffd98a));
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, 62, 0, 2 * M_PI);
    set(cr, lighter(col, 0.45));
    cairo_fill(cr);
    // The clip keeps the powder inside the pan, and the restore drops both clip and 1.1 scale
    // before the shine is drawn.
    cairo_save(cr);
    cairo_arc(cr, 0, 0, 62, 0, 2 * M_PI);
    cairo_clip(cr);
    Face f{0, 110, 0, 50, 34, 0, 0, 0, 0, 0};  // both cheeks land on the centre
    cairo_scale(cr, 1.1, 1.1);
    blusher(cr, f, c.index);
    blusher(cr, f, c.index);
    cairo_restore(cr);
    shine(cr, -20, 30, 30, 12, 0.4);
    end_thumb(c);
}

void earring_thumb(Ctx& c) {
    Rect r = thumb_frame(c, item_colour(c.index));
    fit(c.cr, r, -72, -85, 72, 18);
    earring_single(c.cr, -32, 6, c.index, 1.25);
    earring_single(c.cr, 32, 6, c.index, 1.25);
    end_thumb(c);
}

void necklace_thumb(Ctx& c) {
    Rect r = thumb_frame(c, item_colour(c.index));
    cairo_t* cr = c.cr;
    // In a square frame the width decides the scale, showing y from -140 to 50: the bust's foot
    // meets the lower edge and its neck, at 60, runs past the upper one.
    fit(cr, r, -95, -130, 95, 40);
    // velvet display bust
    cairo_move_to(cr, -30, 60);
    cairo_line_to(cr, -34, 10);
    cairo_curve_to(cr, -70, 0, -100, -20, -104, -140);
    cairo_line_to(cr, 104, -140);
    cairo_curve_to(cr, 100, -20, 70, 0, 34, 10);
    cairo_line_to(cr, 30, 60);
    cairo_close_path(cr);
    set(cr, hex(0x8e4a7a));
    cairo_fill(cr);
    necklace(cr, 0, 8, 40, 50, c.index, 1.2);
    end_thumb(c);
}

// The style on a little portrait: the bust's face and shoulders, the hair
// falling behind them as it does at the makeup table.
void hair_thumb(Ctx& c) {
    Rect r = thumb_frame(c, hair_colour(c.index));
    cairo_t* cr = c.cr;
    fit(cr, r, 70, 190, 680, 1010);
    // Whites and irises go down first, to show through the openings cut in the face above them.
    eye_whites(cr, kBust, 3);
    irises(cr, kBust, 0, lens_colour(0));
    // This group isn't popped here, so cut_eyes_and_paint must stay paired with it, after body and
    // head and before the lashes.
    cairo_push_group(cr);
    bust_body_path(cr);
    set(cr, kSkinLine);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    set(cr, kSkin);
    cairo_fill(cr);
    head(cr, kBust, 5);
    cut_eyes_and_paint(cr, kBust);
    lashes(cr, kBust, 1, 4);
    lips(cr, kBust.lips_x, kBust.lips_y, 1, 4);
    hair(cr, kBust, c.index, 5, Behind::bust);
    end_thumb(c);
}

void dress_thumb(Ctx& c) {
    Rect r = thumb_frame(c, item_colour(c.index));
    cairo_t* cr = c.cr;
    fit(cr, r, Figure::cx - 165, 170, Figure::cx + 165, 860);
    // hanger
    cairo_move_to(cr, Figure::cx - 60, 812);
    cairo_line_to(cr, Figure::cx, 840);
    cairo_line_to(cr, Figure::cx + 60, 812);
    cairo_move_to(cr, Figure::cx, 840);
    cairo_curve_to(cr, Figure::cx, 855, Figure::cx + 14, 858, Figure::cx + 14, 846);
    set(cr, hex(0x8a6a80));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    dress(cr, c.index, 2.4);
    end_thumb(c);
}

void shoe_thumb(Ctx& c) {
    Rect r = thumb_frame(c, item_colour(c.index));
    fit(c.cr, r, -80, -30, 80, 90);
    // The higher shoe goes first so that the lower one overlaps it as the nearer of the pair.
    shoe_side(c.cr, 10, 30, c.index, 1.6, 3);
    shoe_side(c.cr, -14, -14, c.index, 1.6, 3);
    end_thumb(c);
}

void bracelet_thumb(Ctx& c) {
    Rect r = thumb_frame(c, item_colour(c.index));
    fit(c.cr, r, -75, -60, 75, 60);
    bracelet(c.cr, 0, 0, 0, c.index, 4.0);
    end_thumb(c);
}

}  // namespace

void register_items() {
    // Numbering has to start at 1, since eye_thumb reads 0 as absent.
    add_pattern("Lence %d_Penal.png", 1, 10, [](Ctx& c) { eye_thumb(c, c.index, 0, 0, 0); });
    add_pattern("Eye Lash %d_Penal.png", 1, 10, [](Ctx& c) { eye_thumb(c, 0, c.index, 0, 10); });
    add_pattern("Eye Shadow %d_Penal.png", 1, 10, [](Ctx& c) { eye_thumb(c, 0, 0, c.index, 40); });
    add_pattern("Lip %d_Penal.png", 1, 10, lip_thumb);
    add_pattern("Blusher %d_Penal.png", 1, 10, blush_thumb);
    add_pattern("Earing %d_Penal 2.png", 1, 10, earring_thumb);
    add_pattern("Earing %d_Penal.png", 1, 10, earring_thumb);
    add_pattern("Neckless %d_Penal.png", 1, 10, necklace_thumb);
    add_pattern("Hair %d_Penal.png", 1, 10, hair_thumb);
    add_pattern("Dress %d_Penal.png", 1, 10, dress_thumb);
    add_pattern("Shoe_panel_%d.png", 1, 10, shoe_thumb);
    add_pattern("Braclate %d_Penal.png", 1, 10, bracelet_thumb);
}

}  // namespace artgen
