#pragma once
// Shared pieces of the art generator: drawing context, colours, shapes, text,
// and the registry that maps every manifest file name to its drawing.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
    double r, g, b;
};
Rgb hex(unsigned v);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black

void set(cairo_t* cr, Rgb c, double a = 1.0);

// The palette of the game's style.
extern const Rgb kOutline;  // plum outline
extern const Rgb kSkin, kSkinShade, kSkinLine;
extern const Rgb kWhite, kPink, kHotPink, kLilac, kMint, kSky, kGold, kCream;

/// A drawing request: a fresh transparent ARGB canvas of w x h pixels.
struct Ctx {
    cairo_t* cr;
    int w, h;
    const std::string& name;
    int index;  // the %d of a patterned name, 0 for plain names
};

using DrawFn = std::function<void(Ctx&)>;

/// Registers a drawing for a plain name or for every n in [first, last] of a
/// printf-style pattern with one %d.
void add(const std::string& name, DrawFn fn);
void add_pattern(const std::string& pattern, int first, int last, DrawFn fn);
/// The drawing registered for `name` (null function when none); sets `index`.
DrawFn find_drawing(const std::string& name, int& index);

// Registration of each drawing family (one per source file).
void register_scenes();
void register_girl();
void register_items();
void register_tools();
void register_ui();
void register_icon();

// ---- coordinates ----------------------------------------------------------
/// Maps design points (origin bottom-left, y up) onto an image drawn with its
/// centre at design point (px, py).
void design_space(Ctx& c, double px, double py);
/// Puts the origin at the image centre, y down (plain icon drawing).
void centre_space(Ctx& c);

// ---- shapes ---------------------------------------------------------------
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points,
               double rot = 0);
void heart_path(cairo_t* cr, double cx, double cy, double size);  // y down
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double radius);
/// Fill the current path with a vertical gradient top->bottom (y down) and
/// stroke it with an outline; keeps nothing.
void fill_vgrad(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
void fill_stroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha = 1.0);
/// Strokes the path `lw` * 2 wide in `line`, then fills it: an outline `lw`
/// wide round the fill.
void outline_fill(cairo_t* cr, Rgb fill, double lw, Rgb line = kOutline);
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.5);
void soft_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);

// ---- text -----------------------------------------------------------------
struct TextStyle {
    std::string font = "Noto Sans Bold";
    double size = 32;  // pixels
    Rgb fill = {1, 1, 1};
    Rgb line = {0.35, 0.16, 0.28};
    double line_width = 5;
    std::string lang;      // BCP 47 tag, picks CJK glyph variants
    double max_width = 0;  // shrink to fit when > 0
};
/// Draws text centred on (cx, cy) in the current (y-down) user space.
void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st);

// ---- sheets of pictures to look over --------------------------------------
/// A sheet being drawn: its picture and the context drawing on it.
struct Sheet {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};
/// A `width` x `height` sheet on a plain ground of `ground`, with `title`
/// across it centred at height `title_y` in `title_style` (30 pixels, the
/// outline's colour, no line).
Sheet start_sheet(int width, int height, Rgb ground, const std::string& title, double title_y,
                  TextStyle& title_style);
/// Writes the sheet to `png` and frees it; false when it could not be written.
bool finish_sheet(Sheet& sheet, const std::string& png);
/// The PNG at `path` scaled to fit inside the `w` x `h` box at (x, y) less
/// `inset` across and down, centred in the box; false (nothing drawn) when it
/// cannot be read.
bool paint_fitted(cairo_t* cr, const std::string& path, double x, double y, int w, int h,
                  int inset);

// ---- shared pictures ------------------------------------------------------
/// Round glossy button face of radius r centred at (cx, cy), y down.
void round_button(cairo_t* cr, double cx, double cy, double r, Rgb base);
/// Framed thumbnail card filling the canvas; leaves the clip set to the inner area
/// and returns the inner rectangle.
struct Rect {
    double x, y, w, h;
};
Rect thumb_frame(Ctx& c, Rgb accent);
void end_thumb(Ctx& c);
/// Ten distinct item colours per family.
Rgb item_colour(int n);
Rgb item_colour2(int n);  // a companion colour for patterns

/// Pattern fill of the current path (keeps the path): 0 plain, 1 dots,
/// 2 stripes, 3 hearts, 4 stars, 5 flowers, 6 checks, 7 zigzag, 8 sparkles, 9 lace.
void pattern_fill(cairo_t* cr, int pattern, Rgb base, Rgb accent, double scale);

/// A sparkle glint (four-point star) centred at (x, y).
void glint(cairo_t* cr, double x, double y, double r, double alpha = 0.9);

}  // namespace artgen

namespace artgen {
/// Draws the registered picture `name` into the current user space as if it were
/// an image of w x h pixels (for composing icons out of other pictures).
void draw_named(const std::string& name, cairo_t* cr, int w, int h);
}  // namespace artgen
