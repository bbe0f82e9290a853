// What the sheets of pictures share (the contact sheet, the figure sheet,
// the review sheets): the ground and title, a picture fitted into its cell,
// the PNG written at the end.

#include <cairo.h>

#include <algorithm>

#include "Gen.h"

namespace artgen {

// Makes a cairo surface and context for the caller to draw on, with paint_fitted scaling pictures
// into cells, until finish_sheet writes the PNG and frees both, even when the write fails. The
// caller's title_style keeps the size, fill and line width set here.
Sheet start_sheet(int width, int height, Rgb ground, const std::string& title, double title_y,
                  TextStyle& title_style) {
    Sheet sheet;
    sheet.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    sheet.cr = cairo_create(sheet.surface);
    cairo_set_source_rgb(sheet.cr, ground.r, ground.g, ground.b);
    cairo_paint(sheet.cr);
    title_style.size = 30;
    title_style.fill = kOutline;
    title_style.line_width = 0;
    text(sheet.cr, title, width / 2.0, title_y, title_style);
    return sheet;
}

bool finish_sheet(Sheet& sheet, const std::string& png) {
    cairo_destroy(sheet.cr);
    sheet.cr = nullptr;
    const bool ok = cairo_surface_write_to_png(sheet.surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet.surface);
    sheet.surface = nullptr;
    return ok;
}

bool paint_fitted(cairo_t* cr, const std::string& path, double x, double y, int w, int h,
                  int inset) {
    cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
    // A failed load still gives a surface, in an error state, so it is destroyed below either way.
    const bool read = cairo_surface_status(img) == CAIRO_STATUS_SUCCESS;
    if (read) {
        const double iw = cairo_image_surface_get_width(img),
                     ih = cairo_image_surface_get_height(img);
        // The inset is split between opposite sides: a 400x100 picture in a 220x220 cell with
        // inset 20 gets scale 0.5 and starts 10 across, 85 down.
        const double s = std::min((w - inset) / iw, (h - inset) / ih);
        cairo_save(cr);
        cairo_translate(cr, x + (w - iw * s) / 2, y + (h - ih * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, img, 0, 0);
        // The filter belongs to the source pattern, so it must follow the call that sets the
        // source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(img);
    return read;
}

}  // namespace artgen
