// The full-length figure: fashion proportions about the quarter-size face (a
// slender neck a third of a head long, sloped shoulders, tapering arms with
// elbows, long legs), the left hand raised with the bracelet at its wrist, the
// right hanging, both with fingers. Also the line-work helpers the figure, her
// hair and her clothes share, and the silhouettes that hair and dresses pass
// behind.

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

// The torso's left contour, neck to crotch (x from the centre line, y): the
// right one is its mirror.
const Pt kTorso[] = {
    {-14.6, 882}, {-13.8, 864}, {-13.5, 850}, {-15.2, 840}, {-21, 832},   {-33, 824},
    {-45.5, 816}, {-55, 807},   {-60, 796},   {-53, 780},   {-48.5, 762}, {-46, 741},
    {-41.5, 716}, {-36, 690},   {-32.5, 664}, {-34.5, 642}, {-41, 618},   {-49, 594},
    {-53.5, 570}, {-54.5, 548}, {-51, 530},   {-40, 518},   {-22, 510},   {0, 507},
};

void torso_path(cairo_t* cr) {
    std::vector<Pt> p;
    for (const Pt& t : kTorso) p.push_back({cx + t.x, t.y});
    for (int i = static_cast<int>(std::size(kTorso)) - 2; i >= 0; --i)
        p.push_back({cx - kTorso[i].x, kTorso[i].y});
    // across the top, under the head
    p.push_back({cx, 890});
    spline(cr, p, true);
}

Pt shoulder(int side) { return {cx + side * 56.0, 795}; }
Pt wrist(int side) { return side > 0 ? Pt{Figure::wrist_x, Figure::wrist_y} : Pt{cx - 73.0, 559}; }

Limb upper_arm(int side) {
    Pt s = shoulder(side), e = elbow(side);
    Pt out = left_normal(e - s) * (side > 0 ? -1.0 : 1.0);  // towards the outside of the arm
    return {{s, s + (e - s) * 0.3 + out * 1.2, s + (e - s) * 0.66 + out * 0.6, e},
            {12.6, 10.8, 9.0, 7.4}};
}

Limb forearm(int side) {
    Pt e = elbow(side), w = wrist(side);
    Pt n = left_normal(w - e);
    double bulge = side > 0 ? 1.0 : -1.0;  // the muscle swells on the thumb side, below the elbow
    return {{e, e + (w - e) * 0.24 + n * (0.9 * bulge), e + (w - e) * 0.62, w + unit(w - e) * 4.0},
            {7.4, 8.1, 6.6, 5.1}};
}

Limb leg(int side) {
    const double s = side;
    return {{{cx + s * 27, 566},
             {cx + s * 26, 506},
             {cx + s * 24.2, 444},
             {cx + s * 22, 396},
             {cx + s * 20.3, 356},
             {cx + s * 20.6, 325},
             {cx + s * 21.3, 292},
             {cx + s * 20.2, 252},
             {cx + s * 19.2, 214},
             {cx + s * 18.4, 186},
             {cx + s * 18, 172}},
            {27, 24.5, 20, 15.6, 12.2, 12.4, 13.2, 11, 8.2, 6.3, 6.6}};
}

Limb foot(int side) {
    return {{foot_point(side, 0, 0), foot_point(side, 22, 0.3), foot_point(side, 38, 0.5),
             foot_point(side, 51, 0.4)},
            {6.4, 7.9, 8.4, 6.2}};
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
        Pt u = unit({0.17, 0.985});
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
    for (int side : {-1, 1}) {
        v.push_back(
            {[side](cairo_t* cr) { limb_path(cr, leg(side)); }, body, {-6, 2}, false, false});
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
    cairo_stroke(cr);
}

// The base outfit: a strapless top and shorts, both under every dress.
void base_outfit(cairo_t* cr) {
    const Rgb top = hex(0xfff0f6), shorts = hex(0xc9e6ff);
    cairo_push_group(cr);
    auto hw = [](double y) { return torso_half_width(y) + 1.2; };
    const double sides[] = {626, 646, 664, 686, 712, 740};
    std::vector<Pt> t;
    for (double y : sides) t.push_back({cx - hw(y), y});
    t.push_back({cx - hw(768), 768});
    t.push_back({cx - 24, 764});
    t.push_back({cx, 754});
    t.push_back({cx + 24, 764});
    t.push_back({cx + hw(768), 768});
    for (int i = 5; i >= 0; --i) t.push_back({cx + hw(sides[i]), sides[i]});
    t.push_back({cx, 622});
    spline(cr, t, true);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke_preserve(cr);
    set(cr, top);
    cairo_fill(cr);
    // a ribbon trim along the top
    cairo_move_to(cr, cx - hw(766) + 2, 766);
    cairo_curve_to(cr, cx - 20, 762, cx - 8, 756, cx, 752);
    cairo_curve_to(cr, cx + 8, 756, cx + 20, 762, cx + hw(766) - 2, 766);
    set(cr, kPink);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // shorts
    std::vector<Pt> s{
        {cx - hw(630), 630}, {cx, 624},        {cx + hw(630), 630}, {cx + hw(600), 600},
        {cx + hw(570), 570}, {cx + 55.5, 540}, {cx + 53, 512},      {cx + 27, 504},
        {cx + 3, 510},       {cx, 520},        {cx - 3, 510},       {cx - 27, 504},
        {cx - 53, 512},      {cx - 55.5, 540}, {cx - hw(570), 570}, {cx - hw(600), 600}};
    spline(cr, s, true);
    set(cr, kOutline);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke_preserve(cr);
    set(cr, shorts);
    cairo_fill(cr);
    cairo_move_to(cr, cx - hw(618), 618);
    cairo_curve_to(cr, cx - 20, 612, cx + 20, 612, cx + hw(618), 618);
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

double torso_half_width(double y) {
    const std::size_t n = std::size(kTorso);
    if (y >= kTorso[0].y) return -kTorso[0].x;
    for (std::size_t i = 1; i < n; ++i) {
        if (y >= kTorso[i].y) {
            double t = (y - kTorso[i].y) / (kTorso[i - 1].y - kTorso[i].y);
            return -(kTorso[i].x + (kTorso[i - 1].x - kTorso[i].x) * t);
        }
    }
    return -kTorso[n - 1].x;
}

Pt foot_point(int side, double a, double b) {
    Pt u = unit({side * 4.6, -53});
    Pt v = left_normal(u) * static_cast<double>(side);
    return Pt{cx + side * 18.0, 174} + u * a + v * b;
}

Pt elbow(int side) {
    if (side < 0) return {cx - 65.0, 667};
    // the raised arm folds at the waist: upper arm 128, forearm 108 long
    Pt s = shoulder(side), w = wrist(side);
    const double a_len = 128, b_len = 108;
    Pt d = w - s;
    double dist = std::hypot(d.x, d.y);
    double a = (a_len * a_len - b_len * b_len + dist * dist) / (2 * dist);
    double h = std::sqrt(std::max(0.0, a_len * a_len - a * a));
    Pt u = unit(d), n{u.y, -u.x};  // the lower of the two solutions
    return s + u * a + n * h;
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
    base_outfit(cr);

    // contours where a limb lies over the body
    for (int side : {-1, 1}) {
        Limb u = upper_arm(side);
        limb_side(cr, u, side > 0 ? -1 : 1, 0, 3);  // the inner side, armpit to elbow
        detail(cr, 1.6 * scale);
    }
    // the hanging arm's elbow point
    {
        Pt h = elbow(-1);
        cairo_move_to(cr, h.x - 5, h.y + 3);
        cairo_curve_to(cr, h.x - 6.5, h.y, h.x - 6, h.y - 3, h.x - 4.5, h.y - 5);
        detail(cr, 1.0 * scale, 0.6);
    }
    // knees and ankles
    for (int side : {-1, 1}) {
        const double s = side;
        cairo_move_to(cr, cx + s * 14, 352);
        cairo_curve_to(cr, cx + s * 17, 347, cx + s * 22, 346, cx + s * 26, 350);
        detail(cr, 1.0 * scale, 0.6);
        cairo_move_to(cr, cx + s * 22.5, 182);
        cairo_curve_to(cr, cx + s * 24, 179, cx + s * 24, 176, cx + s * 23, 173);
        detail(cr, 0.9 * scale, 0.5);
    }
    // neck, collarbones and the notch between them
    cairo_move_to(cr, cx - 6, 816);
    cairo_curve_to(cr, cx - 3, 813, cx + 3, 813, cx + 6, 816);
    detail(cr, 1.0 * scale, 0.7);
    for (int side : {-1, 1}) {
        const double s = side;
        cairo_move_to(cr, cx + s * 8, 814);
        cairo_curve_to(cr, cx + s * 18, 811, cx + s * 30, 813, cx + s * 44, 810);
        detail(cr, 1.1 * scale, 0.7);
        cairo_move_to(cr, cx + s * 9, 848);
        cairo_curve_to(cr, cx + s * 7, 838, cx + s * 5, 828, cx + s * 3, 820);
        detail(cr, 0.9 * scale, 0.35);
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
    // the neck's shadow under the jaw, over which the head is drawn
    cairo_save(cr);
    cairo_rectangle(cr, cx - Figure::neck_hw - 1, 820, 2 * Figure::neck_hw + 2, 60);
    cairo_clip(cr);
    cairo_move_to(cr, cx - 18, 872);
    cairo_curve_to(cr, cx - 10, 846, cx + 10, 846, cx + 18, 872);
    cairo_close_path(cr);
    set(cr, kSkinShade, 0.75);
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
