// A contact sheet: every image of the pack, scaled into a cell, with its name.

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "Gen.h"
#include "Output.h"

namespace artgen {

// Two PNG overviews of a generated art pack are painted here with cairo. The first puts the
// manifest's image entries into a grid, sixteen to a row. The second dresses a figure in items 1
// to 10 of twelve categories, one category per row, by taking a default look, swapping in the
// numbered file and painting the sprites through a zoomed, clipped window. Both open a sheet with
// start_sheet, draw on its cairo context and return what finish_sheet reports, so an unreadable
// image doesn't by itself change the result.
bool write_contact_sheet(const std::vector<lumetta::art::ManifestEntry>& entries,
                         const std::string& dir, const std::string& out_png) {
    // The pointers refer into entries, which must stay unchanged while the sheet is drawn.
    std::vector<const lumetta::art::ManifestEntry*> images;
    for (const auto& e : entries)
        if (e.kind == lumetta::art::AssetKind::image) images.push_back(&e);
    const int cols = 16, cell = 150, label = 34;
    // Rounds up so that a partly filled last row gets its space: 33 images give (33 + 15) / 16 = 3
    // rows. With no images there are 0 rows and only the 60 units for the title remain.
    int rows = static_cast<int>((images.size() + cols - 1) / cols);
    int W = cols * cell, H = rows * (cell + label) + 60;
    char head[128];
    std::snprintf(head, sizeof head, "Lumetta Glow-Up art pack: %zu images", images.size());
    TextStyle title;
    Sheet sheet = start_sheet(W, H, {0.97, 0.95, 0.97}, head, 30, title);
    cairo_t* cr = sheet.cr;
    int missing = 0;
    for (std::size_t k = 0; k < images.size(); ++k) {
        const auto& e = *images[k];
        // Column and row come from integer arithmetic before the cast: image 17 is in column 1,
        // row 1, so x = 150 and y = 60 + 184 = 244.
        double x = static_cast<double>(k % cols) * cell,
               y = 60 + static_cast<double>(k / cols) * (cell + label);
        // checkerboard shows transparency
        for (int cy = 0; cy < cell; cy += 15)
            for (int cx = 0; cx < cell; cx += 15) {
                // The squares alternate by the parity of their column plus row, ten of them along
                // each side of a cell.
                bool dark = ((cx + cy) / 15) % 2;
                cairo_set_source_rgb(cr, dark ? 0.86 : 0.93, dark ? 0.84 : 0.92,
                                     dark ? 0.88 : 0.95);
                cairo_rectangle(cr, x + cx, y + cy, 15, 15);
                cairo_fill(cr);
            }
        std::string path = (std::filesystem::path(dir) / e.name).string();
        // An unreadable image gets a red cross in its cell and the sheet goes on, so its name and
        // manifest size still appear below.
        if (!paint_fitted(cr, path, x, y, cell, cell, 8)) {
            ++missing;
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.2);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, x + 20, y + 20);
            cairo_line_to(cr, x + cell - 20, y + cell - 20);
            cairo_move_to(cr, x + cell - 20, y + 20);
            cairo_line_to(cr, x + 20, y + cell - 20);
            cairo_stroke(cr);
        }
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
    bool ok = finish_sheet(sheet, out_png);
    std::printf("contact sheet %s: %zu images%s\n", out_png.c_str(), images.size(),
                missing ? " (some could not be read)" : "");
    return ok;
}

}  // namespace artgen

// ---- the figure wearing every item --------------------------------------------------

namespace artgen {
namespace {

// One sprite of a styling screen: the file, its design point, scale and z.
struct Worn {
    std::string file;
    // The point is where the image's centre lands, with y counted upwards from the bottom of the
    // screen; the scale works about that centre.
    double x, y, scale;
    // Higher values are painted later, and equal values keep their order in the list.
    int z;
};

// The wardrobe's look with its defaults, in the scene's order of creation.
std::vector<Worn> wardrobe_look() {
    // Order matters among equal z: the eye white and lens come before the character and so lie
    // beneath it. The bracelet is listed before the hair but its z of 7 against 6 paints it over
    // the hair.
    return {{"dress_Eye-White-Part.png", 395.979919, 919.330933, 1, 0},
            {"Lence-1_Use.png", 395.979919, 917.334229, 1, 0},
            {"dress_Character.png", 384, 520, 1, 0},
            {"Eye-Shadow-1_Use.png", 395.979919, 919.330933, 1, 0},
            {"Eye Lash 1_Use.png", 395.979919, 916.335876, 0.25, 0},
            {"Blusher-1_Use.png", 397.976654, 889.380188, 1, 0},
            {"Lips 1_Use.png", 395.979919, 878.398193, 0.25, 0},
            {"Shoe 1_use.png", 462.870026, 138.613297, 1, 0},
            {"Dress 1_Use.png", 397.976654, 451.100067, 1, 5},
            {"Neckless-1_Use.png", 398.974976, 789.544128, 1, 5},
            {"Braclate 1_Use.png", 526.765137, 736.631042, 1, 7},
            {"Hair-2_Use.png", 399.973328, 873.406433, 1, 6},
            {"Earing-1_Use.png", 396.978241, 875.403137, 1, 10}};
}

// The makeup table's bust with its defaults.
std::vector<Worn> makeup_look() {
    // With every z at 0, the list alone sets the painting order, from the eye white at the back to
    // the lips in front.
    return {{"Eye-White-Part.png", 375.014343, 676.729431, 1, 0},
            {"Lence 1_Use.png", 373.017639, 674.732727, 1, 0},
            {"makeup_Character.png", 375, 523, 1, 0},
            {"Eye Shadow 5_Use.png", 375.014343, 688.709717, 1, 0},
            {"Eye Lash 1_Use.png", 372.019257, 674.732727, 1, 0},
            {"Neckless 1_Use.png", 386.99469, 214.491959, 1, 0},
            {"Blusher 1_Use.png", 376.012695, 550.936035, 1, 0},
            {"makeupHair 5_Use.png", 386.99469, 504.009827, 1, 0},
            {"Earing 1_Use.png", 380.004486, 523.980286, 1, 0},
            {"Lips 1_Use.png", 375.014343, 524.978699, 1, 0}};
}

// Draws the look into cr, whose user space is design space seen on screen
// (y down from the top of the 768 x 1024 screen).
void compose(cairo_t* cr, const std::string& dir, std::vector<Worn> look) {
    // The sort must be stable, since many sprites share a z and rely on their list order. It works
    // on the function's own copy of the look.
    std::stable_sort(look.begin(), look.end(),
                     [](const Worn& a, const Worn& b) { return a.z < b.z; });
    for (const auto& w : look) {
        std::string path = (std::filesystem::path(dir) / w.file).string();
        cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
        // A failed load still returns a surface, one carrying an error status. The sprite is then
        // skipped without a message, and the surface is destroyed either way.
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            double iw = cairo_image_surface_get_width(img),
                   ih = cairo_image_surface_get_height(img);
            cairo_save(cr);
            // Turns the upward design y into cairo's downward one: a sprite at y = 520 is centred
            // 504 below the top.
            cairo_translate(cr, w.x, 1024 - w.y);
            cairo_scale(cr, w.scale, w.scale);
            // Offsetting by half the size puts the image's centre on the origin, so the scale
            // above doesn't move it from its design point.
            cairo_set_source_surface(cr, img, -iw / 2, -ih / 2);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(img);
    }
}

struct SheetRow {
    const char* label;
    const char* pattern;    // the worn file of the category, %d the item
    bool bust;              // worn at the makeup table rather than in the wardrobe
    // Here too y counts upwards, so y1 is the upper edge of the window and must exceed y0.
    double x0, y0, x1, y1;  // the part of the screen shown (design points)
    double scale;           // its size on the sheet (1: as on the screen)
};

// Puts n in place of the pattern's %d, so "Hair-%d_Use.png" with 3 gives "Hair-3_Use.png". The
// pattern must contain %d, as the position found isn't checked; of_pattern needs the same.
std::string numbered(const std::string& pattern, int n) {
    std::size_t at = pattern.find("%d");
    return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

// Whether `file` is one of the pattern's items.
bool of_pattern(const std::string& pattern, const std::string& file) {
    std::size_t at = pattern.find("%d");
    std::string stem = pattern.substr(0, at), tail = pattern.substr(at + 2);
    // The length test demands at least one character between stem and tail, and keeps the two from
    // overlapping in a short name. The comparison is case-sensitive, hence the lower-case "_use"
    // in the shoe pattern.
    if (file.size() <= stem.size() + tail.size() || file.compare(0, stem.size(), stem) != 0 ||
        file.compare(file.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    // What is left in the middle must be all digits. The cast is needed because isdigit is
    // undefined for negative char values.
    for (std::size_t i = stem.size(); i < file.size() - tail.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(file[i]))) return false;
    return true;
}

}  // namespace

bool write_figure_sheet(const std::string& dir, const std::string& out_png) {
    // Each pattern has to match a file in the default look its row uses, spelling and punctuation
    // included, or all ten cells would show the same unchanged figure.
    const SheetRow rows[] = {
        {"hair", "Hair-%d_Use.png", false, 250, 640, 590, 1045, 1},
        {"hair at the makeup table", "makeupHair %d_Use.png", true, 40, 60, 730, 1024, 0.5},
        {"dress", "Dress %d_Use.png", false, 170, 40, 610, 1045, 0.75},
        {"earrings", "Earing-%d_Use.png", false, 320, 830, 480, 1000, 2},
        {"necklace", "Neckless-%d_Use.png", false, 320, 740, 480, 880, 2},
        {"bracelet", "Braclate %d_Use.png", false, 420, 640, 580, 820, 2},
        {"shoes", "Shoe %d_use.png", false, 300, 80, 540, 380, 1.4},
        {"lenses", "Lence-%d_Use.png", false, 346, 880, 446, 960, 3.3},
        {"eye shadow", "Eye-Shadow-%d_Use.png", false, 346, 880, 446, 960, 3.3},
        {"eye lashes", "Eye Lash %d_Use.png", false, 346, 880, 446, 960, 3.3},
        {"blusher", "Blusher-%d_Use.png", false, 346, 860, 446, 940, 3.3},
        {"lipstick", "Lips %d_Use.png", false, 346, 850, 446, 930, 3.3},
    };
    const double label_w = 170, pad = 14, title_h = 70;
    double H = title_h, widest = 0;
    for (const auto& r : rows) {
        // The row height plus padding above and below must agree with the step of y at the end of
        // the drawing loop, or the rows would outgrow the sheet.
        H += (r.y1 - r.y0) * r.scale + 2 * pad;
        widest = std::max(widest, (r.x1 - r.x0) * r.scale);
    }
    // The widest window sets the pitch of all columns. That is the makeup hair at 690 * 0.5 = 345,
    // so W = 170 + 10 * 359 + 14 = 3774.
    const int W = static_cast<int>(label_w + 10 * (widest + pad) + pad);
    TextStyle title;
    Sheet sheet = start_sheet(W, static_cast<int>(H), {0.97, 0.95, 0.97},
                              "The figure wearing items 1 to 10 of every category", 34, title);
    cairo_t* cr = sheet.cr;
    TextStyle label = title;
    label.size = 18;
    label.max_width = label_w - 16;
    double y = title_h;
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        const SheetRow& row = rows[r];
        const double h = (row.y1 - row.y0) * row.scale, cell_w = (row.x1 - row.x0) * row.scale;
        text(cr, row.label, label_w / 2, y + pad + h / 2, label);
        for (int n = 1; n <= 10; ++n) {
            const double x = label_w + (n - 1) * (widest + pad);
            // The look is built afresh for every cell, so only the row's own category differs from
            // the defaults.
            std::vector<Worn> look = row.bust ? makeup_look() : wardrobe_look();
            for (auto& w : look)  // the worn sprite of this category takes item n
                if (of_pattern(row.pattern, w.file)) w.file = numbered(row.pattern, n);
            // The save and restore confine the clip and the zoom to this cell; without them clips
            // would intersect and later cells would come out empty.
            cairo_save(cr);
            cairo_rectangle(cr, x, y + pad, cell_w, h);
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 1, 0.98, 0.96);
            cairo_paint(cr);
            cairo_translate(cr, x, y + pad);
            cairo_scale(cr, row.scale, row.scale);
            // Moves the window's upper left corner to the cell's corner; points are shifted first,
            // then scaled, then placed. For earrings, y1 = 1000 lies 24 below the screen's top, so
            // a sprite centred at 875.4 lands (148.6 - 24) * 2 = 249.2 down the cell. A y1 of 1045
            // leaves a margin above the screen.
            cairo_translate(cr, -row.x0, -(1024 - row.y1));
            compose(cr, dir, look);
            cairo_restore(cr);
            char num[8];
            std::snprintf(num, sizeof num, "%d", n);
            TextStyle nst = label;
            nst.size = 16;
            nst.fill = hex(0x8a6a80);
            // Drawn after the restore, so the number is in sheet units, unscaled by the row's
            // zoom, and lies over the figure.
            text(cr, num, x + 14, y + pad + 14, nst);
        }
        y += h + 2 * pad;
    }
    bool ok = finish_sheet(sheet, out_png);
    std::printf("figure sheet %s\n", out_png.c_str());
    return ok;
}

}  // namespace artgen
