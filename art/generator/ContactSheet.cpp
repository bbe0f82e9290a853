// A contact sheet: every image of the pack, scaled into a cell, with its name.

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Gen.h"
#include "Output.h"

namespace artgen {

bool write_contact_sheet(const std::vector<lumetta::art::ManifestEntry>& entries, const std::string& dir,
                         const std::string& out_png) {
    std::vector<const lumetta::art::ManifestEntry*> images;
    for (const auto& e : entries)
        if (e.kind == lumetta::art::AssetKind::image) images.push_back(&e);
    const int cols = 16, cell = 150, label = 34;
    int rows = static_cast<int>((images.size() + cols - 1) / cols);
    int W = cols * cell, H = rows * (cell + label) + 60;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.97, 0.95, 0.97);
    cairo_paint(cr);
    TextStyle title;
    title.size = 30;
    title.fill = kOutline;
    title.line_width = 0;
    char head[128];
    std::snprintf(head, sizeof head, "Lumetta Glow-Up art pack: %zu images", images.size());
    text(cr, head, W / 2.0, 30, title);
    int missing = 0;
    for (std::size_t k = 0; k < images.size(); ++k) {
        const auto& e = *images[k];
        double x = static_cast<double>(k % cols) * cell, y = 60 + static_cast<double>(k / cols) * (cell + label);
        // checkerboard shows transparency
        for (int cy = 0; cy < cell; cy += 15)
            for (int cx = 0; cx < cell; cx += 15) {
                bool dark = ((cx + cy) / 15) % 2;
                cairo_set_source_rgb(cr, dark ? 0.86 : 0.93, dark ? 0.84 : 0.92, dark ? 0.88 : 0.95);
                cairo_rectangle(cr, x + cx, y + cy, 15, 15);
                cairo_fill(cr);
            }
        std::string path = (std::filesystem::path(dir) / e.name).string();
        cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
            double s = std::min((cell - 8) / iw, (cell - 8) / ih);
            cairo_save(cr);
            cairo_translate(cr, x + (cell - iw * s) / 2, y + (cell - ih * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            ++missing;
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.2);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, x + 20, y + 20);
            cairo_line_to(cr, x + cell - 20, y + cell - 20);
            cairo_move_to(cr, x + cell - 20, y + 20);
            cairo_line_to(cr, x + 20, y + cell - 20);
            cairo_stroke(cr);
        }
        cairo_surface_destroy(img);
        TextStyle st;
        st.font = "Noto Sans";
        st.size = 11;
        st.fill = kOutline;
        st.line_width = 0;
        st.max_width = cell - 6;
        text(cr, e.name, x + cell / 2.0, y + cell + 9, st);
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", e.width, e.height);
        st.size = 10;
        st.fill = hex(0x8a6a80);
        text(cr, size, x + cell / 2.0, y + cell + 24, st);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(sheet, out_png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    std::printf("contact sheet %s: %zu images%s\n", out_png.c_str(), images.size(),
                missing ? " (some could not be read)" : "");
    return ok;
}

}  // namespace artgen
