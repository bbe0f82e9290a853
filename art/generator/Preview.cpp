// Scene previews: a few screens put together from the pack at the scenes'
// design points, to check by eye that the parts land on the girl.

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Output.h"

namespace artgen {
namespace {

// Builds one 768 by 1024 picture of a named scene and writes it as a PNG. A fixed table turns the
// scene name into an ordered list of parts, each with a file name, a point, a scale and an anchor.
// The list is painted front to back in table order, so an entry covers the ones before it wherever
// they overlap. Points count y upward from the bottom edge, while cairo counts downward from the
// top, so the drawing loop flips y as it places each part. An unknown name yields an empty list,
// which ends the run before any drawing.
struct Place {
    std::string file;
    // x and y place the anchor on the canvas; ax and ay say which spot of the image lands there,
    // as fractions from its left and bottom edges. The defaults centre an unscaled image. The
    // tables fill these fields by position, so their order must stay, and a row that sets an
    // anchor must spell out both scales first, as in 1, 1, 0.5, 0.
    double x, y, sx = 1, sy = 1, ax = 0.5, ay = 0.5;
};

// The match is exact and case-sensitive, and an empty result is the only sign of an unknown scene.
// File names must match the pack letter for letter, odd spellings and spaces included, because
// they are joined to the folder unchanged.
std::vector<Place> layout(const std::string& scene) {
    // Both eye parts come before the character so that it is painted over them.
    // Pimple-Red-Part.png and the first Pimple.png share one point, so their order decides which
    // lies on top.
    if (scene == "spa")
        return {{"spa_I Pad Size.png", 384, 512},
                {"Eye-White-Part.png", 383.001221, 642.785156},
                {"Eye-Ball.png", 382.002869, 634.79834},
                {"spa_character.png", 385, 483},
                {"Towel.png", 376.012695, 785.563843},
                {"Lips 1_Use.png", 385.996307, 479.054138},
                {"Bottom-Penall.png", 384, -10, 1, 1, 0.5, 0},
                {"Bottom-Penall.png", 384, 140.637901},
                {"Face-Dirty-Mask.png", 384.997955, 608.841003},
                {"Hair-1_Right-Wyw-Brow.png", 268.189819, 731.639282},
                {"Hair-2_Left-Eye-Brow.png", 284.163544, 724.650757},
                {"hair-3_Left-Eye-Brow.png", 333.083221, 717.66217},
                {"Hair-1_Right-Wyw-Brow.png", 452.886414, 711.672058},
                {"Hair-2_Right-Eye-Brow.png", 487.829071, 722.654053},
                {"Hair-3_Right-Eye-Brow.png", 526.765137, 717.66217},
                {"Pimple-Red-Part.png", 395.979919, 723.652344},
                {"Pimple.png", 395.979919, 723.652344},
                {"Pimple.png", 323.099609, 722.668762},
                {"Pimple.png", 361.037323, 601.852417},
                {"Pimple.png", 468.860199, 495.027924},
                {"Pimple.png", 398.974976, 403.178741},
                {"Pimple.png", 290.232437, 491.034454},
                {"Left Eye Dark part.png", 281.168488, 620.821289},
                {"Right Eye Dark Part.png", 485.832306, 621.819641},
                {"Applier.png", 158.376724, 190},
                {"Shower.png", 550.53717, 240.496857},
                {"LEft Cuce Use.png", 279.171753, 640.788452}};
    // The background, eye, character and lips rows repeat the spa points; a change to the shared
    // face has to be made in both tables.
    if (scene == "hair")
        return {{"spa_I Pad Size.png", 384, 512},
                {"Eye-White-Part.png", 383.001221, 642.785156},
                {"Eye-Ball.png", 382.002869, 634.79834},
                {"spa_character.png", 385, 483},
                {"hair_view_Hair 1_Use.png", 396.978241, 466.075439},
                {"Lips 1_Use.png", 385.996307, 479.054138},
                {"Hair-Dust.png", 382.002869, 597.859009},
                {"Bottom-Penall.png", 384, 0, 1, 1, 0.5, 0},
                {"Bottom-Penall.png", 384, 140.637901},
                {"Foam.png", 349.056976, 956.270386},
                {"Foam.png", 108.452164, 511.001617},
                {"Foam.png", 648.565002, 637.793396},
                {"Foam.png", 519.77655, 359.250885},
                {"Shampoo-on-Hand.png", 358, 880},
                {"Shampoo-Bottle.png", 158.376724, 240},
                {"Scrub.png", 550, 210}};
    // Each finger dust row reuses the point of its nail, for example 347.060242, 817.49823 for
    // left finger 1, and follows it so the dust is painted over the nail. Move the two together.
    if (scene == "nail")
        return {{"nai_view_I-Pad-Size.png", 384, 512},
                {"Hand-Joint.png", 385, 483},
                {"Left-Hand-dust.png", 217.27507, 520.980286},
                {"RIght-Hand-Dust.png", 544.735596, 503.01474},
                {"left_Nail-Finger-1.png", 347.060242, 817.49823},
                {"left_Nail-Finger-2.png", 231.250473, 853.439209},
                {"left_Nail-Finger-3.png", 132.412827, 829.478577},
                {"left_Nail-Finger-4.png", 63.525955, 746.614624},
                {"left_Nail-Thumb.png", 424.932373, 622.817993},
                {"right_Nail-Finger-1-Cut.png", 422.935638, 817.49823},
                {"right_Nail-Finger-2.png", 538.745422, 855.435913},
                {"right_Nail-Finger-3.png", 637.583069, 829.478577},
                {"right_Nail-Finger-4.png", 706.46991, 748.611389},
                {"right_Nail-Thumb.png", 342.068451, 624.814697},
                {"left_Finger-1-dust.png", 347.060242, 817.49823},
                {"right_finger-4-dust.png", 706.46991, 748.611389},
                {"Bottom-Penall.png", 384, 0, 1, 1, 0.5, 0},
                {"Bottom-Penall.png", 384, 140.637901},
                {"Shampoo-on-Hand.png", 219.270157, 478.055756},
                {"Foam.png", 330.088135, 772.572021},
                {"Shampoo-Bottle.png", 158.376724, 240},
                {"Scrub.png", 550, 210}};
    // The five lip panels step down by 115, from y 925 to 465, and follow Side-Penal.png so that
    // it does not cover them. That panel is squeezed to 0.9 in height only.
    if (scene == "makeup")
        return {{"makeup_I-Pad-Size.png", 384, 512},
                {"Eye-White-Part.png", 375.014343, 676.729431},
                {"Lence 1_Use.png", 373.017639, 674.732727},
                {"makeup_Character.png", 375, 523},
                {"Eye Shadow 5_Use.png", 375.014343, 688.709717},
                {"Eye Lash 1_Use.png", 372.019257, 674.732727},
                {"Neckless 1_Use.png", 386.99469, 214.491959},
                {"Blusher 1_Use.png", 376.012695, 550.936035},
                {"makeupHair 5_Use.png", 386.99469, 504.009827},
                {"Earing 1_Use.png", 380.004486, 523.980286},
                {"Lips 1_Use.png", 375.014343, 524.978699},
                {"Bottom-Penall.png", 384, -10, 1, 1, 0.5, 0},
                {"Bottom-Penall.png", 384, 140.637901},
                {"down_panal_next_button.png", 735.422363, 270.334534},
                {"Lence-Tool-Penal.png", 150, 180},
                {"Eye-Lash-Tool-Penal.png", 620, 230},
                {"Side-Penal.png", 700, 680, 1, 0.9},
                {"Lip 1_Penal.png", 715, 925, 0.6, 0.6},
                {"Lip 2_Penal.png", 715, 810, 0.6, 0.6},
                {"Lip 3_Penal.png", 715, 695, 0.6, 0.6},
                {"Lip 4_Penal.png", 715, 580, 0.6, 0.6},
                {"Lip 5_Penal.png", 715, 465, 0.6, 0.6},
                {"dress_up_next_button.png", 725.437134, 375},
                {"video_ads_button.png", 60.430603, 830.25061, 0.9, 0.9},
                {"Setting-Button.png", 60, 960, 1.2, 1.2}};
    // Eye Lash 1_Use.png is drawn at a quarter of the size it has in the makeup scene. The shoe
    // precedes the dress, and the hair follows both dress and necklace, which fixes what overlaps
    // what. The left buttons sit 130 apart, from y 820 down to 170.
    if (scene == "dress")
        return {{"Dress_I Pad Size.png", 384, 512},
                {"dress_Eye-White-Part.png", 395.979919, 919.330933},
                {"Lence-3_Use.png", 395.979919, 917.334229},
                {"dress_Character.png", 384, 520},
                {"Eye-Shadow-2_Use.png", 395.979919, 919.330933},
                {"Eye Lash 1_Use.png", 395.979919, 916.335876, 0.25, 0.25},
                {"Blusher-1_Use.png", 397.976654, 889.380188},
                {"Lips 2_Use.png", 395.979919, 878.398193, 0.25, 0.25},
                {"Shoe 1_use.png", 462.870026, 138.613297},
                {"Dress 1_Use.png", 397.976654, 451.100067},
                {"Neckless-1_Use.png", 398.974976, 789.544128},
                {"Braclate 1_Use.png", 526.765137, 736.631042},
                {"Hair-2_Use.png", 399.973328, 873.406433},
                {"Earing-1_Use.png", 396.978241, 875.403137},
                {"Dress button.png", 70, 820},
                {"Earing Button.png", 70, 690},
                {"Hair_button.png", 70, 560},
                {"Neckless button.png", 70, 430},
                {"shoe Buttoon.png", 70, 300},
                {"Braclate Button.png", 70, 170},
                {"Side-Penal.png", 700, 500, 1, 0.9},
                {"Dress 1_Penal.png", 715, 750, 0.6, 0.6},
                {"Dress 2_Penal.png", 715, 620, 0.6, 0.6},
                {"Dress 3_Penal.png", 715, 495, 0.6, 0.6},
                {"Dress 4_Penal.png", 715, 375, 0.6, 0.6},
                {"Dress 5_Penal.png", 715, 255, 0.6, 0.6},
                {"video_ads_button.png", 200, 820, 0.7, 0.7}};
    if (scene == "menu")
        return {{"main_IPadSize.png", 384, 512},
                {"Language_title_3.png", 375.810974, 912.319458},
                {"Character_Normal1.png", 280.170135, 377.221375},
                {"Play-Button.png", 650.743774, 495.036072},
                {"video_ads_button.png", 700, 330, 0.9, 0.9},
                {"Multi_Button.png", 100, 200},
                {"Setting-Button.png", 700, 200, 1.2, 1.2}};
    // Two rows of three, but the lower one runs Level-6, Level-4, Level-5 from left to right.
    // Level-5.png alone is widened, by 5 percent.
    if (scene == "hub")
        return {{"level_Background.png", 384, 512},
                {"Level-1.png", 151.381653, 801.524475},
                {"Level-2.png", 383.001221, 806.516296},
                {"Level-3.png", 615.619141, 803.521179},
                {"Level-6.png", 151.381653, 512.998413},
                {"Level-4.png", 383.001221, 512.998413},
                {"Level-5.png", 618.615906, 512.998413, 1.05, 1},
                {"Coming-Soon.png", 408.958588, 192.524765},
                {"video_ads_button.png", 720.430603, 968.25061, 0.8, 0.8},
                {"Home-Button.png", 60, 970}};
    // The trees use ay = 0, so they stand on their points: the bottom edge of Tree-1.png falls at
    // 1024 - 208.498505, about 815.5 from the top.
    if (scene == "loading")
        return {{"Loading_Background.png", 384, 512},
                {"Cloud-1.png", 600, 680},
                {"Cloud-2.png", 150, 830},
                {"Cloud-3.png", 500, 950},
                {"Tree-1.png", 252.216034, 208.498505, 1, 1, 0.5, 0},
                {"Tree-2.png", 396.978241, 235.454239, 1, 1, 0.5, 0},
                {"Tree-3.png", 528.761841, 233.45752, 1, 1, 0.5, 0},
                {"Bird-1.png", 300, 650},
                {"Bird-3.png", 420, 700},
                {"Loding_Salon_Title.png", 384, 800},
                {"Loading-3.png", 384, 480},
                {"boy4.png", 642.574829, 175.552643},
                {"girl7.png", 135.414459, 175.552643}};
    // The close button uses ay = 1 and hangs from its point, with its top edge 1024 - 860 = 164
    // below the canvas top. The languages fill columns at x 180, 380 and 580, leaving the last
    // cell of the fourth row empty.
    if (scene == "language")
        return {{"main_IPadSize.png", 384, 512},
                {"black_bg.png", 384, 512},
                {"popup.png", 384, 512},
                {"PopUp_Close.png", 670, 860, 1, 1, 0.5, 1},
                {"Language_1.png", 180, 740, 0.7, 0.7},
                {"Language_2.png", 380, 740, 0.7, 0.7},
                {"Language_3.png", 580, 740, 0.7, 0.7},
                {"Language_4.png", 180, 570, 0.7, 0.7},
                {"Language_5.png", 380, 570, 0.7, 0.7},
                {"Language_6.png", 580, 570, 0.7, 0.7},
                {"Language_7.png", 180, 400, 0.7, 0.7},
                {"Language_8.png", 380, 400, 0.7, 0.7},
                {"Language_9.png", 580, 400, 0.7, 0.7},
                {"Language_10.png", 180, 235, 0.7, 0.7},
                {"Language_11.png", 380, 235, 0.7, 0.7}};
    // Repeats most of the dress scene's body points with other items chosen, so moving the figure
    // there means moving it here too.
    if (scene == "photo")
        return {{"Main-BG-3.png", 384, 512},
                {"dress_Eye-White-Part.png", 395.979919, 919.330933},
                {"Lence-1_Use.png", 395.979919, 917.334229},
                {"dress_Character.png", 384, 520},
                {"Eye-Shadow-1_Use.png", 395.979919, 919.330933},
                {"Eye Lash 4_Use.png", 397.976654, 916.335876, 0.25, 0.25},
                {"Blusher-1_Use.png", 397.976654, 889.380188},
                {"Lips 1_Use.png", 395.979919, 878.398193, 0.25, 0.25},
                {"Shoe 5_use.png", 462.870026, 138.613297},
                {"Dress 5_Use.png", 397.976654, 451.100067},
                {"Neckless-2_Use.png", 401.970062, 790.54248},
                {"Braclate 3_Use.png", 526.765137, 736.631042},
                {"Hair-5_Use.png", 399.973328, 873.406433},
                {"Earing-3_Use.png", 396.978241, 875.403137},
                {"Camera-Button.png", 85, 750},
                {"Bg-Change-Button.png", 85, 550},
                {"video_ads_button.png", 720.430603, 968.25061, 0.8, 0.8}};
    return {};
}

}  // namespace

// Returns false for an unknown scene or a failed write. A part that cannot be loaded does not
// affect the result.
bool write_preview(const std::string& scene, const std::string& dir, const std::string& out_png) {
    auto places = layout(scene);
    if (places.empty()) {
        // This list of names is kept by hand; a scene added to the table needs adding here as
        // well.
        std::fprintf(stderr,
                     "unknown preview '%s' (spa, hair, nail, makeup, dress, photo, menu, hub, "
                     "loading, language)\n",
                     scene.c_str());
        return false;
    }
    // RGB24 carries no alpha, so the saved picture is opaque and the grey fill shows wherever no
    // part covers it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 768, 1024);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    for (const auto& p : places) {
        std::string path = (std::filesystem::path(dir) / p.file).string();
        cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
        // On failure cairo hands back an error surface rather than null, so the status has to be
        // checked. A missing or unreadable part is skipped without a message and the rest are
        // still drawn.
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            // Saved and restored around each part; otherwise the shifts and scales would pile up
            // from one part to the next.
            cairo_save(cr);
            // Moving the origin to the anchor before scaling makes the part grow or shrink around
            // that point, and leaves the point itself unscaled.
            cairo_translate(cr, p.x, 1024 - p.y);
            cairo_scale(cr, p.sx, p.sy);
            // The offset is in image pixels because the scale is already in force, so this must
            // follow the two calls above. ay counts from the bottom, hence 1 - ay: with ay = 0 the
            // image starts h above the anchor and ends on it, with ay = 1 it starts at the anchor.
            cairo_set_source_surface(cr, img, -w * p.ax, -h * (1 - p.ay));
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // Needed for error surfaces too, so it stays outside the status check.
        cairo_surface_destroy(img);
    }
    // Only the context's own reference to the surface is dropped here; s stays valid for the write
    // below.
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, out_png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace artgen
