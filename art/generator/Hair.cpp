// Hair: the ten styles of the makeup table and the wardrobe (the hair spa's own
// hair is SpaHair.cpp). A style is drawn as an illustrator draws hair: a darker mass behind
// the head, then locks that start on the skull (so the hair sits on the head,
// never floats beside it), frame the face from both sides and end in points,
// with strands along each lock and a shine ring on the crown. Long hair passes
// behind the neck and shoulders; the face below the fringe stays free.

#include <array>
#include <cmath>

#include "Girl.h"

namespace artgen::girl {
namespace {

// The face below the fringe that no hair covers. Without a body given, the neck
// under the chin is cleared too; with one, its outline clears the neck and the
// face is cleared only inside the head, so hair shows between jaw and neck.
void clear_face(cairo_t* cr, const Face& f, bool neck = true) {
    double fr = f.eye_y + 100;
    double neck_bottom = f.chin_y - 110;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, f.cx - 2000, fr, 4000, -4000);
    cairo_clip(cr);
    if (!neck) {
        head_outline(cr, f);
        cairo_clip(cr);
    }
    ellipse(cr, f.cx, (fr + f.chin_y) / 2 + 10, f.half_w * 0.93, (fr - f.chin_y) / 2 + 20);
    if (neck)
        cairo_rectangle(cr, f.cx - f.half_w * 0.36, neck_bottom, f.half_w * 0.72,
                        f.chin_y + 60 - neck_bottom);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- the ten styles -----------------------------------------------------------------

// Points on a Catmull-Rom curve through p, n + 1 of them, evenly by segment.
std::vector<Pt> sample(const std::vector<Pt>& p, int n) {
    std::vector<Pt> out;
    const long m = static_cast<long>(p.size());
    auto at = [&](long i) { return p[static_cast<std::size_t>(std::clamp(i, 0L, m - 1))]; };
    for (int k = 0; k <= n; ++k) {
        double s = static_cast<double>(k) / n * static_cast<double>(m - 1);
        long i = std::min(static_cast<long>(s), m - 2);
        double t = s - static_cast<double>(i);
        Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        double t2 = t * t, t3 = t2 * t;
        out.push_back(
            {0.5 * (2 * p1.x + (-p0.x + p2.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                    (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) * t3),
             0.5 * (2 * p1.y + (-p0.y + p2.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                    (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * t3)});
    }
    return out;
}

// A lock: two edges that both run from the root to the same tip.
struct Lock {
    std::vector<Pt> a, b;
};

enum class Tone { light, mid, back };

// Something waiting to be drawn as part of one silhouette.
struct Piece {
    enum Kind { lock, mass, curl } kind;
    Lock l;
    std::vector<Pt> outline;
    Pt at{0, 0};
    double r = 0;
    Tone tone = Tone::light;
    std::vector<double> strands;
    double crease = -1;  // edge a is drawn from this fraction of its length to the tip
};

struct Painter {
    cairo_t* cr;
    const Face& f;
    Rgb c;
    double lw;
    double k;        // the face's size against the bust's
    bool back_pass;  // drawing what lies behind the head (else what lies over it)
    std::vector<Piece> pending{};

    Pt q(double dx, double dy) const { return {f.cx + dx * k, f.eye_y + dy * k}; }
    // A point round the skull, `grow` out from it; the crown's volume is held to
    // what the makeup table's hair picture has room for above the head.
    Pt skull(double degrees, double grow) const {
        double t = degrees * M_PI / 180;
        return q((176 + grow) * std::cos(t), 20 + (274 + std::min(grow, 26.0)) * std::sin(t));
    }
    Rgb line() const { return darker(c, 0.55); }

    // ---- what a style is made of -------------------------------------------------
    void lock(const Lock& l, std::vector<double> strands = {0.3, 0.65}, double crease = -1) {
        if (!back_pass)
            pending.push_back(
                {Piece::lock, l, {}, {0, 0}, 0, Tone::light, std::move(strands), crease});
    }
    void tail(const Lock& l, std::vector<double> strands = {0.3, 0.65}) {
        if (back_pass)
            pending.push_back({Piece::lock, l, {}, {0, 0}, 0, Tone::mid, std::move(strands), -1});
    }
    void mass(const std::vector<Pt>& outline) {
        if (back_pass) pending.push_back({Piece::mass, {}, outline, {0, 0}, 0, Tone::back, {}, -1});
    }
    void curl(Pt at, double r, bool behind = false) {
        if (back_pass == behind)
            pending.push_back(
                {Piece::curl, {}, {}, at, r, behind ? Tone::back : Tone::light, {}, -1});
    }

    // ---- drawing -------------------------------------------------------------------
    void lock_path(const Lock& l) const {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, l.a[0].x, l.a[0].y);
        spline(cr, l.a, false, true);
        std::vector<Pt> rb(l.b.rbegin(), l.b.rend());
        cairo_line_to(cr, rb[0].x, rb[0].y);
        spline(cr, rb, false, true);
        cairo_close_path(cr);
    }
    void path(const Piece& p) const {
        cairo_new_path(cr);
        if (p.kind == Piece::lock)
            lock_path(p.l);
        else if (p.kind == Piece::mass)
            spline(cr, p.outline, true);
        else
            ellipse(cr, p.at.x, p.at.y, p.r, p.r);
    }
    // The hair's colour in its light: lighter at the crown, deeper towards the ends.
    void tone(const Piece& p) const {
        Rgb a = p.tone == Tone::light ? lighter(c, 0.24)
                : p.tone == Tone::mid ? lighter(c, 0.08)
                                      : darker(c, 0.26);
        Rgb b = p.tone == Tone::light ? darker(c, 0.1)
                : p.tone == Tone::mid ? darker(c, 0.2)
                                      : darker(c, 0.34);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, q(0, 310).y, 0, q(0, -420).y);
        cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
    }
    // Draws what is waiting as one silhouette: every outline, then every fill over
    // them, then the strands, creases and curls inside.
    void flush() {
        for (const Piece& p : pending) {
            path(p);
            set(cr, line());
            cairo_set_line_width(cr, lw * 1.5);
            cairo_stroke(cr);
        }
        for (const Piece& p : pending) {
            path(p);
            tone(p);
            cairo_fill(cr);
        }
        for (const Piece& p : pending) {
            if (p.kind == Piece::lock && !p.strands.empty()) strands(p.l, p.strands, 0.06, 0.9);
            if (p.kind == Piece::lock && p.crease >= 0) {
                std::vector<Pt> e = sample(p.l.a, 20);
                spline(cr, std::vector<Pt>(e.begin() + static_cast<long>(p.crease * 20), e.end()),
                       false);
                set(cr, line(), 0.9);
                cairo_set_line_width(cr, lw * 0.9);
                cairo_stroke(cr);
            }
            if (p.kind == Piece::curl) {  // a ringlet: a spiral stroke inside the bump
                cairo_new_path(cr);
                cairo_arc(cr, p.at.x, p.at.y, p.r * 0.6, 0.9, 5.2);
                cairo_arc_negative(cr, p.at.x - p.r * 0.12, p.at.y + p.r * 0.08, p.r * 0.28, 5.2,
                                   2.2);
                set(cr, darker(c, p.tone == Tone::back ? 0.5 : 0.42), 0.7);
                cairo_set_line_width(cr, lw * 0.9);
                cairo_stroke(cr);
                cairo_arc(cr, p.at.x, p.at.y, p.r * 0.72, 3.4, 4.4);
                set(cr, lighter(c, 0.45), p.tone == Tone::back ? 0.2 : 0.45);
                cairo_set_line_width(cr, lw * 1.2);
                cairo_stroke(cr);
            }
        }
        pending.clear();
    }
    // Strands between the two edges, at the given blends, over part of the length.
    void strands(const Lock& l, const std::vector<double>& blends, double from, double to) const {
        const int n = 24;
        std::vector<Pt> a = sample(l.a, n), b = sample(l.b, n);
        for (double w : blends) {
            std::vector<Pt> s;
            for (int i = static_cast<int>(from * n); i <= static_cast<int>(to * n); ++i)
                s.push_back(a[static_cast<std::size_t>(i)] * (1 - w) +
                            b[static_cast<std::size_t>(i)] * w);
            spline(cr, s, false);
        }
        set(cr, darker(c, 0.35), 0.5);
        cairo_set_line_width(cr, lw * 0.7);
        cairo_stroke(cr);
    }
    // The glossy band across the crown, its lower edge in points.
    void shine_ring(double grow, double from = 35, double to = 145) const {
        if (back_pass) return;
        std::vector<Pt> top, bottom;
        const int n = 10;
        for (int i = 0; i <= n; ++i) {
            double d = from + (to - from) * i / n;
            double fade = std::sin(M_PI * i / n);  // narrow at the ends
            top.push_back(skull(d, grow - 16));
            bottom.push_back(skull(d, grow - 16 - (i % 2 ? 34 : 16) * (0.3 + 0.7 * fade)));
        }
        cairo_new_path(cr);
        cairo_move_to(cr, top[0].x, top[0].y);
        spline(cr, top, false, true);
        for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) cairo_line_to(cr, it->x, it->y);
        cairo_close_path(cr);
        set(cr, lighter(c, 0.6), 0.42);
        cairo_fill(cr);
    }
    // A line from the crown down to where a parting meets the forehead.
    void part_line(double dx, double grow, double to_dy = 200) const {
        if (back_pass) return;
        double deg = std::acos(std::clamp(dx / (176 + grow), -1.0, 1.0)) * 180 / M_PI;
        Pt a = skull(deg, grow - 6), b = q(dx, to_dy + 4);
        cairo_move_to(cr, a.x, a.y);
        cairo_curve_to(cr, a.x, (a.y + b.y) / 2, b.x, (a.y + b.y) / 2, b.x, b.y);
        set(cr, line(), 0.85);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // The skull covered from `from` to `to` degrees (0 = her left, the viewer's right).
    std::vector<Pt> over_skull(double from, double to, double grow, double step = 12) const {
        std::vector<Pt> p;
        if (from <= to)
            for (double d = from; d <= to + 1e-9; d += step) p.push_back(skull(d, grow));
        else
            for (double d = from; d >= to - 1e-9; d -= step) p.push_back(skull(d, grow));
        return p;
    }
    // A bun of twisted hair pinned on the head, drawn over the locks whose roots
    // it hides: its own outline all round, the twist winding into its middle.
    void bun(Pt at, double r) const {
        if (back_pass) return;
        ellipse(cr, at.x, at.y, r, r * 0.96);
        set(cr, line());
        cairo_set_line_width(cr, lw * 1.5);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* g =
            cairo_pattern_create_radial(at.x - r * 0.3, at.y + r * 0.35, r * 0.1, at.x, at.y, r);
        Rgb a = lighter(c, 0.3), b = darker(c, 0.12);
        cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // the twist: two locks winding round and in to the middle
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            const int n = 60;
            for (int j = 0; j <= n; ++j) {
                const double u = static_cast<double>(j) / n;
                const double turn = i * M_PI + 0.4 + u * 2 * M_PI * 1.35;
                const double rr = r * (0.86 - 0.7 * u);
                const double x = at.x + rr * std::cos(turn), y = at.y + rr * 0.96 * std::sin(turn);
                if (j == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            set(cr, darker(c, 0.38), 0.6);
            cairo_set_line_width(cr, lw * 0.8);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, at.x, at.y, r * 0.68, 1.9, 2.9);  // the light on its upper side
        set(cr, lighter(c, 0.55), 0.55);
        cairo_set_line_width(cr, lw * 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }
    void bow(Pt at, double s, Rgb col, double tilt = 0) const {
        if (back_pass) return;
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y);
        cairo_rotate(cr, tilt);
        cairo_scale(cr, s * k, s * k);
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, side * 14, 16, side * 34, 18, side * 36, 2);
            cairo_curve_to(cr, side * 36, -14, side * 16, -16, 0, 0);
            cairo_close_path(cr);
        }
        outline_fill(cr, col, lw * 0.6 / s / k, darker(col, 0.5));
        for (int side : {-1, 1}) {  // the folds
            cairo_move_to(cr, side * 6, 2);
            cairo_curve_to(cr, side * 14, 6, side * 22, 6, side * 28, 2);
        }
        set(cr, darker(col, 0.3), 0.8);
        cairo_set_line_width(cr, lw * 0.5 / s / k);
        cairo_stroke(cr);
        ellipse(cr, 0, 0, 9, 8);
        outline_fill(cr, lighter(col, 0.25), lw * 0.5 / s / k, darker(col, 0.5));
        cairo_restore(cr);
    }
    void flower(Pt at, double s) const {
        if (back_pass) return;
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y);
        cairo_scale(cr, s * k, s * k);
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * M_PI / 5 + 0.3;
            ellipse(cr, std::cos(a) * 20, std::sin(a) * 20, 17, 17);
        }
        outline_fill(cr, hex(0xff6fae), lw * 0.45 / s / k, hex(0xa8245e));
        ellipse(cr, 0, 0, 11, 11);
        outline_fill(cr, hex(0xffd34d), lw * 0.4 / s / k, hex(0xa86a12));
        cairo_restore(cr);
    }
};

using Pts = std::initializer_list<std::array<double, 2>>;

// A lock from the temple down one side (s -1 her right, the viewer's left):
// both edges end at the same tip.
Lock side_lock(const Painter& h, int s, Pts inner, Pts outer) {
    Lock l;
    for (auto& p : inner) l.a.push_back(h.q(s * p[0], p[1]));
    for (auto& p : outer) l.b.push_back(h.q(s * p[0], p[1]));
    return l;
}

// One side of a parting at part_dx: over the skull from the parting, down the
// side of the face to a tip. The inner edge starts where the parting meets the
// forehead.
Lock parted_half(const Painter& h, int s, double part_dx, Pts inner, Pts outer, double grow) {
    Lock l;
    double part_deg = std::acos(std::clamp(part_dx / (176 + grow), -1.0, 1.0)) * 180 / M_PI;
    l.b = h.over_skull(part_deg, s > 0 ? 0 : 180, grow);
    if (l.b.size() > 1) l.b.pop_back();
    for (auto& p : outer) l.b.push_back(h.q(s * p[0], p[1]));
    l.a.push_back(h.q(part_dx, 200));
    for (auto& p : inner) l.a.push_back(h.q(s * p[0], p[1]));
    return l;
}

// A fringe of tapering locks along the forehead, roots under the crown, tips at
// about tip_dy, leaning by `sweep`.
void fringe(Painter& h, int count, double left, double right, double tip_dy, double sweep,
            double depth = 80) {
    for (int i = 0; i < count; ++i) {
        double x0 = left + (right - left) * i / count, x1 = left + (right - left) * (i + 1) / count;
        double w = x1 - x0, xm = (x0 + x1) / 2 + sweep;
        double round = std::fabs((x0 + x1) / 2) / 176;  // the ends sit higher, round the skull
        double tip = tip_dy + 26 * round * round + ((i % 2) ? 10 : 0);
        Lock l{
            {h.q(x0 - 8, tip + depth + 60), h.q(x0 + w * 0.04 + sweep * 0.2, tip + depth * 0.62),
             h.q(xm - w * 0.2, tip + depth * 0.2), h.q(xm, tip)},
            {h.q(x1 + 8, tip + depth + 60), h.q(x1 - w * 0.04 + sweep * 0.35, tip + depth * 0.62),
             h.q(xm + w * 0.16, tip + depth * 0.22), h.q(xm, tip)}};
        h.lock(l, {0.5}, i > 0 ? 0.4 : -1);
    }
}

void styles(Painter& h, int style) {
    cairo_t* cr = h.cr;
    auto Q = [&](double dx, double dy) { return h.q(dx, dy); };
    switch (style) {
        case 1: {  // long and straight, parted in the middle
            h.mass({Q(-214, -560), Q(-218, -300), Q(-214, 0), Q(-160, 250), Q(0, 312), Q(160, 250),
                    Q(214, 0), Q(218, -300), Q(214, -560), Q(0, -580)});
            for (int s : {-1, 1})
                h.lock(parted_half(h, s, s * 4,
                                   {{60, 188},
                                    {112, 150},
                                    {142, 92},
                                    {158, 30},
                                    {168, -40},
                                    {166, -100},
                                    {152, -162},
                                    {132, -232},
                                    {122, -300},
                                    {126, -420},
                                    {150, -540},
                                    {192, -592}},
                                   {{208, 20},
                                    {212, -60},
                                    {216, -180},
                                    {220, -300},
                                    {224, -420},
                                    {222, -530},
                                    {192, -592}},
                                   24),
                       {0.12, 0.36, 0.6, 0.84});
            h.flush();
            h.shine_ring(24);
            break;
        }
        case 2: {  // long waves from a deep side part
            h.mass({Q(-222, -560), Q(-234, -430), Q(-220, -300), Q(-234, -160), Q(-220, 0),
                    Q(-165, 245), Q(0, 312), Q(165, 245), Q(220, 0), Q(234, -160), Q(220, -300),
                    Q(234, -430), Q(222, -560), Q(0, -590)});
            h.lock(parted_half(h, -1, -72,
                               {{100, 190},
                                {130, 140},
                                {150, 80},
                                {162, 20},
                                {168, -40},
                                {165, -100},
                                {152, -162},
                                {136, -235},
                                {142, -330},
                                {152, -420},
                                {150, -510},
                                {184, -592}},
                               {{206, 20},
                                {212, -60},
                                {224, -150},
                                {212, -240},
                                {224, -330},
                                {230, -420},
                                {216, -510},
                                {184, -592}},
                               24),
                   {0.3, 0.7});
            Lock swoop = parted_half(h, 1, -72,
                                     {{-50, 202},
                                      {0, 176},
                                      {60, 146},
                                      {110, 120},
                                      {146, 92},
                                      {160, 48},
                                      {167, -10},
                                      {168, -60},
                                      {160, -120},
                                      {148, -172},
                                      {136, -240},
                                      {144, -330},
                                      {152, -420},
                                      {150, -510},
                                      {186, -592}},
                                     {{206, 20},
                                      {214, -60},
                                      {226, -150},
                                      {214, -240},
                                      {226, -330},
                                      {232, -420},
                                      {218, -510},
                                      {186, -592}},
                                     24);
            h.lock(swoop, {0.18, 0.45, 0.72});
            h.flush();
            h.part_line(-72, 24);
            // a loose wave lying over the swoop at her temple
            h.lock({{Q(30, 262), Q(118, 214), Q(172, 118), Q(178, 20), Q(198, -84)},
                    {Q(86, 278), Q(172, 234), Q(210, 124), Q(208, 10), Q(198, -84)}},
                   {0.5});
            h.flush();
            h.shine_ring(24, 40, 130);
            break;
        }
        case 3: {  // chin-length bob with blunt bangs
            h.mass({Q(-206, -250), Q(-214, -100), Q(-208, 40), Q(-150, 262), Q(0, 312), Q(150, 262),
                    Q(208, 40), Q(214, -100), Q(206, -250), Q(0, -262)});
            for (int s : {-1, 1})
                h.lock(
                    parted_half(
                        h, s, 0,
                        {{150, 105},
                         {160, 40},
                         {168, -40},
                         {164, -110},
                         {152, -170},
                         {140, -222},
                         {170, -254}},
                        {{208, 20}, {216, -60}, {220, -140}, {216, -210}, {198, -248}, {170, -254}},
                        28),
                    {0.35, 0.7});
            h.lock({{Q(-172, 140), Q(-162, 200), Q(-120, 262), Q(-40, 298), Q(40, 298), Q(120, 262),
                     Q(162, 200), Q(172, 140), Q(150, 110)},
                    {Q(-172, 140), Q(-150, 110), Q(-100, 122), Q(-40, 128), Q(40, 128), Q(100, 122),
                     Q(150, 110)}},
                   {});
            h.flush();
            if (h.back_pass) break;
            for (int i = -4; i <= 4; ++i) {  // the bangs' strands, combed straight down
                Pt a = Q(i * 30.0, 272 - std::fabs(i) * 10), b = Q(i * 34.0, 134);
                cairo_move_to(cr, a.x, a.y);
                cairo_curve_to(cr, a.x, (a.y + b.y) / 2, b.x, (a.y + b.y) / 2 + 10 * h.k, b.x, b.y);
            }
            set(cr, darker(h.c, 0.35), 0.5);
            cairo_set_line_width(cr, h.lw * 0.7);
            cairo_stroke(cr);
            h.shine_ring(28, 40, 140);
            break;
        }
        case 4: {  // high ponytail swinging to her left (inside the bust's hair picture, 332 to her
                   // left)
            Lock tail{{Q(90, 290), Q(180, 292), Q(236, 228), Q(248, 120), Q(240, -20), Q(224, -160),
                       Q(214, -290), Q(224, -400), Q(270, -490)},
                      {Q(70, 318), Q(180, 320), Q(276, 296), Q(310, 200), Q(316, 60), Q(310, -90),
                       Q(298, -230), Q(288, -350), Q(296, -440), Q(270, -490)}};
            h.tail(tail, {0.25, 0.5, 0.75});
            h.mass({Q(-190, -160), Q(-196, 10), Q(-140, 240), Q(0, 312), Q(150, 230), Q(194, 10),
                    Q(190, -160), Q(0, -190)});
            h.flush();
            // sleek cap pulled back to the tie; the ears stay free
            Lock cap{{Q(-188, 12), Q(-178, 70), Q(-150, 128), Q(-100, 172), Q(-40, 192), Q(40, 192),
                      Q(100, 172), Q(150, 128), Q(178, 70), Q(188, 12)},
                     h.over_skull(184, -4, 16)};
            cap.b.back() = Q(188, 12);
            h.lock(cap, {});
            for (int s : {-1, 1})  // face-framing tendrils in front of the ears
                h.lock(side_lock(
                           h, s,
                           {{150, 126}, {156, 70}, {166, 10}, {160, -50}, {170, -110}, {192, -170}},
                           {{174, 122}, {186, 66}, {190, 6}, {182, -56}, {188, -116}, {192, -170}}),
                       {0.5});
            h.flush();
            if (h.back_pass) break;
            for (double x :
                 {-150.0, -100.0, -50.0, 0.0, 50.0, 110.0, 150.0}) {  // combed back to the tie
                Pt a = Q(x, 176 - std::fabs(x) * 0.3), t = Q(62, 304);
                cairo_move_to(cr, a.x, a.y);
                cairo_curve_to(cr, a.x + (t.x - a.x) * 0.15, a.y + 70 * h.k, t.x - 40 * h.k,
                               t.y - 12 * h.k, t.x, t.y);
            }
            set(cr, darker(h.c, 0.35), 0.5);
            cairo_set_line_width(cr, h.lw * 0.7);
            cairo_stroke(cr);
            h.shine_ring(16, 50, 140);
            ellipse(cr, Q(66, 300).x, Q(66, 300).y, 32 * h.k, 20 * h.k);
            outline_fill(cr, kHotPink, h.lw * 0.7, darker(kHotPink, 0.5));
            break;
        }
        case 5: {  // two buns on top, a wispy fringe
            h.mass({Q(-190, -40), Q(-196, 30), Q(-150, 240), Q(0, 312), Q(150, 240), Q(196, 30),
                    Q(190, -40), Q(0, -100)});
            h.flush();
            for (int s : {-1, 1})
                h.lock(parted_half(h, s, 0, {{120, 150}, {160, 80}, {184, 20}}, {{202, 20}}, 18),
                       {});
            fringe(h, 7, -154, 154, 112, 6);
            for (int s : {-1, 1})
                h.lock(
                    side_lock(h, s, {{150, 110}, {160, 40}, {168, -40}, {162, -120}, {178, -198}},
                              {{182, 110}, {196, 30}, {198, -50}, {188, -130}, {178, -198}}),
                    {0.5});
            h.flush();
            h.shine_ring(18, 55, 125);
            for (int s : {-1, 1}) h.bun(Q(s * 124.0, 256), 62 * h.k);
            break;
        }
        case 6: {  // a cloud of curls down to the shoulders
            // (the rim's curls stay inside the makeup table's hair picture, 308 either side)
            std::vector<Pt> cloud{Q(-226, -360), Q(-246, -200), Q(-254, -20), Q(-236, 140),
                                  Q(-170, 236),  Q(0, 276),     Q(170, 236),  Q(236, 140),
                                  Q(254, -20),   Q(246, -200),  Q(226, -360), Q(0, -380)};
            h.mass(cloud);
            for (const Pt& p : sample(std::vector<Pt>(cloud.begin(), cloud.end() - 1), 22))
                h.curl(p, 44 * h.k, true);
            h.flush();
            Lock cap{{Q(-200, 20), Q(-180, 110), Q(-120, 158), Q(0, 172), Q(120, 158), Q(180, 110),
                      Q(200, 20)},
                     h.over_skull(185, -5, 14)};
            cap.b.back() = Q(200, 20);
            h.lock(cap, {});
            for (double d = -10; d <= 190; d += 20)
                h.curl(h.skull(d, 24 - 42 * std::sin(d * M_PI / 180)), 44 * h.k);
            for (int s : {-1, 1})
                for (int i = 0; i < 5; ++i)
                    h.curl(Q(s * (206.0 + (i % 2) * 12), 74 - i * 70.0), (38 - i * 2) * h.k);
            for (int i = 0; i < 7; ++i) {
                double x = -150 + i * 50.0;
                h.curl(Q(x, 146 + std::fabs(x) * 0.2 + ((i % 2) ? 10 : 0)), 34 * h.k);
            }
            h.flush();
            break;
        }
        case 7: {  // two braids from a middle parting
            h.mass({Q(-196, -200), Q(-202, 0), Q(-150, 240), Q(0, 312), Q(150, 240), Q(202, 0),
                    Q(196, -200), Q(0, -230)});
            h.flush();
            for (int s : {-1, 1}) {
                // the plaits, from under the ear down behind the shoulder
                for (int i = 9; i >= 0 && h.back_pass; --i) {
                    Pt p = Q(s * (170.0 - i * 1.5), -124 - i * 42.0);
                    cairo_save(cr);
                    cairo_translate(cr, p.x, p.y);
                    cairo_rotate(cr, ((i % 2) ? 0.5 : -0.5) * s);
                    ellipse(cr, 0, 0, 32 * h.k * (1 - i * 0.02), 25 * h.k);
                    cairo_restore(cr);
                    set(cr, h.line());
                    cairo_set_line_width(cr, h.lw * 1.5);
                    cairo_stroke_preserve(cr);
                    set(cr, (i % 2) ? h.c : lighter(h.c, 0.12));
                    cairo_fill(cr);
                    Pt a = p + Pt{-15 * h.k, ((i % 2) ? -6.0 : 6.0) * s * h.k};
                    Pt b = p + Pt{15 * h.k, ((i % 2) ? 6.0 : -6.0) * s * h.k};
                    cairo_move_to(cr, a.x, a.y);
                    cairo_line_to(cr, b.x, b.y);
                    set(cr, lighter(h.c, 0.45), 0.7);
                    cairo_set_line_width(cr, h.lw * 0.9);
                    cairo_stroke(cr);
                }
                h.lock(parted_half(h, s, s * 4,
                                   {{60, 188},
                                    {112, 150},
                                    {142, 92},
                                    {158, 30},
                                    {166, -40},
                                    {160, -96},
                                    {170, -124}},
                                   {{200, 20}, {198, -50}, {186, -104}, {170, -124}}, 20),
                       {0.25, 0.55, 0.85});
            }
            h.flush();
            if (h.back_pass) break;
            for (int s : {-1, 1}) {
                ellipse(cr, Q(s * 170, -122).x, Q(s * 170, -122).y, 18 * h.k, 12 * h.k);
                outline_fill(cr, hex(0xffd34d), h.lw * 0.6, hex(0xa86a12));
            }
            h.shine_ring(20);
            break;
        }
        case 8: {  // pixie with a side-swept fringe
            h.mass({Q(-194, -110), Q(-200, 30), Q(-150, 250), Q(0, 312), Q(150, 250), Q(200, 30),
                    Q(194, -110), Q(0, -140)});
            h.flush();
            Lock cap{{Q(-196, 20), Q(-184, 90), Q(-150, 150), Q(-80, 190), Q(0, 200), Q(80, 190),
                      Q(150, 150), Q(184, 90), Q(196, 20)},
                     h.over_skull(182, -2, 30)};
            cap.b.back() = Q(196, 20);
            h.lock(cap, {});
            // a fringe swept from a parting over her right eye across to her left temple
            const double tips[4][2] = {{-60, 124}, {20, 118}, {100, 112}, {172, 96}};
            for (int i = 0; i < 4; ++i) {
                Pt t = Q(tips[i][0], tips[i][1]);
                double x = -130 + i * 34.0;
                h.lock({{Q(x - 20, 286), Q(x + 30, 236),
                         Q((x + tips[i][0]) / 2 + 30, (236 + tips[i][1]) / 2 - 6), t},
                        {Q(x + 40, 300), Q(x + 100, 260),
                         Q((x + tips[i][0]) / 2 + 90, (260 + tips[i][1]) / 2 + 6), t}},
                       {0.5}, i > 0 ? 0.3 : -1);
            }
            for (int s : {-1, 1})  // sideburns in front of the ears
                h.lock(side_lock(h, s, {{156, 104}, {160, 50}, {166, 0}, {172, -60}},
                                 {{192, 98}, {198, 40}, {192, -12}, {172, -60}}),
                       {0.5});
            h.flush();
            h.shine_ring(30, 50, 150);
            break;
        }
        case 9: {  // twin tails tied high with bows
            for (int s : {-1, 1})
                h.tail(side_lock(h, s,
                                 {{180, 200},
                                  {228, 176},
                                  {250, 90},
                                  {244, -40},
                                  {226, -170},
                                  {218, -290},
                                  {232, -400},
                                  {262, -470}},
                                 {{192, 240},
                                  {258, 252},
                                  {294, 170},
                                  {302, 40},
                                  {294, -100},
                                  {282, -230},
                                  {280, -340},
                                  {290, -430},
                                  {262, -470}}),
                       {0.3, 0.65});
            h.flush();
            h.mass({Q(-194, -160), Q(-200, 20), Q(-150, 250), Q(0, 312), Q(150, 250), Q(200, 20),
                    Q(194, -160), Q(0, -190)});
            h.flush();
            for (int s : {-1, 1})
                h.lock(parted_half(h, s, 0, {{120, 150}, {160, 80}, {190, 20}}, {{204, 20}}, 20),
                       {});
            fringe(h, 6, -156, 156, 112, -6);
            for (int s : {-1, 1})
                h.lock(
                    side_lock(h, s, {{152, 110}, {162, 40}, {168, -40}, {162, -110}, {178, -182}},
                              {{182, 110}, {196, 30}, {198, -50}, {190, -120}, {178, -182}}),
                    {0.5});
            h.flush();
            for (int s : {-1, 1}) h.bow(Q(s * 188.0, 214), 1.5, kHotPink, s * 0.35);
            h.shine_ring(20, 50, 130);
            break;
        }
        default: {  // 10: long, swept to her right side, a flower over her left ear
            h.mass({Q(-232, -560), Q(-244, -420), Q(-228, -280), Q(-240, -140), Q(-214, 20),
                    Q(-160, 240), Q(0, 312), Q(150, 240), Q(198, 20), Q(190, -200), Q(176, -330),
                    Q(0, -360)});
            h.lock(parted_half(h, 1, 70, {{120, 176}, {154, 118}, {178, 60}, {194, 10}},
                               {{202, 16}}, 20),
                   {0.5});
            h.lock(side_lock(h, 1, {{160, 60}, {166, -10}, {170, -80}, {164, -150}, {180, -232}},
                             {{186, 60}, {192, -10}, {194, -80}, {188, -150}, {180, -232}}),
                   {0.5});
            h.lock(parted_half(h, -1, 70,
                               {{40, 190},
                                {-10, 168},
                                {60, 150},
                                {112, 124},
                                {148, 84},
                                {162, 24},
                                {168, -40},
                                {166, -100},
                                {152, -160},
                                {140, -236},
                                {150, -330},
                                {160, -420},
                                {156, -510},
                                {192, -594}},
                               {{216, 20},
                                {222, -70},
                                {236, -160},
                                {224, -250},
                                {238, -340},
                                {244, -430},
                                {228, -515},
                                {192, -594}},
                               24),
                   {0.18, 0.45, 0.72});
            h.flush();
            h.part_line(70, 24);
            h.shine_ring(24, 40, 140);
            h.flower(Q(150, 150), 1.3);
            break;
        }
    }
}

}  // namespace

void hair(cairo_t* cr, const Face& f, int style, double lw, Behind behind) {
    if (style <= 0) {
        spa_hair(cr, f, lw);
        return;
    }
    Rgb c = hair_colour(style);
    const double k = f.half_w / 176.0;
    cairo_push_group(cr);
    // what lies behind the head, hidden by the head and ears
    cairo_push_group(cr);
    cairo_new_path(cr);
    Painter back{cr, f, c, lw, k, true};
    styles(back, style);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    fill_head(cr, f);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_new_path(cr);
    Painter front{cr, f, c, lw, k, false};
    styles(front, style);
    clear_face(cr, f, behind == Behind::none);
    // what of her lies in front of the hair
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    if (behind == Behind::bust) {
        fill_bust_front(cr);
    } else if (behind == Behind::figure) {
        figure_to_bust(cr);
        fill_figure_front(cr);
    }
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace artgen::girl
