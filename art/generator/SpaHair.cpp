// The hair spa's hair: long, loose and soft, as it is when it is washed. It is
// parted on the left of the crown; from the part one big lock sweeps down the
// left side and another down the right, a fringe is combed from the part across
// the forehead in pointed locks, and two narrower locks frame the face and fall
// in front of the shoulders. Behind them a darker mass falls behind the neck and
// shoulders. The shampoo's foam and the shower's drops sit on this hair, so it
// reaches from the crown down past the shoulders on both sides.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Girl.h"

namespace artgen::girl {
namespace {

// A point of a lock's centre line and the lock's half-width there.
struct LockPt {
    double x, y, r;
};

// A lock down its centre line, from where it starts to its pointed end.
Limb lock(const std::vector<LockPt>& pts) {
    Limb l;
    for (const LockPt& p : pts) {
        l.c.push_back({p.x, p.y});
        l.r.push_back(p.r);
    }
    return l;
}

// The long locks from the part down the sides, past the shoulders.
const std::vector<LockPt> kLeftSide = {
    {326, 972, 8},  {258, 944, 36}, {190, 880, 54}, {150, 792, 60}, {126, 690, 60}, {146, 600, 55},
    {128, 510, 50}, {112, 430, 46}, {128, 352, 40}, {150, 296, 24}, {140, 262, 3}};
const std::vector<LockPt> kRightSide = {
    {352, 974, 8},  {440, 955, 30}, {540, 926, 46}, {606, 860, 58}, {642, 766, 60}, {660, 660, 56},
    {638, 560, 52}, {628, 470, 48}, {646, 390, 42}, {630, 316, 26}, {604, 268, 3}};
// Their ends, flaring out below the long locks.
const std::vector<LockPt> kLeftTail = {{140, 620, 28}, {106, 530, 38}, {90, 450, 38},
                                       {78, 380, 30},  {76, 326, 18},  {90, 284, 3}};
const std::vector<LockPt> kRightTail = {{640, 620, 28}, {672, 530, 38}, {686, 450, 38},
                                        {698, 380, 30}, {700, 326, 18}, {686, 284, 3}};
// The locks that frame the face and fall in front of the shoulders.
const std::vector<LockPt> kLeftFront = {
    {238, 880, 14}, {206, 790, 30}, {192, 700, 33}, {194, 620, 33}, {202, 540, 32},
    {212, 480, 30}, {214, 420, 27}, {204, 360, 22}, {212, 308, 12}, {228, 276, 2.5}};
const std::vector<LockPt> kRightFront = {
    {548, 880, 14}, {574, 790, 30}, {580, 700, 34}, {576, 620, 34}, {566, 540, 33},
    {552, 470, 30}, {536, 410, 28}, {516, 356, 23}, {500, 310, 13}, {486, 278, 2.5}};
// The fringe's locks, from the right temple to the left one, each leaning away
// from the part.
const std::vector<LockPt> kFringe[6] = {
    {{360, 952, 10}, {470, 930, 36}, {560, 890, 40}, {590, 820, 36}, {592, 760, 24}, {580, 714, 3}},
    {{354, 956, 10}, {450, 915, 40}, {505, 868, 46}, {528, 812, 44}, {530, 766, 30}, {524, 741, 3}},
    {{348, 960, 10}, {400, 892, 42}, {440, 840, 44}, {462, 790, 34}, {477, 739, 3}},
    {{343, 963, 10}, {356, 880, 42}, {378, 812, 46}, {400, 772, 32}, {414, 742, 3}},
    {{338, 966, 10}, {312, 880, 38}, {310, 810, 38}, {322, 768, 26}, {335, 740, 3}},
    {{334, 968, 10}, {286, 900, 34}, {252, 845, 36}, {236, 795, 30}, {228, 746, 3}}};

// The girl's neck and bathrobe in the spa close-up (as the spa character draws
// them): what lies in front of the hair that falls behind her.
void body_front(cairo_t* cr, const Face& f) {
    const double cx = f.cx;
    cairo_move_to(cr, cx - 62, f.chin_y + 60);
    cairo_line_to(cr, cx - 66, 300);
    cairo_line_to(cr, cx - 150, 120);
    cairo_line_to(cr, cx + 150, 120);
    cairo_line_to(cr, cx + 66, 300);
    cairo_line_to(cr, cx + 62, f.chin_y + 60);
    cairo_close_path(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 70, 330);
        cairo_curve_to(cr, cx + side * 200, 300, cx + side * 290, 240, cx + side * 300, 120);
        cairo_line_to(cr, cx + side * 300, -200);
        cairo_line_to(cr, cx - side * 10, -200);
        cairo_line_to(cr, cx - side * 10, 60);
        cairo_close_path(cr);
    }
}

// A line along a lock, at `at` of its half-width from the centre (-1 to 1),
// through its points i0 to i1 (by default its second to its second last).
void strand(cairo_t* cr, const Limb& l, double at, std::size_t i0 = 1, std::size_t i1 = 0) {
    std::vector<Pt> p;
    const std::size_t n = l.c.size();
    if (i1 == 0 || i1 > n - 2) i1 = n - 2;
    for (std::size_t i = std::max<std::size_t>(i0, 1); i <= i1; ++i) {
        const Pt t = unit(l.c[i + 1] - l.c[i - 1]);
        p.push_back(l.c[i] + Pt{-t.y, t.x} * (l.r[i] * at));
    }
    spline(cr, p, false);
}

struct SpaHair {
    cairo_t* cr;
    const Face& f;
    double lw;
    Rgb c = hair_colour(0);

    Rgb line() const { return darker(c, 0.55); }

    void outline_and_fill(Rgb top, Rgb bottom, double y_top, double y_bottom) {
        set(cr, line());
        cairo_set_line_width(cr, lw * 2.2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y_top, 0, y_bottom);
        cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(p, 0.55, c.r, c.g, c.b);
        cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }

    // A lock with its outline, its shading from crown to tip, its strands and
    // the wet gloss along it between points `gloss_from` and `gloss_to`.
    void paint(const Limb& l, std::vector<double> strands, std::size_t gloss_from = 0,
               std::size_t gloss_to = 0) {
        cairo_new_path(cr);
        limb_path(cr, l);
        outline_and_fill(lighter(c, 0.22), darker(c, 0.12), 990, 280);
        cairo_save(cr);
        cairo_new_path(cr);
        limb_path(cr, l);
        cairo_clip(cr);
        cairo_new_path(cr);
        for (double s : strands) strand(cr, l, s);
        set(cr, darker(c, 0.35), 0.55);
        cairo_set_line_width(cr, lw * 0.9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_new_path(cr);
        for (double s : strands) strand(cr, l, s + 0.12);
        set(cr, lighter(c, 0.45), 0.35);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_stroke(cr);
        if (gloss_to > gloss_from) {
            cairo_new_path(cr);
            strand(cr, l, 0.18, gloss_from, gloss_to);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
            cairo_set_line_width(cr, lw * 3.4);
            cairo_stroke(cr);
            cairo_new_path(cr);
            strand(cr, l, 0.18, gloss_from, gloss_to);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
            cairo_set_line_width(cr, lw * 1.1);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }

    // What falls behind her: one darker mass round the head and down to the
    // shoulders, hidden where her head, neck and robe are in front of it.
    void back() {
        cairo_push_group(cr);
        const std::vector<Pt> mass = {
            {383, 980}, {480, 974}, {566, 944}, {628, 880}, {664, 790}, {678, 690}, {676, 590},
            {680, 490}, {696, 400}, {704, 330}, {680, 290}, {640, 296}, {604, 306}, {566, 292},
            {520, 304}, {470, 296}, {420, 304}, {350, 298}, {290, 306}, {236, 294}, {180, 304},
            {132, 292}, {96, 292},  {74, 330},  {70, 400},  {86, 460},  {84, 560},  {88, 650},
            {98, 740},  {122, 830}, {168, 906}, {236, 956}, {300, 976}};
        cairo_new_path(cr);
        spline(cr, mass, true);
        outline_and_fill(darker(c, 0.2), darker(c, 0.45), 990, 300);
        // a few strands down the hair that shows beside the neck
        cairo_save(cr);
        spline(cr, mass, true);
        cairo_clip(cr);
        cairo_new_path(cr);
        for (double x : {262.0, 296.0, 470.0, 506.0}) {
            const double lean = x < f.cx ? -10 : 10;
            cairo_move_to(cr, x, 560);
            cairo_curve_to(cr, x + lean, 470, x - lean, 400, x + lean * 0.5, 310);
        }
        set(cr, darker(c, 0.6), 0.5);
        cairo_set_line_width(cr, lw * 0.9);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        fill_head(cr, f);
        cairo_new_path(cr);
        body_front(cr, f);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }

    // The face, a little narrower than the head so that the locks lie over
    // its edges at the temples and cheeks.
    void face_path() {
        cairo_save(cr);
        cairo_translate(cr, f.cx, 0);
        cairo_scale(cr, 0.94, 1);
        cairo_translate(cr, -f.cx, 0);
        head_outline(cr, f);
        cairo_restore(cr);
    }

    // Nothing of the hair on the face below `y`; with `edge`, the hair's own
    // outline along where it was cut.
    void clear_face_below(double y, bool edge = false) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, f.cx - 400, y, 800, -800);
        cairo_clip(cr);
        face_path();
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill_preserve(cr);
        if (edge) {
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
            set(cr, line());
            cairo_set_line_width(cr, lw * 2.2);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_restore(cr);
    }

    // The fringe: soft pointed locks combed from the part across the forehead,
    // each leaning away from the part.
    void fringe() {
        for (const auto& l : kFringe) paint(lock(l), {-0.3, 0.3}, 1, 2);
    }

    void draw() {
        cairo_push_group(cr);
        back();
        paint(lock(kRightTail), {-0.2, 0.3}, 2, 3);
        paint(lock(kLeftTail), {-0.3, 0.2}, 2, 3);
        paint(lock(kRightSide), {-0.45, 0.05, 0.5}, 1, 3);
        paint(lock(kLeftSide), {-0.5, -0.05, 0.45}, 1, 3);
        paint(lock(kRightFront), {-0.35, 0.3}, 3, 5);
        paint(lock(kLeftFront), {-0.3, 0.35}, 3, 5);
        clear_face_below(785);
        fringe();
        clear_face_below(733, true);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
};

}  // namespace

void spa_hair(cairo_t* cr, const Face& f, double lw) { SpaHair{cr, f, lw}.draw(); }

}  // namespace artgen::girl
