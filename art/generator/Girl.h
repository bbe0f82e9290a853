#pragma once
// The girl, drawn in design space (origin bottom-left, y up) so that every part
// lands where the scenes place it. One face in three views:
//   spa close-up (face, hair spa), makeup bust, and the full-length figure
//   whose face is the bust's drawn at a quarter (the bust's lash and lip files
//   are worn there at scale 0.25).

#include "Gen.h"

namespace artgen::girl {

struct Face {
    double cx, eye_y;     // face centre line, eye level
    double eye_dx;        // half the distance between the eye centres
    double eye_rx, eye_ry;
    double crown_y, chin_y, half_w;
    double lips_x, lips_y;
    double eye_x(int side) const { return cx + side * eye_dx; }  // side -1 viewer's left
};

extern const Face kSpa;   // "spa_character.png" at (385, 483)
extern const Face kBust;  // "makeup_Character.png" at (375, 523)

/// Maps bust design space onto the full-length figure (quarter size about the lips).
void bust_to_figure(cairo_t* cr);
/// Full-length figure design points.
struct Figure {
    static constexpr double cx = 396.0;
    static constexpr double shoulder_y = 812.0;
    static constexpr double wrist_x = 526.8, wrist_y = 736.6;  // raised right wrist (bracelet)
    static constexpr double foot_l = 372.0, foot_r = 447.0, foot_y = 136.0;
};

void eye_path(cairo_t* cr, const Face& f, int side, double grow = 0);
void eye_whites(cairo_t* cr, const Face& f, double lw);
void irises(cairo_t* cr, const Face& f, int style, Rgb colour);
void lashes(cairo_t* cr, const Face& f, int style, double lw);
void eye_shadow(cairo_t* cr, const Face& f, int style);
void blusher(cairo_t* cr, const Face& f, int style);
void lips(cairo_t* cr, double x, double y, int style, double lw);
/// Head without hair, ears and neck stub; eye openings are left for the caller to cut.
void head(cairo_t* cr, const Face& f, double lw, bool brows = true);
/// Cuts the eye openings out of what was drawn since push_group, then paints.
void cut_eyes_and_paint(cairo_t* cr, const Face& f);
/// Hairstyle n (0 = the spa's big wavy hair) for face f, never covering the face below the fringe.
void hair(cairo_t* cr, const Face& f, int style, double lw);
void earrings(cairo_t* cr, const Face& f, int style, double scale);
void earring_single(cairo_t* cr, double x, double y, int style, double s);
void necklace(cairo_t* cr, double cx, double neck_y, double half_w, double drop, int style, double s);
void dress(cairo_t* cr, int style, double lw);
void shoes(cairo_t* cr, int style, double lw);
void shoe_side(cairo_t* cr, double x, double y, int style, double s, double lw);
void shoe_single(cairo_t* cr, double x, double y, int style, double s, double lw);
void bracelet(cairo_t* cr, double x, double y, double angle, int style, double s);
void figure_body(cairo_t* cr, double lw);

Rgb lens_colour(int n);
Rgb hair_colour(int n);
Rgb lash_colour(int n);
Rgb shadow_colour(int n);
Rgb blush_colour(int n);
Rgb lip_colour(int n);

}  // namespace artgen::girl
