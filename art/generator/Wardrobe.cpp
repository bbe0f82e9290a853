// Hair, jewellery, dresses, shoes and the full-length body, in design space (y up).

#include <cmath>

#include "Girl.h"

namespace artgen::girl {
namespace {

void outline_fill(cairo_t* cr, Rgb fill, double lw, Rgb line = kOutline) {
    set(cr, line);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
}

void wavy_side(cairo_t* cr, double x_top, double y_top, double x_bot, double y_bot, double width, int waves, double amp) {
    // a lock of hair from (x_top, y_top) down to (x_bot, y_bot), `width` wide, wavy edges
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double x = x_top + (x_bot - x_top) * t + amp * std::sin(t * waves * M_PI) - width / 2 * (1 - 0.35 * t);
        double y = y_top + (y_bot - y_top) * t;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    for (int i = n; i >= 0; --i) {
        double t = static_cast<double>(i) / n;
        double x = x_top + (x_bot - x_top) * t + amp * std::sin(t * waves * M_PI) + width / 2 * (1 - 0.35 * t);
        double y = y_top + (y_bot - y_top) * t;
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace

void hair(cairo_t* cr, const Face& f, int style, double lw) {
    Rgb c = hair_colour(style);
    double cx = f.cx, hw = f.half_w, top = f.crown_y, ey = f.eye_y;
    double fringe = ey + 100;
    double neck_bottom = f.chin_y - 110;
    cairo_push_group(cr);
    cairo_new_path(cr);
    // the mass behind and around the head
    auto cap = [&](double grow) { ellipse(cr, cx, ey + (top - ey) * 0.42, hw * 1.1 + grow, (top - ey) * 0.72 + grow); };
    switch (style) {
        case 0: {  // spa: big wavy hair reaching the shoulders on both sides
            cap(20);
            for (int side : {-1, 1}) {
                wavy_side(cr, cx + side * (hw + 10), ey + 200, cx + side * (hw + 70), f.chin_y - 40, 200, 3, 26);
                ellipse(cr, cx + side * (hw + 40), ey + 60, 120, 180);
            }
            break;
        }
        case 1:  // long straight
            cap(12);
            for (int side : {-1, 1}) wavy_side(cr, cx + side * (hw + 4), ey + 120, cx + side * (hw + 30), f.chin_y - 240, 120, 1, 0);
            break;
        case 2:  // long waves, side part
            cap(18);
            for (int side : {-1, 1}) wavy_side(cr, cx + side * (hw + 6), ey + 130, cx + side * (hw + 40), f.chin_y - 260, 140, 4, 22);
            break;
        case 3:  // bob
            cap(22);
            for (int side : {-1, 1}) {
                cairo_move_to(cr, cx + side * (hw + 30), ey + 60);
                cairo_curve_to(cr, cx + side * (hw + 40), f.chin_y + 30, cx + side * (hw + 10), f.chin_y - 40, cx + side * (hw - 60), f.chin_y - 10);
                cairo_line_to(cr, cx + side * (hw - 80), ey + 60);
                cairo_close_path(cr);
            }
            break;
        case 4:  // high ponytail
            cap(8);
            ellipse(cr, cx + 30, top + 30, 60, 45);
            wavy_side(cr, cx + 80, top + 40, cx + hw + 90, f.chin_y - 60, 110, 3, 30);
            break;
        case 5:  // two buns
            cap(8);
            for (int side : {-1, 1}) ellipse(cr, cx + side * hw * 0.74, top - 28, 60, 56);
            break;
        case 6:  // curly cloud
            cap(30);
            for (int k = 0; k < 16; ++k) {
                double a = M_PI * (-0.15 + 1.3 * k / 15.0);
                ellipse(cr, cx + std::cos(a) * (hw + 55), ey + 40 + std::sin(a) * (top - ey + 10), 62, 62);
            }
            for (int side : {-1, 1}) ellipse(cr, cx + side * (hw + 50), ey - 40, 58, 70);
            break;
        case 7:  // two braids
            cap(10);
            for (int side : {-1, 1})
                for (int k = 0; k < 7; ++k)
                    ellipse(cr, cx + side * (hw + 20 - k * 2.0), ey - 10 - k * 52.0, 44 - k * 2.0, 34);
            break;
        case 8:  // pixie
            cap(4);
            break;
        case 9:  // twin tails
            cap(10);
            for (int side : {-1, 1}) {
                ellipse(cr, cx + side * (hw + 20), top - 60, 40, 34);
                wavy_side(cr, cx + side * (hw + 50), top - 70, cx + side * (hw + 110), f.chin_y - 180, 110, 3, side * 25.0);
            }
            break;
        default:  // 10: side-swept long with a flower
            cap(16);
            wavy_side(cr, cx - hw - 10, ey + 140, cx - hw - 20, f.chin_y - 200, 140, 3, 18);
            wavy_side(cr, cx + hw + 10, ey + 120, cx + hw + 70, f.chin_y - 280, 170, 4, 26);
            break;
    }
    set(cr, darker(c, 0.55));
    cairo_set_line_width(cr, lw * 2.2);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top + 60, 0, f.chin_y - 250);
    Rgb hi = lighter(c, 0.3), lo = darker(c, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    // fringe over the forehead
    cairo_new_path(cr);
    double fr = fringe;
    switch (style) {
        case 3:  // straight bangs
            cairo_move_to(cr, cx - hw * 0.95, ey + 150);
            cairo_curve_to(cr, cx - hw * 0.9, top + 20, cx + hw * 0.9, top + 20, cx + hw * 0.95, ey + 150);
            cairo_line_to(cr, cx + hw * 0.8, fr);
            cairo_line_to(cr, cx - hw * 0.8, fr);
            cairo_close_path(cr);
            break;
        case 2:
        case 10:  // side part swoop
            cairo_move_to(cr, cx - hw * 1.0, ey + 120);
            cairo_curve_to(cr, cx - hw * 0.9, top + 30, cx + hw * 0.3, top + 30, cx + hw * 1.02, ey + 110);
            cairo_curve_to(cr, cx + hw * 0.5, fr + 90, cx - hw * 0.3, fr + 10, cx - hw * 0.92, fr + 15);
            cairo_close_path(cr);
            break;
        default: {  // scalloped fringe
            cairo_move_to(cr, cx - hw * 1.02, ey + 110);
            cairo_curve_to(cr, cx - hw * 0.95, top + 25, cx + hw * 0.95, top + 25, cx + hw * 1.02, ey + 110);
            int n = style == 8 ? 6 : 5;
            for (int k = n; k >= 0; --k) {
                double x = cx - hw * 0.95 + (2 * hw * 0.95) * k / n;
                double y = fr + ((k % 2) ? 12 : 30) + (style == 0 ? 10 : 0);
                cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            break;
        }
    }
    set(cr, darker(c, 0.55));
    cairo_set_line_width(cr, lw * 2.2);
    cairo_stroke_preserve(cr);
    p = cairo_pattern_create_linear(0, top, 0, fr);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // shine band and strands
    cairo_move_to(cr, cx - hw * 0.6, top - 40);
    cairo_curve_to(cr, cx - hw * 0.2, top - 10, cx + hw * 0.3, top - 10, cx + hw * 0.6, top - 45);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, lw * 5);
    cairo_stroke(cr);
    for (int k = -2; k <= 2; ++k) {
        cairo_move_to(cr, cx + k * hw * 0.3, top - 20);
        cairo_curve_to(cr, cx + k * hw * 0.34, top - 80, cx + k * hw * 0.4, fr + 60, cx + k * hw * 0.36, fr + 30);
    }
    set(cr, darker(c, 0.3), 0.6);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    if (style == 10 || style == 5 || style == 9) {  // flower or bows
        double fx = style == 10 ? cx + hw * 0.7 : cx - hw * 0.55, fy = style == 10 ? ey + 190 : top - 20;
        Rgb fc = style == 10 ? hex(0xff6fae) : style == 5 ? hex(0xfff07a) : hex(0xff4f9a);
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5;
            ellipse(cr, fx + std::cos(a) * 20, fy + std::sin(a) * 20, 17, 17);
        }
        outline_fill(cr, fc, lw * 0.8);
        ellipse(cr, fx, fy, 11, 11);
        outline_fill(cr, hex(0xffd34d), lw * 0.6);
    }
    // keep the face and neck free below the fringe
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, cx - 2000, fr, 4000, -4000);
    cairo_clip(cr);
    ellipse(cr, cx, (fr + f.chin_y) / 2 + 10, hw * 0.93, (fr - f.chin_y) / 2 + 20);
    cairo_rectangle(cr, cx - hw * 0.36, neck_bottom, hw * 0.72, f.chin_y + 60 - neck_bottom);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void earring_single(cairo_t* cr, double x, double y, int style, double s) {
    const Rgb gold = hex(0xffc93c), silver = hex(0xdfe6ee);
    double lw = 2.2 * s;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    ellipse(cr, 0, 0, 6, 6);
    outline_fill(cr, style % 2 ? gold : silver, lw / s * 0.6);
    switch (style) {
        case 1:
            cairo_arc(cr, 0, -26, 24, 0, 2 * M_PI);
            set(cr, kOutline);
            cairo_set_line_width(cr, 9);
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
            cairo_scale(cr, 1, -1);
            heart_path(cr, 0, 30, 40);
            cairo_restore(cr);
            outline_fill(cr, hex(0xff4f9a), 1.4);
            break;
        case 4:
            for (int k = 0; k < 3; ++k) {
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
            for (int k = 0; k < 5; ++k) {
                double a = k * 2 * M_PI / 5;
                ellipse(cr, std::cos(a) * 10, -6 + std::sin(a) * 10, 9, 9);
            }
            outline_fill(cr, hex(0xffb3d1), 1.2);
            ellipse(cr, 0, -6, 6, 6);
            outline_fill(cr, gold, 1);
            break;
        case 7:
            cairo_rectangle(cr, -4, -14, 8, 8);
            outline_fill(cr, gold, 1);
            for (int k = -3; k <= 3; ++k) {
                cairo_move_to(cr, k * 2.5, -14);
                cairo_line_to(cr, k * 4.0, -70);
            }
            set(cr, hex(0xc2185b));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 8:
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

void earrings(cairo_t* cr, const Face& f, int style, double scale) {
    for (int side : {-1, 1}) earring_single(cr, f.cx + side * (f.half_w - 4), f.eye_y - 72, style, scale);
}

void necklace(cairo_t* cr, double cx, double neck_y, double hw, double drop, int style, double s) {
    const Rgb gold = hex(0xffc93c), silver = hex(0xdfe6ee);
    auto chain = [&](double d, Rgb col, double width) {
        cairo_move_to(cr, cx - hw, neck_y);
        cairo_curve_to(cr, cx - hw * 0.8, neck_y - d * 1.1, cx + hw * 0.8, neck_y - d * 1.1, cx + hw, neck_y);
        set(cr, kOutline);
        cairo_set_line_width(cr, width + 2.2 * s);
        cairo_stroke_preserve(cr);
        set(cr, col);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    auto beads = [&](double d, int n, double r, bool rainbow) {
        for (int k = 0; k <= n; ++k) {
            double t = static_cast<double>(k) / n;
            double u = 1 - t;
            double x = u * u * u * (cx - hw) + 3 * u * u * t * (cx - hw * 0.8) + 3 * u * t * t * (cx + hw * 0.8) + t * t * t * (cx + hw);
            double y = u * u * u * neck_y + 3 * u * u * t * (neck_y - d * 1.1) + 3 * u * t * t * (neck_y - d * 1.1) + t * t * t * neck_y;
            ellipse(cr, x, y, r, r);
            set(cr, kOutline);
            cairo_set_line_width(cr, 1.6 * s);
            cairo_stroke_preserve(cr);
            set(cr, rainbow ? item_colour(k % 10 + 1) : hex(0xfff8f0));
            cairo_fill(cr);
            if (!rainbow) shine(cr, x - r * 0.3, y + r * 0.3, r * 0.35, r * 0.3, 0.9);
        }
    };
    double py = neck_y - drop;
    switch (style) {
        case 1:
            chain(drop, gold, 3 * s);
            cairo_save(cr);
            cairo_translate(cr, cx, py - 6 * s);
            cairo_scale(cr, 1, -1);
            heart_path(cr, 0, 0, 30 * s);
            cairo_restore(cr);
            outline_fill(cr, hex(0xff4f9a), 1.3 * s);
            break;
        case 2:
            beads(drop, 16, 5.5 * s, false);
            break;
        case 3:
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
                double x = cx + k * hw * 0.32, y = neck_y - drop * (1 - 0.12 * k * k) * 0.85;
                for (int q = 0; q < 5; ++q) ellipse(cr, x + std::cos(q * 1.2566) * 6 * s, y + std::sin(q * 1.2566) * 6 * s, 5 * s, 5 * s);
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
            ellipse(cr, cx, py - 14 * s, 8 * s, 10 * s);
            outline_fill(cr, hex(0xffe8a0), 0.8 * s);
            break;
        default:
            chain(drop * 0.25, hex(0xff4f9a), 7 * s);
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

void figure_body(cairo_t* cr, double lw) {
    const double cx = Figure::cx;
    auto limb = [&](double x0, double y0, double x1, double y1, double r) {
        capsule(cr, x0, y0, x1, y1, r);
        set(cr, kSkinLine);
        cairo_set_line_width(cr, lw * 2);
        cairo_stroke_preserve(cr);
        set(cr, kSkin);
        cairo_fill(cr);
    };
    // legs and feet
    limb(cx - 20, 540, cx - 24, 340, 17);
    limb(cx - 24, 340, Figure::foot_l, 160, 13);
    limb(cx + 22, 540, cx + 34, 340, 17);
    limb(cx + 34, 340, Figure::foot_r, 160, 13);
    ellipse(cr, Figure::foot_l - 2, Figure::foot_y + 8, 13, 22);
    ellipse(cr, Figure::foot_r + 2, Figure::foot_y + 8, 13, 22);
    set(cr, kSkinLine);
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    set(cr, kSkin);
    cairo_fill(cr);
    // arms: left hanging, right raised with the wrist at the bracelet point
    limb(cx - 48, 798, cx - 76, 690, 13);
    limb(cx - 76, 690, cx - 92, 590, 11);
    ellipse(cr, cx - 95, 575, 14, 19);
    outline_fill(cr, kSkin, lw, kSkinLine);
    limb(cx + 48, 798, cx + 94, 672, 13);
    limb(cx + 94, 672, Figure::wrist_x, Figure::wrist_y, 11);
    cairo_save(cr);
    cairo_translate(cr, Figure::wrist_x + 6, Figure::wrist_y + 24);
    cairo_rotate(cr, -0.35);
    ellipse(cr, 0, 0, 12, 16);
    for (int k = 0; k < 4; ++k) capsule(cr, -7 + k * 4.6, 8, -9 + k * 5.8, 26 - std::abs(k - 1.5) * 3, 2.6);
    capsule(cr, 10, -2, 20, 10, 3);
    set(cr, kSkinLine);
    cairo_set_line_width(cr, lw * 1.6);
    cairo_stroke_preserve(cr);
    set(cr, kSkin);
    cairo_fill(cr);
    cairo_restore(cr);
    // torso
    cairo_move_to(cr, cx - 50, 812);
    cairo_curve_to(cr, cx - 58, 760, cx - 34, 690, cx - 30, 640);
    cairo_curve_to(cr, cx - 34, 600, cx - 48, 570, cx - 46, 530);
    cairo_line_to(cr, cx + 48, 530);
    cairo_curve_to(cr, cx + 50, 570, cx + 34, 600, cx + 31, 640);
    cairo_curve_to(cr, cx + 35, 690, cx + 58, 760, cx + 50, 812);
    cairo_curve_to(cr, cx + 20, 826, cx - 20, 826, cx - 50, 812);
    cairo_close_path(cr);
    outline_fill(cr, kSkin, lw, kSkinLine);
    // base outfit: vest and shorts
    cairo_move_to(cr, cx - 40, 780);
    cairo_curve_to(cr, cx - 44, 730, cx - 33, 680, cx - 31, 630);
    cairo_line_to(cr, cx + 32, 630);
    cairo_curve_to(cr, cx + 34, 680, cx + 45, 730, cx + 41, 780);
    cairo_curve_to(cr, cx + 20, 765, cx - 20, 765, cx - 40, 780);
    cairo_close_path(cr);
    outline_fill(cr, hex(0xfff0f6), lw);
    cairo_move_to(cr, cx - 33, 632);
    cairo_line_to(cr, cx + 34, 632);
    cairo_curve_to(cr, cx + 44, 580, cx + 52, 520, cx + 52, 480);
    cairo_line_to(cr, cx + 6, 478);
    cairo_line_to(cr, cx, 510);
    cairo_line_to(cr, cx - 6, 478);
    cairo_line_to(cr, cx - 50, 480);
    cairo_curve_to(cr, cx - 50, 520, cx - 42, 580, cx - 33, 632);
    cairo_close_path(cr);
    outline_fill(cr, hex(0xc9e6ff), lw);
    // neck
    cairo_rectangle(cr, cx - 15, 808, 30, 54);
    outline_fill(cr, kSkin, lw, kSkinLine);
    cairo_rectangle(cr, cx - 14, 806, 28, 58);
    set(cr, kSkin);
    cairo_fill(cr);
}

void dress(cairo_t* cr, int style, double lw) {
    const double cx = Figure::cx;
    Rgb c = item_colour(style), c2 = item_colour2(style);
    double hem_y = 300, hem_w = 90;
    bool sleeves = false;
    int pattern = 0;
    switch (style) {
        case 1: hem_y = 330; hem_w = 92; pattern = 0; break;
        case 2: hem_y = 190; hem_w = 150; pattern = 8; break;
        case 3: hem_y = 300; hem_w = 105; pattern = 1; break;
        case 4: hem_y = 185; hem_w = 120; pattern = 9; break;
        case 5: hem_y = 270; hem_w = 140; pattern = 4; sleeves = true; break;
        case 6: hem_y = 320; hem_w = 100; pattern = 5; break;
        case 7: hem_y = 380; hem_w = 110; pattern = 2; break;
        case 8: hem_y = 200; hem_w = 125; pattern = 8; break;
        case 9: hem_y = 300; hem_w = 100; pattern = 3; sleeves = true; break;
        default: hem_y = 210; hem_w = 115; pattern = 4; break;
    }
    cairo_new_path(cr);
    // skirt
    cairo_move_to(cr, cx - 31, 640);
    if (style == 4) {  // mermaid
        cairo_curve_to(cr, cx - 58, 520, cx - 40, 330, cx - 34, 290);
        cairo_curve_to(cr, cx - 80, 240, cx - hem_w, hem_y + 10, cx - hem_w, hem_y);
    } else {
        cairo_curve_to(cr, cx - 48, 560, cx - hem_w * 0.8, hem_y + 120, cx - hem_w, hem_y);
    }
    int scallops = style == 3 ? 7 : style == 7 ? 10 : 5;
    for (int k = 1; k <= scallops; ++k) {
        double x0 = cx - hem_w + 2 * hem_w * (k - 1) / scallops, x1 = cx - hem_w + 2 * hem_w * k / scallops;
        cairo_curve_to(cr, x0, hem_y - 16, x1, hem_y - 16, x1, hem_y);
    }
    if (style == 4) {
        cairo_curve_to(cr, cx + hem_w, hem_y + 10, cx + 80, 240, cx + 34, 290);
        cairo_curve_to(cr, cx + 40, 330, cx + 58, 520, cx + 31, 640);
    } else {
        cairo_curve_to(cr, cx + hem_w * 0.8, hem_y + 120, cx + 48, 560, cx + 31, 640);
    }
    cairo_close_path(cr);
    set(cr, darker(c, 0.5));
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    pattern_fill(cr, pattern, c, c2, 1.0);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - hem_w, 0, cx + hem_w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.12);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.18);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (style == 3) {  // tiers
        for (double y : {520.0, 410.0}) {
            double w = 48 + (640 - y) / (640 - hem_y) * (hem_w - 48);
            cairo_move_to(cr, cx - w, y);
            cairo_curve_to(cr, cx - w * 0.3, y - 14, cx + w * 0.3, y - 14, cx + w, y);
        }
        set(cr, darker(c, 0.4));
        cairo_set_line_width(cr, lw * 1.2);
        cairo_stroke(cr);
    }
    // bodice
    cairo_new_path(cr);
    double neck = style == 5 || style == 9 ? 790 : 770;
    cairo_move_to(cr, cx - 44, 800);
    cairo_curve_to(cr, cx - 46, 740, cx - 32, 690, cx - 31, 640);
    cairo_line_to(cr, cx + 31, 640);
    cairo_curve_to(cr, cx + 32, 690, cx + 46, 740, cx + 44, 800);
    if (style == 2 || style == 8) {  // sweetheart
        cairo_curve_to(cr, cx + 30, 790, cx + 10, 780, cx, 766);
        cairo_curve_to(cr, cx - 10, 780, cx - 30, 790, cx - 44, 800);
    } else {
        cairo_curve_to(cr, cx + 26, 800, cx + 12, neck, cx, neck);
        cairo_curve_to(cr, cx - 12, neck, cx - 26, 800, cx - 44, 800);
    }
    cairo_close_path(cr);
    set(cr, darker(c, 0.5));
    cairo_set_line_width(cr, lw * 2);
    cairo_stroke_preserve(cr);
    pattern_fill(cr, pattern, lighter(c, 0.08), c2, 1.0);
    cairo_new_path(cr);
    if (sleeves) {
        for (int side : {-1, 1}) {
            ellipse(cr, cx + side * 50, 792, 20, 18);
            set(cr, darker(c, 0.5));
            cairo_set_line_width(cr, lw * 2);
            cairo_stroke_preserve(cr);
            set(cr, lighter(c, 0.15));
            cairo_fill(cr);
        }
    } else if (style != 2 && style != 8 && style != 4) {  // straps
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * 36, 798);
            cairo_line_to(cr, cx + side * 40, 814);
        }
        set(cr, darker(c, 0.3));
        cairo_set_line_width(cr, lw * 2.5);
        cairo_stroke(cr);
    }
    // waist band and bow
    cairo_rectangle(cr, cx - 32, 632, 64, 14);
    set(cr, darker(c, 0.5));
    cairo_set_line_width(cr, lw * 1.5);
    cairo_stroke_preserve(cr);
    set(cr, style % 2 ? c2 : darker(c, 0.2));
    cairo_fill(cr);
    if (style == 1 || style == 6 || style == 9) {
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx, 639);
            cairo_line_to(cr, cx + side * 20, 652);
            cairo_line_to(cr, cx + side * 20, 626);
            cairo_close_path(cr);
        }
        set(cr, darker(c, 0.5));
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke_preserve(cr);
        set(cr, c2);
        cairo_fill(cr);
    }
    if (style == 2 || style == 8) {
        for (int k = 0; k < 12; ++k) glint(cr, cx - 70 + (k * 37) % 140, 250 + (k * 53) % 350, 6, 0.9);
    }
}

void shoe_single(cairo_t* cr, double x, double y, int style, double s, double lw) {
    Rgb c = item_colour(style);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    bool heel = style == 1 || style == 2 || style == 4 || style == 8 || style == 9;
    bool boot = style == 10 || style == 6;
    if (boot) {
        cairo_move_to(cr, -15, 70);
        cairo_line_to(cr, 15, 70);
        cairo_line_to(cr, 16, 8);
        cairo_curve_to(cr, 22, -4, 20, -20, 0, -22);
        cairo_curve_to(cr, -20, -20, -22, -4, -16, 8);
        cairo_close_path(cr);
    } else {
        cairo_move_to(cr, -16, heel ? 14 : 8);
        cairo_curve_to(cr, -24, -6, -14, -26, 0, -26);
        cairo_curve_to(cr, 14, -26, 24, -6, 16, heel ? 14 : 8);
        cairo_curve_to(cr, 10, 18, -10, 18, -16, heel ? 14 : 8);
        cairo_close_path(cr);
    }
    set(cr, darker(c, 0.5));
    cairo_set_line_width(cr, lw * 2 / s);
    cairo_stroke_preserve(cr);
    pattern_fill(cr, style == 3 ? 1 : style == 7 ? 2 : style == 5 ? 4 : 0, c, item_colour2(style), 0.6);
    cairo_new_path(cr);
    if (heel) {
        cairo_rectangle(cr, -5, 14, 10, 14);
        set(cr, darker(c, 0.4));
        cairo_fill(cr);
    }
    if (style == 1 || style == 9 || style == 4) {  // bow
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 0, -8);
            cairo_line_to(cr, side * 11, -2);
            cairo_line_to(cr, side * 11, -14);
            cairo_close_path(cr);
        }
        set(cr, item_colour2(style));
        cairo_fill(cr);
    }
    if (style == 3 || style == 7) {  // sneaker laces and sole
        cairo_move_to(cr, -18, -18);
        cairo_curve_to(cr, -8, -28, 8, -28, 18, -18);
        set(cr, kWhite);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    if (style == 8 || style == 2) glint(cr, -6, -10, 6, 0.9);
    shine(cr, -7, -14, 5, 3, 0.45);
    cairo_restore(cr);
}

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
    cairo_set_line_width(cr, lw * 2 / s);
    cairo_stroke_preserve(cr);
    pattern_fill(cr, style == 3 ? 1 : style == 7 ? 2 : style == 5 ? 4 : 0, c, item_colour2(style), 0.5);
    cairo_new_path(cr);
    if (style == 3 || style == 7) {
        cairo_rectangle(cr, -34, 0, 66, 5);
        set(cr, kWhite);
        cairo_fill(cr);
    }
    if (style == 1 || style == 9 || style == 4) {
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

void shoes(cairo_t* cr, int style, double lw) {
    shoe_single(cr, Figure::foot_l - 2, Figure::foot_y, style, 1.0, lw);
    shoe_single(cr, Figure::foot_r + 2, Figure::foot_y, style, 1.0, lw);
}

void bracelet(cairo_t* cr, double x, double y, double angle, int style, double s) {
    Rgb c = item_colour(style);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, s, s);
    double rx = 16, ry = 6;
    ellipse(cr, 0, 0, rx, ry);
    set(cr, kOutline);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    set(cr, style % 3 == 0 ? hex(0xdfe6ee) : hex(0xffc93c));
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    int beads = style == 2 || style == 6 ? 9 : style == 4 ? 5 : 3;
    for (int k = 0; k < beads; ++k) {
        double a = M_PI * (1.15 + 0.7 * k / std::max(1, beads - 1));
        double bx = std::cos(a) * rx, by = std::sin(a) * ry;
        if (style == 5 || style == 8) {
            star_path(cr, bx, by, 5, 2.2, 5);
        } else if (style == 7 || style == 10) {
            cairo_save(cr);
            cairo_scale(cr, 1, -1);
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
