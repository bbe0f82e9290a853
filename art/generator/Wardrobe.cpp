// Hair, jewellery, dresses, shoes and the full-length body, in design space (y up).

#include <array>
#include <cmath>

#include "Girl.h"

namespace artgen::girl {

// Draws wearable items for the figure with cairo, in a space where y grows upwards, so hanging
// parts have falling y values. An integer style picks shape and colours, and styles without a case
// of their own fall to a default. For dresses, dress_cut turns the style into measurements,
// skirt_side turns those into an outline, and skirt_half reads widths back from that outline.
// Shapes are mostly built as a path, stroked wide in a dark colour and then filled. The cairo
// context is the shared state: its current path, line width and source carry from one call to the
// next, so the order of steps matters.
void earring_single(cairo_t* cr, double x, double y, int style, double s) {
    const Rgb gold = hex(0xffc93c), silver = hex(0xdfe6ee);
    double lw = 2.2 * s;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    // The stud is drawn at the origin before the switch, so the part picked by style is painted
    // over it.
    ellipse(cr, 0, 0, 6, 6);
    // Dividing lw by s undoes the factor in its definition: the width passed is 2.2 * 0.6 = 1.32
    // for any non-zero s. The scaled transform then makes it grow with the earring.
    outline_fill(cr, style % 2 ? gold : silver, lw / s * 0.6);
    switch (style) {
        case 1:
            // Centred 26 below the stud with radius 24, the hoop runs from y -2 down to -50, so
            // its top meets the stud.
            cairo_arc(cr, 0, -26, 24, 0, 2 * M_PI);
            set(cr, kOutline);
            cairo_set_line_width(cr, 9);
            // Preserving the path lets the same circle be stroked twice. The 5.5 wide gold over
            // the 9 wide outline leaves 1.75 of outline on both edges.
            cairo_stroke_preserve(cr);
            set(cr, gold);
            cairo_set_line_width(cr, 5.5);
            cairo_stroke(cr);
            break;
        case 2:
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, -22);
            set(cr, kOutline);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            ellipse(cr, 0, -36, 14, 14);
            outline_fill(cr, hex(0xfff8f0), 1.4);
            shine(cr, -4, -32, 4, 3, 0.9);
            break;
        case 3:
            cairo_save(cr);
            // The flip turns the heart over, and y 30 lands at -30, below the stud. Cairo
            // transforms path points as they are added, so the restore before the fill does not
            // undo it.
            cairo_scale(cr, 1, -1);
            heart_path(cr, 0, 30, 40);
            cairo_restore(cr);
            outline_fill(cr, hex(0xff4f9a), 1.4);
            break;
        case 4:
            for (int k = 0; k < 3; ++k) {
                // k = 0, 1, 2 gives centres (-10, -20), (0, -34) and (10, -48), a slanting row
                // rather than a vertical one.
                star_path(cr, (k - 1) * 10.0, -20 - k * 14.0, 12, 5, 5);
                outline_fill(cr, k % 2 ? silver : gold, 1.2);
            }
            break;
        case 5:
            cairo_move_to(cr, 0, -8);
            cairo_curve_to(cr, 18, -30, 12, -52, 0, -56);
            cairo_curve_to(cr, -12, -52, -18, -30, 0, -8);
            outline_fill(cr, hex(0x6fc7ff), 1.4);
            shine(cr, -4, -38, 4, 7, 0.8);
            break;
        case 6:
            // Five petals 72 degrees apart on a circle of radius 10 go into one path. Neighbouring
            // centres are about 11.8 apart and the radius is 9, so the petals overlap.
            for (int k = 0; k < 5; ++k) {
                double a = k * 2 * M_PI / 5;
                ellipse(cr, std::cos(a) * 10, -6 + std::sin(a) * 10, 9, 9);
            }
            outline_fill(cr, hex(0xffb3d1), 1.2);
            // The centre goes on last, to cover the place where the petals meet.
            ellipse(cr, 0, -6, 6, 6);
            outline_fill(cr, gold, 1);
            break;
        case 7:
            cairo_rectangle(cr, -4, -14, 8, 8);
            outline_fill(cr, gold, 1);
            // Seven threads fan out from x -7.5..7.5 at the bead to -12..12 at the tips. They are
            // collected in one path and stroked once.
            for (int k = -3; k <= 3; ++k) {
                cairo_move_to(cr, k * 2.5, -14);
                cairo_line_to(cr, k * 4.0, -70);
            }
            set(cr, hex(0xc2185b));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 8:
            // The crescent's outer edge runs from 54 to 306 degrees through the left side. The
            // inner arc, 8 to the right and smaller, runs back the other way, so closing the path
            // encloses just the sliver between them.
            cairo_arc(cr, 0, -30, 20, M_PI * 0.3, M_PI * 1.7);
            cairo_arc_negative(cr, 8, -30, 16, M_PI * 1.6, M_PI * 0.4);
            cairo_close_path(cr);
            outline_fill(cr, gold, 1.2);
            star_path(cr, 14, -46, 7, 3, 5);
            outline_fill(cr, silver, 1);
            break;
        case 9:
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, 0, -6);
                // The middle wire ends at y -52 and the outer two at -40. The gems below are
                // centred 4 lower and reach 9 up, so they cover the wire ends and must be drawn
                // afterwards.
                cairo_line_to(cr, (k - 1) * 16.0, -40 - (k == 1 ? 12 : 0));
            }
            set(cr, gold);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            for (int k = 0; k < 3; ++k) {
                ellipse(cr, (k - 1) * 16.0, -44 - (k == 1 ? 12 : 0), 7, 9);
                outline_fill(cr, k == 1 ? hex(0x9b3fb5) : hex(0x6fc7ff), 1);
            }
            break;
        // Takes style 10 as well as any value outside 1 to 9.
        default:
            cairo_move_to(cr, 0, -4);
            cairo_curve_to(cr, -4, -20, -12, -28, -12, -36);
            cairo_move_to(cr, 0, -4);
            cairo_curve_to(cr, 6, -20, 12, -28, 12, -40);
            set(cr, hex(0x2e8b57));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            ellipse(cr, -12, -44, 11, 11);
            ellipse(cr, 12, -48, 11, 11);
            outline_fill(cr, hex(0xe0284f), 1.2);
            shine(cr, -15, -40, 3, 3, 0.9);
            shine(cr, 9, -44, 3, 3, 0.9);
            break;
    }
    cairo_restore(cr);
}

// Places the pair 4 units inside the face's half width and 72 below the eye line. Both sides get
// the same drawing, not a mirrored one, so a lopsided style such as 4 or 8 leans the same way on
// both ears.
void earrings(cairo_t* cr, const Face& f, int style, double scale) {
    for (int side : {-1, 1})
        earring_single(cr, f.cx + side * (f.half_w - 4), f.eye_y - 72, style, scale);
}

// Works directly in the caller's coordinates, without a transform of its own. hw and drop are
// therefore real distances, and s multiplies only pendant sizes and line widths. The chain is
// drawn before its pendant so that the pendant lies on top.
void necklace(cairo_t* cr, double cx, double neck_y, double hw, double drop, int style, double s) {
    const Rgb gold = hex(0xffc93c), silver = hex(0xdfe6ee);
    // One cubic curve between the two ends at neck_y. Its control points lie 1.1 * d down, but a
    // cubic reaches just three quarters of that, so the lowest point is 0.825 * d: with d = 100
    // the chain sags 82.5.
    auto chain = [&](double d, Rgb col, double width) {
        cairo_move_to(cr, cx - hw, neck_y);
        cairo_curve_to(cr, cx - hw * 0.8, neck_y - d * 1.1, cx + hw * 0.8, neck_y - d * 1.1,
                       cx + hw, neck_y);
        set(cr, kOutline);
        // The extra 2.2 * s shows as 1.1 * s of outline on both edges once the coloured stroke is
        // laid over it.
        cairo_set_line_width(cr, width + 2.2 * s);
        cairo_stroke_preserve(cr);
        set(cr, col);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    // Puts n + 1 beads, both ends included, on the curve that chain draws. n must not be zero,
    // since it divides k. The beads are even in t, not in distance along the curve.
    auto beads = [&](double d, int n, double r, bool rainbow) {
        for (int k = 0; k <= n; ++k) {
            double t = static_cast<double>(k) / n;
            double u = 1 - t;
            // The cubic Bezier formula with the same control points as chain. If the 0.8 or 1.1
            // changes in one lambda it must change in the other, or beads and chains will hang
            // differently.
            double x = u * u * u * (cx - hw) + 3 * u * u * t * (cx - hw * 0.8) +
                       3 * u * t * t * (cx + hw * 0.8) + t * t * t * (cx + hw);
            double y = u * u * u * neck_y + 3 * u * u * t * (neck_y - d * 1.1) +
                       3 * u * t * t * (neck_y - d * 1.1) + t * t * t * neck_y;
            ellipse(cr, x, y, r, r);
            set(cr, kOutline);
            cairo_set_line_width(cr, 1.6 * s);
            cairo_stroke_preserve(cr);
            set(cr, rainbow ? item_colour(k % 10 + 1) : hex(0xfff8f0));
            cairo_fill(cr);
            if (!rainbow) shine(cr, x - r * 0.3, y + r * 0.3, r * 0.35, r * 0.3, 0.9);
        }
    };
    // Pendants hang from this level. It lies below the chain's lowest point, which is at 0.825 of
    // drop.
    double py = neck_y - drop;
    switch (style) {
        case 1:
            chain(drop, gold, 3 * s);
            cairo_save(cr);
            cairo_translate(cr, cx, py - 6 * s);
            // Flipping after the translate turns the heart about its own centre. Without the
            // translate the flip would mirror it about y = 0 and throw it far from the neck.
            cairo_scale(cr, 1, -1);
            heart_path(cr, 0, 0, 30 * s);
            cairo_restore(cr);
            outline_fill(cr, hex(0xff4f9a), 1.3 * s);
            break;
        case 2:
            beads(drop, 16, 5.5 * s, false);
            break;
        case 3:
            // A quarter of the drop keeps this band high on the neck, a choker rather than a
            // hanging chain.
            chain(drop * 0.25, hex(0x2d2230), 8 * s);
            ellipse(cr, cx, neck_y - drop * 0.3 - 8 * s, 12 * s, 15 * s);
            outline_fill(cr, hex(0xffe0d0), 1.3 * s);
            break;
        case 4:
            beads(drop, 14, 6 * s, true);
            break;
        case 5:
            chain(drop, silver, 2.5 * s);
            cairo_move_to(cr, cx, py + 4 * s);
            cairo_line_to(cr, cx + 12 * s, py - 8 * s);
            cairo_line_to(cr, cx, py - 26 * s);
            cairo_line_to(cr, cx - 12 * s, py - 8 * s);
            cairo_close_path(cr);
            outline_fill(cr, hex(0x3d8bff), 1.3 * s);
            shine(cr, cx - 3 * s, py - 6 * s, 3 * s, 4 * s, 0.9);
            break;
        case 6:
            chain(drop, hex(0x6fcf97), 2.5 * s);
            for (int k = -2; k <= 2; ++k) {
                // The flowers follow a parabola, not the chain's own curve. For k = 0, 1, 2 they
                // sit 0.85, 0.748 and 0.442 of drop below neck_y.
                double x = cx + k * hw * 0.32, y = neck_y - drop * (1 - 0.12 * k * k) * 0.85;
                for (int q = 0; q < 5; ++q)
                    ellipse(cr, x + std::cos(q * 1.2566) * 6 * s, y + std::sin(q * 1.2566) * 6 * s,
                            5 * s, 5 * s);
                // k runs from -2 to 2, which picks item colours 4 to 8.
                outline_fill(cr, item_colour(k + 6), 0.8 * s);
            }
            break;
        case 7:
            chain(drop, gold, 2.5 * s);
            star_path(cr, cx, py - 12 * s, 16 * s, 7 * s, 5, M_PI);
            outline_fill(cr, gold, 1.3 * s);
            break;
        case 8:
            chain(drop * 0.7, gold, 2.5 * s);
            chain(drop * 1.1, hex(0xff8fc4), 2.5 * s);
            break;
        case 9:
            chain(drop, gold, 2.5 * s);
            ellipse(cr, cx, py - 14 * s, 14 * s, 17 * s);
            outline_fill(cr, gold, 1.3 * s);
            // The smaller oval goes over the larger one and leaves a gold rim 6 * s wide at the
            // sides and 7 * s at top and bottom.
            ellipse(cr, cx, py - 14 * s, 8 * s, 10 * s);
            outline_fill(cr, hex(0xffe8a0), 0.8 * s);
            break;
        default:
            chain(drop * 0.25, hex(0xff4f9a), 7 * s);
            // Two triangles share their inner corner on the centre line and form the bow. Both are
            // in one path, so one call outlines and fills them.
            for (int side : {-1, 1}) {
                cairo_move_to(cr, cx, neck_y - drop * 0.3);
                cairo_line_to(cr, cx + side * 18 * s, neck_y - drop * 0.3 + 10 * s);
                cairo_line_to(cr, cx + side * 18 * s, neck_y - drop * 0.3 - 10 * s);
                cairo_close_path(cr);
            }
            outline_fill(cr, hex(0xff4f9a), 1.2 * s);
            break;
    }
}

namespace {

// The measurements that set one dress apart from another. dress_cut fills it by position, so the
// order of the fields must match the rows there.
struct DressCut {
    double hem_y, hem_w;  // the hem's height and half its width
    // Handed to pattern_fill for both skirt and bodice. The value 8 also makes dress add scattered
    // glints.
    int pattern;
    // Sets the neckline points and the height of the bodice sides. Straps and sleeves also bring
    // extra parts, drawn after the bodice.
    enum Neck { straps, sweetheart, straight, sleeves } neck;
    // The tiers value has no outline of its own: it takes the A-line shape, and dress adds the
    // ruffles.
    enum Skirt { aline, full, tiers, mermaid } skirt;
    // Number of equal curves along the hem. The folds are counted from it too, one fewer than the
    // scallops, so they end where two scallops meet.
    int scallops;
};

// Because y grows upwards, a larger hem_y means a shorter dress: style 7 at 385 is the shortest
// and style 4 at 185 the longest. Styles outside 1 to 9 get the default row.
DressCut dress_cut(int style) {
    switch (style) {
        case 1:
            return {330, 96, 0, DressCut::straps, DressCut::aline, 6};
        case 2:
            return {190, 150, 8, DressCut::sweetheart, DressCut::full, 9};
        case 3:
            return {300, 110, 1, DressCut::straps, DressCut::tiers, 8};
        case 4:
            return {185, 122, 9, DressCut::straight, DressCut::mermaid, 8};
        case 5:
            return {270, 140, 4, DressCut::sleeves, DressCut::full, 8};
        case 6:
            return {320, 102, 5, DressCut::straps, DressCut::aline, 6};
        case 7:
            return {385, 112, 2, DressCut::straps, DressCut::aline, 10};
        case 8:
            return {200, 126, 8, DressCut::sweetheart, DressCut::aline, 8};
        case 9:
            return {300, 104, 3, DressCut::sleeves, DressCut::aline, 7};
        default:
            return {210, 118, 4, DressCut::straps, DressCut::aline, 8};
    }
}

// The skirt's outline on one side, waist to hem (x from the centre line).
std::vector<Pt> skirt_side(const DressCut& d) {
    // The skirt starts 2.2 outside the waist. The points returned below must keep falling in y
    // from waist to hem, because skirt_half searches and divides on that order.
    const double wy = Figure::waist_y, ww = Figure::waist_hw + 2.2;
    const double h = d.hem_y, w = d.hem_w;
    switch (d.skirt) {
        case DressCut::mermaid:  // close over the hips and thighs, flaring below the knee
            return {{ww, wy},  {52, 612}, {59, 566},         {57, 500}, {49, 420},
                    {44, 350}, {54, 290}, {w * 0.8, h + 40}, {w, h}};
        case DressCut::full:  // gathered at the waist, standing out
            return {{ww, wy},           {ww + 26, 636}, {ww + 52, 590}, {w * 0.74, (wy + h) * 0.5},
                    {w * 0.93, h + 90}, {w, h}};
        default:  // A-line, clear of the hips
            // The fourth point lies 35% of the way up from hem to waist at 80% of the hem's half
            // width. With hem_w 96 that is 76.8.
            return {
                {ww, wy}, {ww + 16, 620}, {ww + 28, 566}, {w * 0.8, h + (wy - h) * 0.35}, {w, h}};
    }
}

// Half the skirt's width at height y (for the folds and tiers).
double skirt_half(const DressCut& d, double y) {
    std::vector<Pt> s = skirt_side(d);
    // Finds the first segment whose lower end is at or below y and interpolates along it. For
    // style 4 at y = 460 that is (57, 500) to (49, 420), so t = 0.5 and the result is 53. The
    // outline itself is drawn as a spline, so this is a close estimate. A y above the waist
    // extends the first segment; one below the hem gives hem_w.
    for (std::size_t i = 1; i < s.size(); ++i)
        if (y >= s[i].y) {
            double t = (y - s[i].y) / (s[i - 1].y - s[i].y);
            return s[i].x + (s[i - 1].x - s[i].x) * t;
        }
    return d.hem_w;
}

// Lays a left-to-right gradient, faint white to faint black, over the current path. The path must
// still be in place when this is called and is gone afterwards, since cairo_fill clears it. Points
// outside x0..x1 take the end colours.
void shade_across(cairo_t* cr, double x0, double x1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.04);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0, 0, 0, 0.06);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.2);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference once the pattern is set as source, so this releases just
    // the local one.
    cairo_pattern_destroy(p);
}

}  // namespace

// Paints skirt, bodice, straps, waistband and bow from back to front, then the sleeves. worn
// decides whether the arms are cut out of the dress; without it the dress stays whole, as for a
// picture of the garment alone.
void dress(cairo_t* cr, int style, double lw, bool worn) {
    const double cx = Figure::cx;
    const Rgb c = item_colour(style), c2 = item_colour2(style),
              line = darker(item_colour(style), 0.5);
    const DressCut d = dress_cut(style);
    // Everything up to the matching pop is drawn on a separate transparent layer. The arm cut-out
    // below relies on this, as it may erase only the dress and not what is already on the canvas.
    cairo_push_group(cr);
    cairo_new_path(cr);

    // skirt: down both sides, the hem in scallops that dip towards the middle
    std::vector<Pt> side = skirt_side(d);
    // x is measured from the hem's centre, not from the picture's edge. For style 1 the middle
    // hangs 96 * 0.07 = 6.72 lower, at 323.28, and the ends at x = 96 or -96 stay at 330.
    auto hem_at = [&](double x) {
        return d.hem_y - d.hem_w * 0.07 * (1 - (x * x) / (d.hem_w * d.hem_w));
    };
    // the skirt hangs from the waist and sways over the standing hip
    const double hem_x = cx + hip_sway(d.hem_y);
    auto at = [&](double dx, double y) { return Pt{cx + hip_sway(y) + dx, y}; };
    // Goes round the skirt once: across the waist to the left, down the left side, along the hem
    // to the right and up the right side. Each part has to start where the one before it ended.
    auto skirt_path = [&]() {
        std::vector<Pt> left;
        for (auto it = side.begin(); it != side.end(); ++it) left.push_back(at(-it->x, it->y));
        cairo_new_path(cr);
        Pt start = at(side[0].x, side[0].y);
        cairo_move_to(cr, start.x, start.y);
        cairo_line_to(cr, left[0].x, left[0].y);
        spline(cr, left, false, true);
        // Each scallop is a cubic whose control points sit 15% in from its ends and dip lower.
        // Style 1 has six, each 32 wide, with a dip of 9 + 3.84 = 12.84, of which about three
        // quarters shows.
        for (int k = 0; k < d.scallops; ++k) {
            double x0 = -d.hem_w + 2 * d.hem_w * k / d.scallops,
                   x1 = -d.hem_w + 2 * d.hem_w * (k + 1) / d.scallops;
            double dip = 9 + d.hem_w * 0.04;
            cairo_curve_to(cr, hem_x + x0 + (x1 - x0) * 0.15, hem_at(x0) - dip,
                           hem_x + x1 - (x1 - x0) * 0.15, hem_at(x1) - dip, hem_x + x1, hem_at(x1));
        }
        std::vector<Pt> right;
        // Reversed, because the path is now at the right end of the hem and has to climb to the
        // waist.
        for (auto it = side.rbegin(); it != side.rend(); ++it) right.push_back(at(it->x, it->y));
        spline(cr, right, false, true);
        cairo_close_path(cr);
    };
    skirt_path();
    set(cr, line);
    // The stroke straddles the edge and the fill then covers its inner half, so about lw of
    // outline stays visible outside.
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    pattern_fill(cr, d.pattern, c, c2, 1.0);
    shade_across(cr, hem_x - d.hem_w, hem_x + d.hem_w);
    // folds falling from the waist to the hollows of the hem
    for (int k = 1; k < d.scallops; ++k) {
        // The same division of the hem as in skirt_path, so each fold ends at a joint between
        // scallops.
        double x1 = -d.hem_w + 2 * d.hem_w * k / d.scallops;
        // Squeezes the hem position into the waist's width, so that the folds fan out downwards in
        // proportion.
        double x0 = x1 * (Figure::waist_hw + 6) / d.hem_w;
        // The mermaid skirt is tight down to the knee, so its folds start at 300 within a half
        // width of 50. For style 4 the outermost fold goes from 37.5 out at the top to 91.5 at the
        // hem.
        double top = d.skirt == DressCut::mermaid ? 300 : 628;
        if (d.skirt == DressCut::mermaid) x0 = x1 * 50 / d.hem_w;
        Pt a = at(x0, top), b = at(x0 * 1.1, (top + d.hem_y) / 2);
        cairo_move_to(cr, a.x, a.y);
        cairo_curve_to(cr, b.x, b.y, hem_x + x1 * 0.95, d.hem_y + 40, hem_x + x1, hem_at(x1) + 2);
    }
    set(cr, darker(c, 0.3), 0.45);
    cairo_set_line_width(cr, lw * 1.1);
    cairo_stroke(cr);
    if (d.skirt == DressCut::tiers) {  // two ruffled tiers
        // Both heights must lie between waist and hem. The hem of the tiered cut is at 300.
        for (double y : {540.0, 420.0}) {
            double w = skirt_half(d, y), mx = cx + hip_sway(y);
            cairo_move_to(cr, mx - w, y);
            for (int k = 0; k < 6; ++k) {
                double xa = -w + 2 * w * k / 6, xb = -w + 2 * w * (k + 1) / 6;
                // Six shallow curves, with joints up to 2 lower towards the middle: at y = 540 the
                // centre joint is at 538 and the ends at 540. The ruffle thus bends like the hem.
                cairo_curve_to(cr, mx + xa, y - 10, mx + xb, y - 10, mx + xb,
                               y - 2 * (1 - std::fabs(xb) / w));
            }
        }
        set(cr, line);
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke(cr);
    }

    // bodice on the torso line, from the neckline to the waist
    auto L = [](double y) { return torso_x(-1, y) - 2.0; };
    auto R = [](double y) { return torso_x(1, y) + 2.0; };
    std::vector<Pt> bod;
    // Sleeved dresses reach higher at the sides, so the bodice runs up under the puffs.
    const double top_side = d.neck == DressCut::sleeves ? 804 : 790;
    // The points go up the left side, across the neckline from left to right and down the right
    // side. The list of heights after the switch is this one reversed; change both together or the
    // bodice becomes lopsided.
    for (double y : {650.0, 668.0, 690.0, 712.0, 730.0, 746.0, 764.0}) bod.push_back({L(y), y});
    bod.push_back({L(top_side) + 1, top_side});
    switch (d.neck) {
        case DressCut::sweetheart:
            bod.insert(bod.end(),
                       {{cx - 30, 794}, {cx - 14, 790}, {cx, 776}, {cx + 14, 790}, {cx + 30, 794}});
            break;
        case DressCut::straight:
            bod.insert(bod.end(), {{cx - 26, 788}, {cx, 786}, {cx + 26, 788}});
            break;
        case DressCut::sleeves:
            bod.insert(bod.end(),
                       {{cx - 34, 806}, {cx - 18, 796}, {cx, 792}, {cx + 18, 796}, {cx + 34, 806}});
            break;
        default:  // a scooped neckline under the straps
            bod.insert(bod.end(),
                       {{cx - 30, 796}, {cx - 18, 786}, {cx, 780}, {cx + 18, 786}, {cx + 30, 796}});
            break;
    }
    bod.push_back({R(top_side) - 1, top_side});
    for (double y : {764.0, 746.0, 730.0, 712.0, 690.0, 668.0, 650.0}) bod.push_back({R(y), y});
    cairo_new_path(cr);
    cairo_move_to(cr, bod[0].x, bod[0].y);
    spline(cr, bod, false, true);
    cairo_close_path(cr);
    set(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    pattern_fill(cr, d.pattern, lighter(c, 0.08), c2, 1.0);
    shade_across(cr, cx - 50, cx + 50);
    // a seam under the bust, and the bodice's shaping darts down to the waist
    cairo_move_to(cr, L(728) + 3, 728);
    cairo_curve_to(cr, cx - 20, 720, cx - 6, 724, cx, 730);
    cairo_curve_to(cr, cx + 6, 724, cx + 20, 720, R(728) - 3, 728);
    // The darts lean inwards from 22 to 15 off the centre. They stop at 674, next to the upper
    // edge of the waistband, which is painted later and covers their ends.
    for (int s : {-1, 1}) {
        cairo_move_to(cr, cx + s * 22.0, 722);
        cairo_curve_to(cr, cx + s * 18.0, 702, cx + s * 15.0, 688, cx + s * 15.0, 674);
    }
    set(cr, darker(c, 0.3), 0.5);
    cairo_set_line_width(cr, lw * 1.1);
    cairo_stroke(cr);
    if (d.neck == DressCut::straps) {
        for (int s : {-1, 1}) {
            // over the slope of the shoulder (the picture ends just above it)
            cairo_move_to(cr, cx + s * 27, 797);
            cairo_curve_to(cr, cx + s * 29, 806, cx + s * 34, 813, cx + s * 40, 817);
        }
        set(cr, line);
        // 3.4 line widths under 2.0 leave 0.7 of a line width as a border on both edges of the
        // strap.
        cairo_set_line_width(cr, lw * 3.4);
        cairo_stroke_preserve(cr);
        set(cr, darker(c, 0.12));
        cairo_set_line_width(cr, lw * 2.0);
        cairo_stroke(cr);
    }
    // waistband and bow
    cairo_new_path(cr);
    // A closed loop: the upper edge from left to right, then the lower edge back. It is painted
    // after skirt and bodice because it covers the area where they overlap.
    std::vector<Pt> band{{L(675), 675}, {cx, 674}, {R(675), 675},
                         {R(660), 660}, {cx, 659}, {L(660), 660}};
    spline(cr, band, true);
    set(cr, line);
    cairo_set_line_width(cr, lw * 1.5);
    cairo_stroke_preserve(cr);
    set(cr, style % 2 ? c2 : darker(c, 0.2));
    cairo_fill(cr);
    if (style == 1 || style == 6 || style == 9) {
        // Each side adds a rounded loop and a pointed tail, mirrored by s, and all four pieces
        // share one path.
        for (int s : {-1, 1}) {
            cairo_move_to(cr, cx, 667);
            cairo_curve_to(cr, cx + s * 8, 679, cx + s * 18, 681, cx + s * 19, 673);
            cairo_curve_to(cr, cx + s * 19, 661, cx + s * 8, 655, cx, 667);
            cairo_close_path(cr);
            cairo_move_to(cr, cx + s * 2, 665);
            cairo_line_to(cr, cx + s * 12, 643);
            cairo_line_to(cr, cx + s * 5, 645);
            cairo_close_path(cr);
        }
        set(cr, line);
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke_preserve(cr);
        set(cr, c2);
        cairo_fill(cr);
        // The knot comes last, to hide the point where the loops meet and the tops of the tails.
        // It still uses the line width set for the bow.
        ellipse(cr, cx, 667, 4.5, 5);
        set(cr, line);
        cairo_stroke_preserve(cr);
        set(cr, c2);
        cairo_fill(cr);
    }
    if (d.pattern == 8) {
        for (int k = 0; k < 14; ++k) {
            // Multiplying and wrapping scatters the glints without random numbers, so the same
            // dress comes out the same each time. k = 7 gives 371 and y = 611, while k = 8 wraps
            // to 44 and y = 284.
            double y = 240 + (k * 53) % 380;
            // Keeps glints 10 inside the skirt's edge. The minimum of 10 also holds the modulus in
            // the next statement at 20 or more, so it cannot become zero.
            double w = std::max(10.0, (y < 664 ? skirt_half(d, y) : 30.0) - 10);
            glint(cr, cx + hip_sway(y) - w + (k * 37) % static_cast<int>(2 * w), y, 6, 0.9);
        }
    }
    // worn: her arms lie in front of the dress, the sleeves over them
    if (worn) {
        cairo_save(cr);
        // Clearing makes the layer transparent where the arms are, so arms already painted on the
        // canvas show through when the layer is laid over them. The figure must therefore be drawn
        // before the dress. The restore brings back the normal operator for the sleeves.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        fill_figure_arms(cr);
        cairo_restore(cr);
    }
    // Has to follow the cut-out, which would otherwise erase the part of the sleeves that lies
    // over the arms.
    if (d.neck == DressCut::sleeves) {
        for (int s : {-1, 1}) {
            Pt sh{cx + s * 58.0, 796};
            // Unit vector from shoulder to elbow. The sleeve is laid out along it and across it,
            // so it turns with the arm if the pose changes.
            Pt down = unit(elbow(s) - Pt{cx + s * 56.0, 795});
            Pt m = sh + down * 8.0;
            // One point above the shoulder towards the neck, then round the puff: 32 wide near the
            // top, 24 wide at 14 down the arm, and closing at 17.
            std::vector<Pt> puff{sh + Pt{-s * 12.0, 12},
                                 m + left_normal(down) * 16.0 + down * -4.0,
                                 m + down * 14.0 + left_normal(down) * 12.0,
                                 m + down * 17.0,
                                 m + down * 14.0 - left_normal(down) * 12.0,
                                 m - left_normal(down) * 16.0 + down * -4.0};
            spline(cr, puff, true);
            set(cr, line);
            cairo_set_line_width(cr, lw * 2);
            cairo_stroke_preserve(cr);
            set(cr, lighter(c, 0.15));
            cairo_fill(cr);
            for (int g = -1; g <= 1; ++g) {  // gathers
                // The three lines spread slightly, from 7 apart at the top to 8 apart at the cuff.
                Pt a = m + left_normal(down) * (g * 7.0) + down * -2.0,
                   b = m + left_normal(down) * (g * 8.0) + down * 12.0;
                cairo_move_to(cr, a.x, a.y);
                cairo_line_to(cr, b.x, b.y);
            }
            set(cr, darker(c, 0.3), 0.5);
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            Pt cuff_a = m + down * 15.0 + left_normal(down) * 11.0,
               cuff_b = m + down * 15.0 - left_normal(down) * 11.0;
            cairo_move_to(cr, cuff_a.x, cuff_a.y);
            cairo_line_to(cr, cuff_b.x, cuff_b.y);
            set(cr, c2);
            cairo_set_line_width(cr, lw * 2.2);
            cairo_stroke(cr);
        }
    }
    // Ends the layer and paints it onto the canvas as one image, with the cleared arm areas left
    // transparent.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// A single shoe in profile, toe to the left, on a ground line near y = 0 of its own frame. Style
// picks one of three outlines: boot, heeled shoe, or a low shoe for the rest.
void shoe_side(cairo_t* cr, double x, double y, int style, double s, double lw) {
    Rgb c = item_colour(style);
    bool heel = style == 1 || style == 2 || style == 4 || style == 8 || style == 9;
    bool boot = style == 10 || style == 6;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_new_path(cr);
    if (boot) {
        cairo_move_to(cr, 10, 60);
        cairo_line_to(cr, 30, 60);
        cairo_line_to(cr, 30, 8);
        cairo_line_to(cr, 36, 0);
        cairo_line_to(cr, -30, 0);
        cairo_curve_to(cr, -36, 10, -24, 22, 10, 26);
        cairo_close_path(cr);
    } else if (heel) {
        cairo_move_to(cr, 34, 34);
        cairo_line_to(cr, 28, 0);
        cairo_line_to(cr, 22, 0);
        cairo_line_to(cr, 22, 18);
        cairo_curve_to(cr, 0, 10, -16, 2, -34, 0);
        cairo_curve_to(cr, -40, 6, -36, 16, -20, 18);
        cairo_curve_to(cr, -4, 22, 10, 28, 34, 34);
        cairo_close_path(cr);
    } else {
        cairo_move_to(cr, 32, 2);
        cairo_line_to(cr, -32, 2);
        cairo_curve_to(cr, -40, 10, -34, 24, -14, 24);
        cairo_curve_to(cr, 0, 30, 20, 32, 32, 26);
        cairo_close_path(cr);
    }
    set(cr, darker(c, 0.5));
    // Dividing by s cancels the scale set above, so the outline keeps the caller's thickness at
    // any size. s must not be zero.
    cairo_set_line_width(cr, lw * 2 / s);
    cairo_stroke_preserve(cr);
    pattern_fill(cr,
                 style == 3   ? 1
                 : style == 7 ? 2
                 : style == 5 ? 4
                              : 0,
                 c, item_colour2(style), 0.5);
    // Drops any path left from the body, so that the trims below do not fill it again.
    cairo_new_path(cr);
    if (style == 3 || style == 7) {
        cairo_rectangle(cr, -34, 0, 66, 5);
        set(cr, kWhite);
        cairo_fill(cr);
    }
    if (style == 1 || style == 9 || style == 4) {
        // Two triangles meeting at (-8, 20) make the bow.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, -8, 20);
            cairo_line_to(cr, -8 + side * 9, 27);
            cairo_line_to(cr, -8 + side * 9, 13);
            cairo_close_path(cr);
        }
        set(cr, item_colour2(style));
        cairo_fill(cr);
    }
    if (style == 8 || style == 2) glint(cr, -10, 12, 5, 0.9);
    cairo_restore(cr);
}

namespace {

// One shoe seen from the front, on the foot's frame (a down the foot, b outwards).
void shoe_front(cairo_t* cr, int side, int style, double lw) {
    const Rgb c = item_colour(style), c2 = item_colour2(style),
              line = darker(item_colour(style), 0.5);
    // These style groups and the pattern numbers repeat those in shoe_side. Keep them the same, or
    // a shoe will change its kind between side and front view.
    const bool heel = style == 1 || style == 2 || style == 4 || style == 8 || style == 9;
    const bool boot = style == 6 || style == 10;
    const bool sneaker = style == 3 || style == 7;
    const int pattern = style == 3 ? 1 : style == 7 ? 2 : style == 5 ? 4 : 0;
    // Outlines are written once in foot coordinates. foot_point places them for the given side, so
    // one list of points serves both feet.
    auto F = [&](double a, double b) { return foot_point(side, a, b); };
    auto path = [&](std::initializer_list<std::array<double, 2>> pts) {
        std::vector<Pt> p;
        for (auto& q : pts) p.push_back(F(q[0], q[1]));
        spline(cr, p, true);
    };
    // Drawn before the shoe's body, which then covers the top of the heel. The heel narrows from
    // 3.8 wide to 2.4 at the ground.
    if (heel) {  // the heel, standing behind the foot on its inner side
        Pt top = F(16, -6.5), bottom{top.x + side * 0.6, foot_ground(side) - 3};
        cairo_move_to(cr, top.x - 1.9, top.y);
        cairo_line_to(cr, top.x + 1.9, top.y);
        cairo_line_to(cr, bottom.x + 1.2, bottom.y);
        cairo_line_to(cr, bottom.x - 1.2, bottom.y);
        cairo_close_path(cr);
        set(cr, line);
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke_preserve(cr);
        set(cr, darker(c, 0.25));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    if (boot) {
        path({{-5.5, -8.6},
              {0, -8.8},
              {14, -9.6},
              {30, -10.6},
              {46, -10.8},
              {56, -8.8},
              {61.5, 0},
              {56, 8.8},
              {46, 10.8},
              {30, 10.6},
              {14, 9.6},
              {0, 8.8},
              {-5.5, 8.6},
              {-6, 0}});
    } else if (sneaker) {
        path({{8, -8.6},
              {16, -9.6},
              {30, -11.4},
              {46, -11.8},
              {57, -9.6},
              {63, 0},
              {57, 9.6},
              {46, 11.8},
              {30, 11.4},
              {16, 9.6},
              {8, 8.6},
              {10, 0}});
    } else {  // pumps and flats: the vamp opens over the instep
        // The tip of the opening. The bow further down uses the same 34 and 30 and has to move
        // with it.
        double vamp = style == 5 ? 34 : 30;
        // One closed loop: the first seven points trace the opening from the inner side round its
        // tip to the outer side, and the rest go round the toe and back. The opening is thus a
        // notch in the outline and leaves the foot showing.
        path({{13, -7.6},
              {19, -7.8},
              {vamp - 2.5, -4},
              {vamp, 0},
              {vamp - 2.5, 4},
              {19, 7.8},
              {13, 7.6},
              {26, 9.4},
              {38, 10.4},
              {48, 9.6},
              {56, 6.6},
              {61, 2.4},
              {62, 0},
              {61, -2.4},
              {56, -6.6},
              {48, -9.6},
              {38, -10.4},
              {26, -9.4}});
    }
    set(cr, line);
    cairo_set_line_width(cr, lw * 1.6);
    cairo_stroke_preserve(cr);
    pattern_fill(cr, pattern, c, c2, 0.5);
    // light from her right: the outer side in shade
    cairo_pattern_t* g = cairo_pattern_create_linear(F(40, -12).x, 0, F(40, 12).x, 0);
    // b points outwards, which is opposite picture directions on the two feet, so the stops swap
    // with side. Side -1 is dark at its outer edge and side 1 at its inner edge, which keeps the
    // light coming from one direction.
    cairo_pattern_add_color_stop_rgba(g, side < 0 ? 1 : 0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, side < 0 ? 0 : 1, 1, 1, 1, 0.2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // the sole along the toe
    std::vector<Pt> sole;
    for (double b : {-10.6, -7.0, 0.0, 7.0, 10.6}) {
        // A parabola around the toe: a is 62 at the middle, about 56.1 at b = 7 and 48.4 at b =
        // 10.6. For sneakers the next statement pushes it 1.2 further out and makes it 8% wider.
        double a = 62 - 16 * (b * b) / (11.5 * 11.5);
        sole.push_back(F(a + (sneaker ? 1.2 : 0), b * (sneaker ? 1.08 : 1.0)));
    }
    spline(cr, sole, false);
    set(cr, sneaker ? kWhite : darker(c, 0.45));
    cairo_set_line_width(cr, lw * (sneaker ? 4.0 : 2.0));
    cairo_stroke(cr);
    if (sneaker) {
        // The stroke before this cleared the path, so the curve is built again for a thin line
        // along the middle of the white sole.
        spline(cr, sole, false);
        set(cr, line, 0.5);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_stroke(cr);
        for (double a : {16.0, 23.0, 30.0}) {  // laces
            Pt l = F(a, -4.5), r = F(a + 2, 4.5);
            cairo_move_to(cr, l.x, l.y);
            cairo_line_to(cr, r.x, r.y);
        }
        set(cr, kWhite);
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke(cr);
    }
    if (boot) {  // the boot's cuff
        // Two crossways pairs of points near the top of the boot. Joining l, r, r2, l2 in that
        // order goes round the band; l, r, l2, r2 would cross over itself.
        Pt l = F(-5.2, -8.6), r = F(-5.2, 8.6), l2 = F(-0.5, -8.8), r2 = F(-0.5, 8.8);
        cairo_move_to(cr, l.x, l.y);
        cairo_line_to(cr, r.x, r.y);
        cairo_line_to(cr, r2.x, r2.y);
        cairo_line_to(cr, l2.x, l2.y);
        cairo_close_path(cr);
        set(cr, line);
        cairo_set_line_width(cr, lw);
        cairo_stroke_preserve(cr);
        set(cr, c2);
        cairo_fill(cr);
    }
    if (style == 1 || style == 9 || style == 4 || style == 5) {  // a bow on the vamp
        // Only the centre comes from the foot's frame. The triangles are offset along the
        // picture's axes, so the bow stays level however the foot is turned.
        Pt at = F(style == 5 ? 34 : 30, 0);
        double r = style == 5 ? 3.2 : 4.2;
        for (int s : {-1, 1}) {
            cairo_move_to(cr, at.x, at.y);
            cairo_line_to(cr, at.x + s * r * 1.5, at.y + r);
            cairo_line_to(cr, at.x + s * r * 1.5, at.y - r);
            cairo_close_path(cr);
        }
        set(cr, line);
        cairo_set_line_width(cr, lw * 0.9);
        cairo_stroke_preserve(cr);
        set(cr, c2);
        cairo_fill(cr);
    }
    if (style == 8 || style == 2) glint(cr, F(44, -3).x, F(44, -3).y, 4, 0.95);
    shine(cr, F(46, -4).x, F(46, -4).y, 3, 2, 0.5);
}

}  // namespace

// No position is passed in: both shoes are placed by the figure's own feet, through foot_point and
// foot_ground.
void shoes(cairo_t* cr, int style, double lw) {
    shoe_front(cr, -1, style, lw);
    shoe_front(cr, 1, style, lw);
}

// Draws a band and its charms around the origin of a frame that is moved, turned by angle in
// radians and scaled, so the charms turn with the wrist.
void bracelet(cairo_t* cr, double x, double y, double angle, int style, double s) {
    Rgb c = item_colour(style);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, s, s);
    double rx = 16, ry = 6;
    ellipse(cr, 0, 0, rx, ry);
    set(cr, kOutline);
    // 7 under 4.5 leaves 1.25 of outline on both edges of the band.
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    set(cr, style % 3 == 0 ? hex(0xdfe6ee) : hex(0xffc93c));
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    int beads = style == 2 || style == 6 ? 9 : style == 4 ? 5 : 3;
    for (int k = 0; k < beads; ++k) {
        // Spreads the charms from 1.15 to 1.85 pi, the lower half of the ellipse when y points up.
        // Three charms fall at 1.15, 1.5 and 1.85 pi, the middle one at (0, -6). The max keeps the
        // divisor from being zero should a count of 1 be used.
        double a = M_PI * (1.15 + 0.7 * k / std::max(1, beads - 1));
        double bx = std::cos(a) * rx, by = std::sin(a) * ry;
        if (style == 5 || style == 8) {
            star_path(cr, bx, by, 5, 2.2, 5);
        } else if (style == 7 || style == 10) {
            cairo_save(cr);
            cairo_scale(cr, 1, -1);
            // by is negated because the flip negates it again, so the heart is turned over but
            // stays at its place on the band.
            heart_path(cr, bx, -by, 9);
            cairo_restore(cr);
        } else {
            ellipse(cr, bx, by, 3.6, 3.6);
        }
        set(cr, kOutline);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke_preserve(cr);
        set(cr, style == 6 ? item_colour(k % 10 + 1) : c);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace artgen::girl
