// The full-length figure: fashion proportions about the quarter-size face,
// standing at ease with her weight on one hip (a neck a third of a head long,
// sloped shoulders, a waist between chest and hips, tapering arms with elbows,
// long legs with knees and calves, the resting knee bent in front of the other),
// the left hand raised in a wave with the bracelet at its wrist, the right
// hanging, both with fingers. Also the line-work helpers the figure, her hair
// and her clothes share, and the silhouettes that hair and dresses pass behind.

#include <algorithm>
#include <cmath>
#include <functional>

#include "Girl.h"

namespace artgen::girl {

// ---- line work ---------------------------------------------------------------

Pt unit(Pt a) {
    double l = std::hypot(a.x, a.y);
    return l > 0 ? Pt{a.x / l, a.y / l} : Pt{0, 0};
}

Pt left_normal(Pt a) {
    Pt u = unit(a);
    return {-u.y, u.x};
}

void spline(cairo_t* cr, const std::vector<Pt>& p, bool closed, bool joined) {
    const std::size_t n = p.size();
    if (n < 2) return;
    auto at = [&](long i) -> Pt {
        if (closed)
            return p[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) %
                                              static_cast<long>(n))];
        return p[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    if (closed) cairo_new_sub_path(cr);
    if (closed || !joined) cairo_move_to(cr, p[0].x, p[0].y);
    const long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segments; ++i) {
        Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        Pt c1 = p1 + (p2 - p0) * (1.0 / 6), c2 = p2 - (p3 - p1) * (1.0 / 6);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
    }
    if (closed) cairo_close_path(cr);
}

namespace {

constexpr double kKappa = 0.5523;

Pt tangent(const Limb& l, std::size_t i) {
    const std::size_t n = l.c.size();
    Pt a = l.c[i == 0 ? 0 : i - 1], b = l.c[i + 1 >= n ? n - 1 : i + 1];
    return unit(b - a);
}

std::vector<Pt> side_points(const Limb& l, int side) {
    std::vector<Pt> s;
    for (std::size_t i = 0; i < l.c.size(); ++i) {
        Pt t = tangent(l, i);
        Pt n{-t.y, t.x};
        s.push_back(l.c[i] + n * (side * l.r[i]));
    }
    return s;
}

}  // namespace

void limb_path(cairo_t* cr, const Limb& l) {
    const std::size_t n = l.c.size();
    std::vector<Pt> left = side_points(l, 1), right = side_points(l, -1);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, left[0].x, left[0].y);
    spline(cr, left, false, true);
    // round end
    Pt t = tangent(l, n - 1), nn{-t.y, t.x};
    double r = l.r[n - 1];
    Pt e = l.c[n - 1] + t * r;
    Pt a1 = left[n - 1] + t * (kKappa * r), a2 = e + nn * (kKappa * r);
    cairo_curve_to(cr, a1.x, a1.y, a2.x, a2.y, e.x, e.y);
    Pt b1 = e - nn * (kKappa * r), b2 = right[n - 1] + t * (kKappa * r);
    cairo_curve_to(cr, b1.x, b1.y, b2.x, b2.y, right[n - 1].x, right[n - 1].y);
    std::vector<Pt> back(right.rbegin(), right.rend());
    spline(cr, back, false, true);
    // round start
    t = tangent(l, 0);
    nn = {-t.y, t.x};
    r = l.r[0];
    Pt s = l.c[0] - t * r;
    Pt c1 = right[0] - t * (kKappa * r), c2 = s - nn * (kKappa * r);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, s.x, s.y);
    Pt d1 = s + nn * (kKappa * r), d2 = left[0] - t * (kKappa * r);
    cairo_curve_to(cr, d1.x, d1.y, d2.x, d2.y, left[0].x, left[0].y);
    cairo_close_path(cr);
}

void limb_side(cairo_t* cr, const Limb& l, int side, std::size_t i0, std::size_t i1) {
    std::vector<Pt> s = side_points(l, side);
    i1 = std::min(i1, s.size() - 1);
    if (i0 >= i1) return;
    spline(
        cr,
        std::vector<Pt>(s.begin() + static_cast<long>(i0), s.begin() + static_cast<long>(i1) + 1),
        false);
}

void bust_to_figure(cairo_t* cr) {
    cairo_translate(cr, 395.98, 878.40);
    cairo_scale(cr, 0.25, 0.25);
    cairo_translate(cr, -375.01, -524.98);
}

void figure_to_bust(cairo_t* cr) {
    cairo_translate(cr, 375.01, 524.98);
    cairo_scale(cr, 4, 4);
    cairo_translate(cr, -395.98, -878.40);
}

// ---- the figure's shape -------------------------------------------------------

namespace {

constexpr double cx = Figure::cx;

// The torso's contours, neck to crotch (x from the centre line, y). Her weight
// is on the viewer's left leg: that hip sits higher and further out, the waist
// above it curves in deeper; the other side falls in a longer, softer line.
const Pt kTorsoLeft[] = {
    {-15.5, 884}, {-15.5, 866}, {-15, 848},   {-15.5, 836}, {-18.5, 829}, {-26, 824},
    {-35, 820},   {-44, 814.5}, {-51, 808},   {-55, 799},   {-56, 788},   {-53.5, 774},
    {-50.5, 758}, {-48, 744},   {-45.5, 728}, {-40, 710},   {-34.5, 690}, {-31.5, 672},
    {-31.5, 660}, {-34, 644},   {-41, 622},   {-50.5, 598}, {-57, 578},   {-59, 560},
    {-57.5, 545}, {-51, 530},   {-38, 518},   {-20, 511},   {-4, 507},
};
const Pt kTorsoRight[] = {
    {15.5, 884}, {15.5, 866}, {15, 848},   {15.5, 836}, {18.5, 829}, {26, 824},
    {35, 820},   {44, 814.5}, {51, 808},   {55, 799},   {56, 788},   {53.5, 774},
    {50.5, 758}, {48, 744},   {45.5, 728}, {40.5, 710}, {36, 690},   {33.5, 674},
    {33, 662},   {35.5, 644}, {41, 622},   {47, 598},   {51.5, 578}, {53.5, 558},
    {52.5, 542}, {47, 526},   {34, 513},   {16, 507},   {2, 506},
};

template <std::size_t N>
double contour_x(const Pt (&c)[N], double y) {
    if (y >= c[0].y) return c[0].x;
    for (std::size_t i = 1; i < N; ++i)
        if (y >= c[i].y) {
            double t = (y - c[i].y) / (c[i - 1].y - c[i].y);
            return c[i].x + (c[i - 1].x - c[i].x) * t;
        }
    return c[N - 1].x;
}

void torso_path(cairo_t* cr) {
    std::vector<Pt> p;
    for (const Pt& t : kTorsoLeft) p.push_back({cx + t.x, t.y});
    for (int i = static_cast<int>(std::size(kTorsoRight)) - 1; i >= 0; --i)
        p.push_back({cx + kTorsoRight[i].x, kTorsoRight[i].y});
    // across the top, under the head
    p.push_back({cx, 890});
    spline(cr, p, true);
}

// The legs as two contours each, hip to ankle: the standing leg (-1) straight
// with its knee locked, the other bent at the knee, which comes in front of the
// standing knee, the shin slanting out to a foot resting on its toes.
struct LegShape {
    std::vector<Pt> outer, inner;  // from the hip (outer) and the crotch (inner) down
};

LegShape leg_shape(int side) {
    LegShape l;
    if (side < 0) {
        l.outer = {{-58, 562},   {-56.5, 520}, {-52.5, 480}, {-47.5, 440}, {-42, 404},
                   {-36.5, 376}, {-33.5, 356}, {-32.5, 338}, {-34, 318},   {-35.5, 296},
                   {-33.5, 270}, {-28, 244},   {-23, 218},   {-19.5, 198}, {-18, 186}};
        l.inner = {{-2, 510},   {-4.5, 470}, {-7, 432},   {-8.5, 398}, {-9, 374},
                   {-7, 355},   {-8.5, 336}, {-6.5, 312}, {-4.5, 286}, {-3.5, 256},
                   {-3.5, 226}, {-3.5, 200}, {-4, 188}};
    } else {
        l.outer = {{53.5, 556}, {52.5, 518}, {47.5, 474}, {40, 430},   {32, 392},
                   {25, 366},   {22.5, 347}, {23.5, 328}, {31.5, 304}, {38.5, 280},
                   {42, 256},   {44.5, 232}, {46.5, 214}, {48.5, 202}};
        l.inner = {{3, 506},    {0.5, 468},  {-2.5, 430}, {-4.5, 396}, {-5.5, 370},
                   {-5, 350},   {-2, 332},   {1.5, 310},  {7.5, 284},  {17, 256},
                   {24.5, 232}, {29.5, 214}, {33.5, 203}};
    }
    for (Pt& p : l.outer) p.x += cx;
    for (Pt& p : l.inner) p.x += cx;
    return l;
}

void leg_path(cairo_t* cr, int side) {
    LegShape l = leg_shape(side);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, l.outer[0].x, l.outer[0].y);
    spline(cr, l.outer, false, true);
    // round under the ankle, into the foot
    Pt a = l.outer.back(), b = l.inner.back();
    Pt mid = (a + b) * 0.5 + Pt{0, -7};
    cairo_curve_to(cr, a.x, a.y - 5, mid.x - (b.x - a.x) * 0.3, mid.y, mid.x, mid.y);
    cairo_curve_to(cr, mid.x + (b.x - a.x) * 0.3, mid.y, b.x, b.y - 5, b.x, b.y);
    std::vector<Pt> up(l.inner.rbegin(), l.inner.rend());
    spline(cr, up, false, true);
    // across the top, under the hips
    cairo_line_to(cr, l.outer[0].x, l.outer[0].y + 6);
    cairo_close_path(cr);
}

// A foot seen from the front: from the ankle down to the toes, turned out.
struct FootFrame {
    Pt ankle, u;
};
FootFrame foot_frame(int side) {
    if (side < 0) return {{cx - 11.0, 189}, unit({-0.08, -1})};
    return {{cx + 41.0, 204}, unit({0.3, -1})};  // resting on its toes
}

Pt shoulder(int side) { return {cx + side * 52.5, 794}; }
Pt wrist(int side) { return side > 0 ? Pt{Figure::wrist_x, Figure::wrist_y} : Pt{cx - 74.0, 557}; }

Limb upper_arm(int side) {
    Pt s = shoulder(side), e = elbow(side);
    Pt out = left_normal(e - s) * (side > 0 ? -1.0 : 1.0);  // towards the outside of the arm
    return {{s, s + (e - s) * 0.3 + out * 1.4, s + (e - s) * 0.68 + out * 0.5, e},
            {14, 11.6, 9.4, 7.8}};
}

Limb forearm(int side) {
    Pt e = elbow(side), w = wrist(side);
    Pt n = left_normal(w - e);
    double bulge = side > 0 ? 1.0 : -1.0;  // the muscle swells on the thumb side, below the elbow
    return {{e, e + (w - e) * 0.26 + n * (1.1 * bulge), e + (w - e) * 0.64, w + unit(w - e) * 4.0},
            {7.8, 8.6, 7.0, 5.4}};
}

Limb foot(int side) {
    return {{foot_point(side, -2, 0), foot_point(side, 22, 0.3), foot_point(side, 38, 0.5),
             foot_point(side, 51, 0.4)},
            {7.6, 8.2, 8.6, 6.4}};
}

// A hand's frame: a along the hand from the wrist, b across it towards the thumb.
struct HandFrame {
    Pt o, u, v;
    Pt at(double a, double b) const { return o + u * a + v * b; }
    Pt dir(double degrees) const {
        double t = degrees * M_PI / 180;
        return u * std::cos(t) + v * std::sin(t);
    }
};

HandFrame hand_frame(int side) {
    if (side > 0) {  // raised, palm to the viewer, fingers up, thumb towards her head
        Pt u = unit({0.1, 1});
        return {wrist(side) + unit(wrist(side) - elbow(side)) * 3.0, u, Pt{-u.y, u.x}};
    }
    Pt u = unit({0.07, -1});  // hanging, relaxed, the thumb towards her thigh
    return {wrist(side) + u * 3.0, u, Pt{-u.y, u.x}};
}

struct Finger {
    double a, b, angle, length, r;
};
// raised hand: fingers spread a little, as in a wave
const Finger kRaised[4] = {{19.8, 5.0, 9, 17.5, 2.2},
                           {21.6, 1.6, 1.5, 19.5, 2.25},
                           {21.2, -2.0, -5.5, 18, 2.15},
                           {19.4, -5.3, -13, 14, 1.9}};
// hanging hand: fingers together, curling towards the thigh
const Finger kHanging[4] = {{18.5, 4.4, 9, 17, 2.1},
                            {19.8, 1.4, 3, 18.5, 2.15},
                            {19.3, -1.6, -3, 17, 2.05},
                            {18, -4.4, -9, 13.5, 1.85}};

Limb finger_limb(const HandFrame& h, const Finger& f, bool curl) {
    Pt base = h.at(f.a - 4.0, f.b);
    Pt d1 = h.dir(f.angle), d2 = h.dir(f.angle + (curl ? 20 : 4));
    Pt mid = base + d1 * (4.0 + f.length * 0.55);
    Pt tip = mid + d2 * (f.length * 0.45 - f.r * 0.8);
    return {{base, base + d1 * 4.0, mid, tip}, {f.r * 1.05, f.r, f.r * 0.93, f.r * 0.82}};
}

Limb thumb_limb(const HandFrame& h, int side) {
    if (side > 0)
        return {{h.at(4.5, 5.2), h.at(10.5, 10.6), h.at(15.2, 14.8), h.at(18.2, 17.4)},
                {3.4, 2.75, 2.35, 2.05}};
    return {{h.at(3.5, 4.6), h.at(10, 7.6), h.at(15.4, 8.0), h.at(18.6, 7.2)},
            {3.1, 2.6, 2.2, 1.9}};
}

void palm_path(cairo_t* cr, int side) {
    HandFrame h = hand_frame(side);
    std::vector<Pt> p;
    if (side > 0) {
        const double pts[][2] = {{-1, -5.4},  {9, -7.3},   {19, -7.6}, {22.8, -4.6}, {23.6, 0},
                                 {22.4, 5.0}, {16.5, 7.9}, {9, 8.5},   {2, 6.0}};
        for (auto& q : pts) p.push_back(h.at(q[0], q[1]));
    } else {
        const double pts[][2] = {{-1, -5.0},  {9, -6.0},   {18, -5.7}, {21, -3},
                                 {21.6, 1.5}, {19.6, 5.4}, {11, 6.4},  {2, 5.4}};
        for (auto& q : pts) p.push_back(h.at(q[0], q[1]));
    }
    spline(cr, p, true);
}

// The body as pieces, back to front: each outlined and filled so that only the
// outer silhouette keeps its line, and lightly shaded on the side away from the
// light (upper left).
struct Piece {
    std::function<void(cairo_t*)> path;
    double line;  // outline width
    Pt shade;     // how far the lit copy is moved to leave the shaded crescent
    bool front;   // lies in front of hair falling behind her
    bool arm;     // lies in front of a dress
};

std::vector<Piece> pieces() {
    std::vector<Piece> v;
    const double body = 2.2, hand = 1.5;
    for (int side : {-1, 1}) {  // the standing leg first: the bent knee comes in front of it
        v.push_back({[side](cairo_t* cr) { leg_path(cr, side); }, body, {-6, 2}, false, false});
        v.push_back(
            {[side](cairo_t* cr) { limb_path(cr, foot(side)); }, body, {-3, 2}, false, false});
    }
    v.push_back({torso_path, body, {-9, 3}, true, false});
    for (int side : {-1, 1}) {
        v.push_back(
            {[side](cairo_t* cr) { limb_path(cr, upper_arm(side)); }, body, {-5, 1.5}, true, true});
        v.push_back(
            {[side](cairo_t* cr) { limb_path(cr, forearm(side)); }, body, {-3.5, 1.5}, true, true});
        HandFrame h = hand_frame(side);
        v.push_back({[side](cairo_t* cr) { palm_path(cr, side); }, hand, {-2.5, 1}, true, true});
        const Finger* fs = side > 0 ? kRaised : kHanging;
        for (int k = 0; k < 4; ++k) {
            Limb f = finger_limb(h, fs[k], side < 0);
            v.push_back({[f](cairo_t* cr) { limb_path(cr, f); }, hand, {-1.2, 0.4}, true, true});
        }
        Limb t = thumb_limb(h, side);
        v.push_back({[t](cairo_t* cr) { limb_path(cr, t); }, hand, {-1.2, 0.5}, true, true});
    }
    return v;
}

void fill_pieces(cairo_t* cr, bool arms_only, double grow) {
    for (const Piece& p : pieces()) {
        if (arms_only ? !p.arm : !p.front) continue;
        cairo_new_path(cr);
        p.path(cr);
        if (grow > 0) {
            cairo_set_line_width(cr, 2 * grow);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
}

void shade_piece(cairo_t* cr, const Piece& p) {
    cairo_push_group(cr);
    p.path(cr);
    set(cr, kSkinShade);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_save(cr);
    cairo_translate(cr, p.shade.x, p.shade.y);
    p.path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.55);
}

void detail(cairo_t* cr, double width, double alpha = 1.0, Rgb c = kSkinLine) {
    set(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void curve(cairo_t* cr, Pt a, Pt b, Pt c) {
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, b.x, b.y, b.x, b.y, c.x, c.y);
}

// The base outfit: a bandeau top and shorts, both under every dress.
void base_outfit(cairo_t* cr) {
    const Rgb top = hex(0xfff0f6), shorts = hex(0xc9e6ff);
    cairo_push_group(cr);
    auto L = [](double y) { return torso_x(-1, y) - 1.2; };
    auto R = [](double y) { return torso_x(1, y) + 1.2; };
    const double sides[] = {640, 656, 672, 690, 712, 740};
    std::vector<Pt> t;
    for (double y : sides) t.push_back({L(y), y});
    t.push_back({L(768), 768});
    t.push_back({cx - 24, 765});
    t.push_back({cx, 755});
    t.push_back({cx + 24, 765});
    t.push_back({R(768), 768});
    for (int i = 5; i >= 0; --i) t.push_back({R(sides[i]), sides[i]});
    t.push_back({cx + 2, 637});
    spline(cr, t, true);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke_preserve(cr);
    set(cr, top);
    cairo_fill(cr);
    // the bust's soft fold under the top, and a ribbon trim along its edge
    for (int s : {-1, 1}) {
        curve(cr, {cx + s * 42.0, 741}, {cx + s * 26.0, 728}, {cx + s * 5.0, 738});
        detail(cr, 1.2, 0.35, hex(0xd88aa8));
    }
    cairo_move_to(cr, L(766) + 2, 766);
    cairo_curve_to(cr, cx - 20, 763, cx - 8, 757, cx, 753);
    cairo_curve_to(cr, cx + 8, 757, cx + 20, 763, R(766) - 2, 766);
    set(cr, kPink);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // shorts on the tilted hips: the waistband rises over the standing hip
    LegShape a = leg_shape(-1), b = leg_shape(1);
    std::vector<Pt> s{{L(640), 640}, {cx, 634}, {R(628), 628}};
    for (double y : {610.0, 590.0, 570.0}) s.push_back({R(y), y});
    s.insert(s.end(), {{b.outer[1].x + 1.6, 532},
                       {cx + 30, 519},
                       {cx + 4, 512},
                       {cx - 1, 519},
                       {cx - 5, 514},
                       {cx - 30, 523},
                       {a.outer[1].x - 1.6, 534}});
    for (double y : {578.0, 598.0, 620.0}) s.push_back({L(y), y});
    spline(cr, s, true);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke_preserve(cr);
    set(cr, shorts);
    cairo_fill(cr);
    cairo_move_to(cr, L(626), 626);
    cairo_curve_to(cr, cx - 20, 619, cx + 20, 616, R(615), 615);
    set(cr, darker(shorts, 0.25));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // the arms lie in front of the outfit
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    fill_pieces(cr, true, 1.1);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace

double torso_x(int side, double y) {
    return cx + (side < 0 ? contour_x(kTorsoLeft, y) : contour_x(kTorsoRight, y));
}

double hip_sway(double y) { return -3.0 * std::clamp((Figure::waist_y - y) / 100.0, 0.0, 1.0); }

Pt foot_point(int side, double a, double b) {
    FootFrame f = foot_frame(side);
    Pt v = left_normal(f.u) * static_cast<double>(side);
    return f.ankle + f.u * a + v * b;
}

double foot_ground(int side) { return foot_point(side, 62, 0).y + 1; }

Pt elbow(int side) {
    // the hanging arm bends a little; the raised one is held out from her side,
    // its forearm turned up towards the viewer
    return side < 0 ? Pt{cx - 67.0, 664} : Pt{cx + 101.0, 682};
}

void fill_figure_front(cairo_t* cr) { fill_pieces(cr, false, 0); }
void fill_figure_arms(cairo_t* cr) { fill_pieces(cr, true, 0.9); }

void figure_body(cairo_t* cr, double lw) {
    const auto all = pieces();
    const double scale = lw / 1.4;
    // outlines first, then every fill over them: only the silhouette keeps its line
    for (const Piece& p : all) {
        cairo_new_path(cr);
        p.path(cr);
        set(cr, kSkinLine);
        cairo_set_line_width(cr, p.line * scale);
        cairo_stroke(cr);
    }
    for (const Piece& p : all) {
        cairo_new_path(cr);
        p.path(cr);
        set(cr, kSkin);
        cairo_fill(cr);
        shade_piece(cr, p);
    }
    // the bent leg's inner contour where it passes in front of the standing knee
    {
        LegShape b = leg_shape(1);
        spline(cr, std::vector<Pt>(b.inner.begin() + 2, b.inner.begin() + 8), false);
        detail(cr, 1.4 * scale, 0.9);
    }
    base_outfit(cr);

    // contours where a limb lies over the body
    for (int side : {-1, 1}) {
        Limb u = upper_arm(side);
        limb_side(cr, u, side > 0 ? -1 : 1, 0, 2);  // the inner side, from the armpit
        detail(cr, 1.4 * scale);
    }
    // the elbows' points
    {
        Pt h = elbow(-1);
        curve(cr, {h.x - 5, h.y + 3}, {h.x - 6.5, h.y - 1}, {h.x - 4.5, h.y - 5});
        detail(cr, 1.0 * scale, 0.6);
        Pt r = elbow(1);
        curve(cr, {r.x + 2, r.y - 5}, {r.x + 5.5, r.y - 3}, {r.x + 6, r.y + 2});
        detail(cr, 1.0 * scale, 0.55);
    }
    // knees: the kneecap's lower curve and a shadow at its side; the ankle bones
    curve(cr, {cx - 25, 350}, {cx - 20, 345}, {cx - 15, 350});
    detail(cr, 1.0 * scale, 0.45);
    curve(cr, {cx - 31, 364}, {cx - 29.5, 358}, {cx - 30.5, 352});
    detail(cr, 0.9 * scale, 0.35);
    curve(cr, {cx + 3.5, 342}, {cx + 9, 337.5}, {cx + 14.5, 343});
    detail(cr, 1.0 * scale, 0.45);
    curve(cr, {cx + 19.5, 356}, {cx + 19, 350}, {cx + 20, 344});
    detail(cr, 0.9 * scale, 0.35);
    curve(cr, {cx - 19.5, 196}, {cx - 21.5, 191}, {cx - 19.5, 186});
    detail(cr, 0.9 * scale, 0.5);
    curve(cr, {cx + 49, 211}, {cx + 51.5, 206}, {cx + 50, 201});
    detail(cr, 0.9 * scale, 0.5);
    // the notch at the neck's base and short collarbones
    curve(cr, {cx - 5, 818}, {cx, 814.5}, {cx + 5, 818});
    detail(cr, 1.0 * scale, 0.55);
    for (int side : {-1, 1}) {
        const double s = side;
        curve(cr, {cx + s * 9, 815}, {cx + s * 20, 811}, {cx + s * 33, 812});
        detail(cr, 1.0 * scale, 0.4);
    }
    // fingers: the gaps between them, and tinted nails
    for (int side : {-1, 1}) {
        HandFrame h = hand_frame(side);
        const Finger* fs = side > 0 ? kRaised : kHanging;
        for (int k = 0; k < 3; ++k) {
            Limb a = finger_limb(h, fs[k], side < 0);
            Limb b = finger_limb(h, fs[k + 1], side < 0);
            Pt p0 = (a.c[1] + b.c[1]) * 0.5, p1 = (a.c[2] + b.c[2]) * 0.5;
            Pt q = p0 + (p1 - p0) * (side > 0 ? 0.35 : 0.7);
            Pt base = p0 - unit(p1 - p0) * 2.0;
            cairo_move_to(cr, base.x, base.y);
            cairo_line_to(cr, q.x, q.y);
            detail(cr, 1.0 * scale, 0.9);
        }
        for (int k = 0; k < 4; ++k) {
            Limb f = finger_limb(h, fs[k], side < 0);
            Pt tip = f.c.back(), back = f.c[f.c.size() - 2];
            Pt d = unit(tip - back);
            Pt nail = tip - d * (f.r.back() * 0.2);
            cairo_save(cr);
            cairo_translate(cr, nail.x, nail.y);
            cairo_rotate(cr, std::atan2(d.y, d.x));
            ellipse(cr, 0, 0, f.r.back() * 1.05, f.r.back() * 0.72);
            cairo_restore(cr);
            set(cr, hex(0xffb8c8), side > 0 ? 0.9 : 0.0);
            cairo_fill(cr);
        }
        if (side < 0) {  // the thumb over the palm
            Limb t = thumb_limb(h, side);
            limb_side(cr, t, -1, 0, 3);
            detail(cr, 1.0 * scale, 0.9);
        } else {  // the palm's crease
            Pt a = h.at(6, 3.5), b = h.at(14, -1), c = h.at(19, -5);
            cairo_move_to(cr, a.x, a.y);
            cairo_curve_to(cr, b.x, b.y, b.x, b.y, c.x, c.y);
            detail(cr, 0.8 * scale, 0.45);
        }
    }
    // the neck's shadow under the jaw, over which the head is drawn, and a soft
    // shade down the side of the neck away from the light
    cairo_save(cr);
    cairo_rectangle(cr, cx - Figure::neck_hw - 1, 822, 2 * Figure::neck_hw + 2, 60);
    cairo_clip(cr);
    cairo_move_to(cr, cx - 20, 874);
    cairo_curve_to(cr, cx - 11, 842, cx + 11, 842, cx + 20, 874);
    cairo_close_path(cr);
    set(cr, kSkinShade, 0.8);
    cairo_fill(cr);
    cairo_move_to(cr, cx + Figure::neck_hw + 1, 870);
    cairo_curve_to(cr, cx + 9, 850, cx + 10, 836, cx + Figure::neck_hw + 3, 824);
    cairo_line_to(cr, cx + 30, 824);
    cairo_line_to(cr, cx + 30, 870);
    cairo_close_path(cr);
    set(cr, kSkinShade, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- the makeup bust's body -------------------------------------------------------

void bust_body_path(cairo_t* cr) {
    const Face& f = kBust;
    double x = f.cx;
    cairo_move_to(cr, x - 58, f.chin_y + 60);
    cairo_line_to(cr, x - 60, 350);
    cairo_curve_to(cr, x - 130, 330, x - 250, 320, x - 275, 230);
    cairo_line_to(cr, x - 290, 0);
    cairo_line_to(cr, x + 290, 0);
    cairo_line_to(cr, x + 275, 230);
    cairo_curve_to(cr, x + 250, 320, x + 130, 330, x + 60, 350);
    cairo_line_to(cr, x + 58, f.chin_y + 60);
    cairo_close_path(cr);
}

void fill_bust_front(cairo_t* cr) {
    cairo_new_path(cr);
    bust_body_path(cr);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

}  // namespace artgen::girl
