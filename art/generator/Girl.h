#pragma once
// The girl, drawn in design space (origin bottom-left, y up) so that every part
// lands where the scenes place it. One face in three views:
//   spa close-up (face, hair spa), makeup bust, and the full-length figure
//   whose face is the bust's drawn at a quarter (the bust's lash and lip files
//   are worn there at scale 0.25).

#include <vector>

#include "Gen.h"

namespace artgen::girl {

struct Face {
    double cx, eye_y;  // face centre line, eye level
    double eye_dx;     // half the distance between the eye centres
    double eye_rx, eye_ry;
    double crown_y, chin_y, half_w;
    double lips_x, lips_y;
    double eye_x(int side) const { return cx + side * eye_dx; }  // side -1 viewer's left
};

extern const Face kSpa;   // "spa_character.png" at (385, 483)
extern const Face kBust;  // "makeup_Character.png" at (375, 523)

/// Maps bust design space onto the full-length figure (quarter size about the lips).
void bust_to_figure(cairo_t* cr);
/// The inverse: figure design space drawn in bust design space.
void figure_to_bust(cairo_t* cr);

// ---- line work ---------------------------------------------------------------
struct Pt {
    double x, y;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }
Pt unit(Pt a);
Pt left_normal(Pt a);  // the unit direction turned a quarter anticlockwise (y up)
/// A smooth curve through the points (Catmull-Rom). A closed curve is a whole
/// sub-path; an open one starts with a move unless `joined` continues the path.
void spline(cairo_t* cr, const std::vector<Pt>& p, bool closed, bool joined = false);

/// A tapering limb or finger: centre points with their half-widths.
struct Limb {
    std::vector<Pt> c;
    std::vector<double> r;
};
/// The limb's outline, closed, with round ends.
void limb_path(cairo_t* cr, const Limb& l);
/// One contour of the limb (side +1 left of the way it runs, -1 right) between points i0 and i1.
void limb_side(cairo_t* cr, const Limb& l, int side, std::size_t i0, std::size_t i1);

/// Full-length figure design points. She stands with her weight on her right
/// leg (the viewer's left): that hip is raised and pushed out, the other knee
/// bent in front of it with the foot turned out on its toes.
struct Figure {
    static constexpr double cx = 396.0;
    static constexpr double chin_y = 856.6;    // the quarter-size face's chin
    static constexpr double neck_hw = 15.5;    // half the neck's width
    static constexpr double collar_y = 818.0;  // the neck's base, where a necklace lies
    static constexpr double waist_y = 668.0, waist_hw = 32.5;
    static constexpr double wrist_x = 526.8, wrist_y = 736.6;  // raised left wrist (bracelet)
};
/// The main menu shows the whole figure ("Character_Normal1.png" at (x, y)) drawn
/// at `scale` about the figure's design point (about_x, about_y).
struct MenuFigure {
    static constexpr double x = 280.170135, y = 377.221375, scale = 0.8;
    static constexpr double about_x = 418, about_y = 548;
};
/// The torso's contour (side -1 the viewer's left) at height y, neck to hips:
/// the skin line a dress follows.
double torso_x(int side, double y);
/// How far the hips sway towards the standing leg at height y (0 at the waist):
/// skirts hang about cx plus this.
double hip_sway(double y);
/// A point of a foot (side -1 the viewer's left, the standing foot): a along the
/// foot from the ankle to the toes, b across it, outwards.
Pt foot_point(int side, double a, double b);
/// Where the foot's sole meets the ground (design y): a heel stands there.
double foot_ground(int side);
/// The elbow of an arm (side -1 the hanging arm on the viewer's left, +1 the raised one).
Pt elbow(int side);
/// Fills, with the current source and operator, every part of the figure that lies
/// in front of hair falling behind her: neck, shoulders, torso and arms.
void fill_figure_front(cairo_t* cr);
/// Fills both arms with their hands (what lies in front of a dress).
void fill_figure_arms(cairo_t* cr);
/// Fills the bust's neck and shoulders (what lies in front of hair at the makeup table).
void fill_bust_front(cairo_t* cr);
void bust_body_path(cairo_t* cr);

void eye_path(cairo_t* cr, const Face& f, int side, double grow = 0);
void eye_whites(cairo_t* cr, const Face& f, double lw);
void irises(cairo_t* cr, const Face& f, int style, Rgb colour);
void lashes(cairo_t* cr, const Face& f, int style, double lw);
void eye_shadow(cairo_t* cr, const Face& f, int style);
void blusher(cairo_t* cr, const Face& f, int style);
void lips(cairo_t* cr, double x, double y, int style, double lw);
/// Head without hair, ears and neck stub; eye openings are left for the caller to cut.
void head(cairo_t* cr, const Face& f, double lw, bool brows = true);
/// Adds the head's outline (without the ears) to the path.
void head_outline(cairo_t* cr, const Face& f);
/// Fills the head and ears with the current source and operator.
void fill_head(cairo_t* cr, const Face& f);
/// Cuts the eye openings out of what was drawn since push_group, then paints.
void cut_eyes_and_paint(cairo_t* cr, const Face& f);
/// Which body hair falls behind: none (the spa close-up and thumbnails), the
/// makeup bust, or the full-length figure (the face then being kBust drawn
/// through bust_to_figure).
enum class Behind { none, bust, figure };
/// Hairstyle n (0 = the spa's big wavy hair) for face f, never covering the face
/// below the fringe; long hair passes behind the neck and shoulders of `behind`.
void hair(cairo_t* cr, const Face& f, int style, double lw, Behind behind = Behind::none);
/// The hair spa's long loose hair (style 0) on the spa close-up's face.
void spa_hair(cairo_t* cr, const Face& f, double lw);
void earrings(cairo_t* cr, const Face& f, int style, double scale);
void earring_single(cairo_t* cr, double x, double y, int style, double s);
void necklace(cairo_t* cr, double cx, double neck_y, double half_w, double drop, int style,
              double s);
/// Dress n; worn, the figure's arms lie in front of it (cut out of the skirt and bodice).
void dress(cairo_t* cr, int style, double lw, bool worn = false);
/// The pair worn on the figure's feet.
void shoes(cairo_t* cr, int style, double lw);
void shoe_side(cairo_t* cr, double x, double y, int style, double s, double lw);
void bracelet(cairo_t* cr, double x, double y, double angle, int style, double s);
void figure_body(cairo_t* cr, double lw);

Rgb lens_colour(int n);
Rgb hair_colour(int n);
Rgb lash_colour(int n);
Rgb shadow_colour(int n);
Rgb blush_colour(int n);
Rgb lip_colour(int n);

}  // namespace artgen::girl
