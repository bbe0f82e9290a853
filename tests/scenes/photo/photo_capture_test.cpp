// The camera: the saved picture, the completion popup and its buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/PictureSaver.h"
#include "engine/RenderTexture.h"
#include "engine/SettingsStore.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/photo/photo_view_playarea.h"
#include "tests/support/GameHarness.h"

using testing_support::HarnessOptions;

namespace {

/// The game harness, letting the pictures still being written land before
/// the test's folder goes.
class GameHarness : public testing_support::GameHarness {
public:
    using testing_support::GameHarness::GameHarness;
    ~GameHarness() override { engine::PictureSaver::instance().finish_all(); }
};

namespace fs = std::filesystem;

// These serve both as pixel sizes and as design-space sizes. The tests assert that frames and
// saved pictures are exactly this large, so one design unit is one pixel and a node's box can be
// laid on an image without scaling.
constexpr int kW = 768;
constexpr int kH = 1024;

// ASSERT_NE returns from this helper only, not from the calling test: with a null node the failure
// is recorded, no tap is sent and the test runs on. The position is looked up at the moment of the
// call.
void tap_node(GameHarness& h, const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Vec2 p = GameHarness::world_position(node);
    h.tap(p.x, p.y);
}

// The returned pointer is borrowed from the running scene, so no test deletes it. Callers check it
// for null before they use it.
photo_view_playarea* open_photo_view(GameHarness& h) {
    h.run(photo_view_playarea::createScene());
    h.frame();
    return h.layer<photo_view_playarea>();
}

std::string saved_path() {
    return engine::FileUtils::instance().writable_path() + "Image_Save.png";
}

// The result of the read is not looked at. If nothing was read, the string stays empty and
// png_header turns it down as too short.
std::string read_bytes(const std::string& path) {
    std::string bytes;
    engine::FileUtils::read_file(path, bytes);
    return bytes;
}

// Without a view the image is empty, and the size assertions in the test then fail before any
// pixels are compared.
engine::Image current_frame() {
    engine::View* view = engine::Director::instance().view();
    return view != nullptr ? view->read_frame() : engine::Image{};
}

/// The node's content rectangle in design space.
engine::Rect world_box(const engine::Node* node) {
    // The rectangle starts at the node's own origin, not at its position, because the transform
    // already brings in position and scale, those of the parents included.
    const engine::Size s = node->content_size();
    return node->node_to_world_transform().apply(engine::Rect(0, 0, s.width, s.height));
}

/// Share of the pixels inside `box` (design space, shrunk by a margin
/// against edge blending) in which `a` and `b` differ by more than `tol`.
double differing_share(const engine::Image& a, const engine::Image& b, engine::Rect box,
                       int tol = 8) {
    // Design y grows upwards while image rows grow downwards, so the box's top edge gives the
    // first row. A box from y 700 to 800 becomes rows 227 up to, but not including, 321: 1024 -
    // 800 + 3 and 1024 - 700 - 3. Clamping keeps a box that reaches off the screen inside the
    // image.
    const int x0 = std::max(0, static_cast<int>(std::ceil(box.min_x())) + 3);
    const int x1 = std::min(kW, static_cast<int>(std::floor(box.max_x())) - 3);
    const int y0 = std::max(0, kH - static_cast<int>(std::floor(box.max_y())) + 3);
    const int y1 = std::min(kH, kH - static_cast<int>(std::ceil(box.min_y())) - 3);
    int total = 0, differing = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const engine::Color4B p = a.pixel(x, y), q = b.pixel(x, y);
            ++total;
            // One colour channel beyond the tolerance is enough, and a difference of exactly `tol`
            // still counts as equal. Alpha is left out, so a test that cares about it must check
            // it separately.
            if (std::abs(p.r - q.r) > tol || std::abs(p.g - q.g) > tol ||
                std::abs(p.b - q.b) > tol) {
                ++differing;
            }
        }
    }
    // An area with no pixels would divide by zero; it gives -1 instead, a value outside the 0 to 1
    // range of real shares.
    return total == 0 ? -1.0 : static_cast<double>(differing) / total;
}

/// Width, height and colour type from a PNG's header chunk.
struct PngHeader {
    // The colour type starts at -1 because 0 is itself a valid PNG colour type.
    bool png = false;
    int width = 0, height = 0, color_type = -1;
};
PngHeader png_header(const std::string& bytes) {
    PngHeader h;
    // Byte 25, the colour type, is the last one read, so 26 bytes are the least that can be
    // indexed. The length test stands first and short-circuits, which keeps the two compares from
    // running on a string too short for them.
    if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return h;
    // PNG stores its integers with the highest byte first. The cast matters where char is signed,
    // as a byte above 127 would otherwise turn negative and spoil the OR. The bytes 0, 0, 3, 0
    // give 3 * 256 = 768.
    auto be32 = [&](std::size_t at) {
        int v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    h.png = true;
    h.width = be32(16);
    h.height = be32(20);
    h.color_type = static_cast<unsigned char>(bytes[25]);
    return h;
}

/// Taps the camera and lets the capture and its save finish.
void take_picture(GameHarness& h, photo_view_playarea* pv) {
    tap_node(h, pv->camera_button);
    h.frame();
    engine::PictureSaver::instance().finish_all();
}

// Needs an open popup, since the close button is null otherwise. The 0.7 s outlast the shrinking,
// which is still under way 0.3 s after the tap.
void close_popup(GameHarness& h, photo_view_playarea* pv) {
    ASSERT_NE(pv->close_button, nullptr);
    tap_node(h, pv->close_button);
    h.advance(0.7);
}

// Collects error lines for as long as it lives. The sink holds `this`, so the object has to stay
// where it is and must take the sink out before its members go. The mutex covers lines logged from
// another thread while the test reads.
class LogCapture {
public:
    LogCapture() {
        engine::log::set_sink([this](engine::LogLevel level, std::string_view line) {
            std::lock_guard<std::mutex> lock(mutex_);
            // The line arrives as a view, so its text is copied into a string that can outlive the
            // call.
            if (level == engine::LogLevel::Error) errors_.emplace_back(line);
        });
    }
    ~LogCapture() { engine::log::set_sink(nullptr); }
    // Returns a copy, so the caller can loop over it without holding the lock.
    std::vector<std::string> errors() {
        std::lock_guard<std::mutex> lock(mutex_);
        return errors_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> errors_;
};

}  // namespace

// The saved picture is the photo view as the player sees it, minus the
// camera button, the background button and the settings panel.
TEST(PhotoCapture, SavedPictureShowsTheLookWithoutTheControls) {
    // This test reads the view's frame back, so it asks the harness for rendering.
    GameHarness h(HarnessOptions{.render = true});
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    std::error_code ec;
    // With an error code the removal does not throw when there is no file yet. Clearing the path
    // means that the picture read later comes from this capture.
    fs::remove(saved_path(), ec);

    // The frame as it would look without the controls, and as it is.
    pv->camera_button->set_visible(false);
    pv->bg_change_button->set_visible(false);
    pv->settings_panel->set_visible(false);
    // A change of visibility reaches the image only once a frame is drawn. Both reference images
    // are taken before the camera is tapped, as the popup would cover the view afterwards.
    h.frame();
    const engine::Image without_controls = current_frame();
    pv->camera_button->set_visible(true);
    pv->bg_change_button->set_visible(true);
    pv->settings_panel->set_visible(true);
    h.frame();
    const engine::Image frame = current_frame();
    ASSERT_EQ(frame.width, kW);
    ASSERT_EQ(frame.height, kH);

    take_picture(h, pv);
    const std::string bytes = read_bytes(saved_path());
    const PngHeader header = png_header(bytes);
    ASSERT_TRUE(header.png) << saved_path();
    EXPECT_EQ(header.width, kW);
    EXPECT_EQ(header.height, kH);
    EXPECT_EQ(header.color_type, 6) << "RGBA";

    const engine::Image saved = engine::Image::load_file(saved_path());
    ASSERT_EQ(saved.width, kW);
    ASSERT_EQ(saved.height, kH);
    const engine::Rect screen(0, 0, kW, kH);
    // The margin leaves 762 x 1018 = 775,716 pixels to compare, so fewer than about 7,757 may
    // differ.
    EXPECT_LT(differing_share(saved, without_controls, screen), 0.01);
    // differing_share ignores alpha, so the opacity of the picture is sampled here at its centre.
    EXPECT_EQ(saved.pixel(kW / 2, kH / 2).a, 255);

    // The controls were on screen, but not in the picture; the video button is.
    EXPECT_GT(differing_share(saved, frame, world_box(pv->camera_button)), 0.2);
    // Under a hidden control the saved picture shows the backdrop, so a good part of the box must
    // differ. The same comparison has to come out nearly equal for nodes that stay in the picture.
    EXPECT_GT(differing_share(saved, frame, world_box(pv->bg_change_button)), 0.2);
    EXPECT_GT(differing_share(saved, frame, world_box(pv->settings_panel->settings_button)), 0.2);
    EXPECT_LT(differing_share(saved, frame, world_box(pv->video_button)), 0.01);
    EXPECT_LT(differing_share(saved, frame, world_box(pv->dress)), 0.01);
    EXPECT_LT(differing_share(saved, frame, world_box(pv->hair)), 0.01);

    // The controls are back for the player.
    EXPECT_TRUE(pv->camera_button->is_visible());
    EXPECT_TRUE(pv->bg_change_button->is_visible());
    EXPECT_TRUE(pv->settings_panel->is_visible());
}

// The popup shows the captured picture the right way up inside the phone.
TEST(PhotoCapture, PopupShowsThePictureUpright) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    take_picture(h, pv);
    const engine::Image saved = engine::Image::load_file(saved_path());
    ASSERT_FALSE(saved.empty());

    h.advance(1.2);
    ASSERT_EQ(pv->popup_layer->scale_x(), 1.0f);
    ASSERT_NE(pv->captured_picture, nullptr);
    ASSERT_NE(pv->phone_frame, nullptr);
    EXPECT_EQ(pv->captured_picture->scale_x(), 0.5f);
    EXPECT_EQ(pv->captured_picture->scale_y(), 0.68f);
    const auto order = pv->popup_layer->children_in_draw_order();
    EXPECT_LT(std::find(order.begin(), order.end(), pv->captured_picture),
              std::find(order.begin(), order.end(), pv->phone_frame))
        << "the phone is drawn over the picture";

    // Look at the screen, without the phone in front of the picture.
    pv->phone_frame->set_visible(false);
    auto eye = engine::RenderTexture::create(kW, kH);
    ASSERT_NE(eye, nullptr);
    eye->render(*h.scene());
    const engine::Image& shown = eye->image();

    int samples = 0, upright = 0, flipped = 0;
    auto close = [](engine::Color4B p, engine::Color4B q) {
        return std::abs(p.r - q.r) <= 24 && std::abs(p.g - q.g) <= 24 && std::abs(p.b - q.b) <= 24;
    };
    for (int y = 400; y <= 850; y += 9) {
        for (int x = 200; x <= 568; x += 8) {
            const int u = 2 * x - 384;  // picture column under screen column x
            const int v =
                static_cast<int>(std::lround((y - 540) / 0.68 + 512));  // picture row, y up
            if (u < 0 || u >= kW || v < 0 || v >= kH) continue;
            const engine::Color4B on_screen = shown.pixel(x, kH - 1 - y);
            ++samples;
            if (close(on_screen, saved.pixel(u, kH - 1 - v))) ++upright;
            if (close(on_screen, saved.pixel(u, v))) ++flipped;
        }
    }
    ASSERT_GT(samples, 1000);
    EXPECT_GT(upright, samples * 85 / 100);
    EXPECT_GT(upright - flipped, samples / 20);
}

TEST(PhotoCapture, SecondCaptureReplacesTheSavedPicture) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    take_picture(h, pv);
    const std::string first = read_bytes(saved_path());
    ASSERT_TRUE(png_header(first).png);
    h.advance(1.2);
    close_popup(h, pv);
    EXPECT_FALSE(pv->popup_showing);
    EXPECT_EQ(pv->popup_layer->scale_x(), 0.0f);

    // Another backdrop, another picture.
    tap_node(h, pv->bg_change_button);
    h.advance(0.9);
    take_picture(h, pv);
    const std::string second = read_bytes(saved_path());
    ASSERT_TRUE(png_header(second).png);
    EXPECT_NE(first, second);
    EXPECT_EQ(h.host().count("AppLovin_FullAd"), 2);

    // Only the file itself is left in the folder, no temporary copies.
    std::vector<std::string> pngs;
    for (const auto& entry :
         fs::directory_iterator(engine::FileUtils::instance().writable_path())) {
        const std::string name = entry.path().filename().string();
        if (name.find("Image_Save") != std::string::npos) pngs.push_back(name);
    }
    EXPECT_EQ(pngs, std::vector<std::string>{"Image_Save.png"});

    // Only the newest opening's items are there.
    h.advance(1.2);
    EXPECT_EQ(h.sprites_with_image("IPhone_6S_Rose_Gold.png").size(), 1u);
    int close_buttons = 0;
    for (engine::Node* n : h.all_nodes()) {
        auto* item = dynamic_cast<engine::MenuItem*>(n);
        if (item != nullptr && item->normal_image() != nullptr &&
            item->normal_image()->texture_file() == "Setting_close.png") {
            ++close_buttons;
        }
    }
    EXPECT_EQ(close_buttons, 1);
}

// A picture that could not be saved is told to the player: the popup opens
// as ever, with a notice over the picture in the player's language, and its
// shares, faint, hand the host nothing (the file there, if any, is an older
// picture). Whether the write failed or there was no folder to write in.
TEST(PhotoCapture, AFailedSaveIsToldAndNothingOlderIsShared) {
    for (const bool no_folder : {false, true}) {
        SCOPED_TRACE(no_folder ? "no data folder" : "the write fails");
        GameHarness h;
        engine::SettingsStore::instance()->set_integer(lumetta::kKeyLanguage, 5);  // German
        auto* pv = open_photo_view(h);
        ASSERT_NE(pv, nullptr);
        take_picture(h, pv);  // an older picture, saved
        h.advance(1.2);
        ASSERT_TRUE(fs::exists(saved_path()));
        const std::string older = read_bytes(saved_path());
        close_popup(h, pv);
        h.advance(1.0);
        const std::string blocker = h.data_dir() + "/not-a-folder";
        if (no_folder) {
            std::ofstream(blocker) << "x";
            engine::FileUtils::instance().set_writable_path(blocker + "/photos/");
        } else {
            engine::FileUtils::set_write_fault_hook(
                [](engine::WriteStep step, const std::string& path) {
                    return step == engine::WriteStep::Rename &&
                           path.find("Image_Save.png") != std::string::npos;
                });
        }
        LogCapture log;
        take_picture(h, pv);
        h.advance(1.2);
        engine::PictureSaver::instance().finish_all();
        engine::FileUtils::set_write_fault_hook(nullptr);

        bool logged = false;
        for (const std::string& line : log.errors())
            logged = logged || line.find("Image_Save.png") != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_EQ(pv->picture_state, photo_view_playarea::Picture::NotSaved);
        // The popup as ever, the notice over the picture.
        EXPECT_TRUE(pv->popup_showing);
        EXPECT_EQ(pv->popup_layer->scale_x(), 1.0f);
        ASSERT_NE(pv->captured_picture, nullptr);
        ASSERT_NE(pv->not_saved_notice, nullptr);
        EXPECT_EQ(pv->not_saved_notice->texture()->file(), "Picture_Not_Saved_5.png");
        EXPECT_TRUE(pv->not_saved_notice->is_visible());
        EXPECT_EQ(pv->not_saved_notice->position(), pv->captured_picture->position());
        EXPECT_GT(pv->not_saved_notice->local_z_order(), pv->phone_frame->local_z_order());
        ASSERT_NE(pv->facebook_button, nullptr);
        EXPECT_EQ(GameHarness::world_position(pv->facebook_button), (engine::Vec2{260, 280}));
        EXPECT_LT(pv->facebook_button->opacity(), 255);
        // The shares click and hand over nothing.
        h.host().clear();
        h.audio().clear();
        tap_node(h, pv->facebook_button);
        tap_node(h, pv->twitter_button);
        EXPECT_TRUE(h.host().calls().empty());
        EXPECT_EQ(h.audio().effects_played(), (std::vector<std::string>{"click.mp3", "click.mp3"}));
        if (!no_folder) {
            EXPECT_EQ(read_bytes(saved_path()), older);
        }
        // The next picture that is saved is shared again, with no notice.
        engine::FileUtils::instance().set_writable_path(h.data_dir());
        close_popup(h, pv);
        h.advance(1.0);
        EXPECT_EQ(pv->not_saved_notice, nullptr);
        take_picture(h, pv);
        h.advance(1.2);
        EXPECT_EQ(pv->not_saved_notice, nullptr);
        EXPECT_EQ(pv->facebook_button->opacity(), 255);
        h.host().clear();
        tap_node(h, pv->facebook_button);
        EXPECT_EQ(h.host().calls(), std::vector<std::string>{"shareFb"});
    }
}

// A share tapped while the picture is still being written (a slow disk,
// held here until the test lets it go) waits for it: it goes to the host once
// the picture is saved, and never if the save fails.
TEST(PhotoCapture, AShareWhileThePictureIsBeingSavedWaitsForIt) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the save fails" : "the save succeeds");
        GameHarness h;
        auto* pv = open_photo_view(h);
        ASSERT_NE(pv, nullptr);
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        engine::FileUtils::set_write_fault_hook([&](engine::WriteStep step, const std::string&) {
            if (step != engine::WriteStep::WriteFirstHalf) return false;
            std::unique_lock<std::mutex> lock(mutex);
            opened.wait(lock, [&] { return open; });
            return fails;  // stopped dead there, as a crash would
        });
        tap_node(h, pv->camera_button);
        h.advance(1.2);  // the popup is open, the picture still on its way to the disk
        ASSERT_EQ(pv->picture_state, photo_view_playarea::Picture::Saving);
        h.host().clear();
        tap_node(h, pv->twitter_button);
        EXPECT_TRUE(h.host().calls().empty());
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
        engine::PictureSaver::instance().finish_all();
        h.advance(0.1);
        engine::FileUtils::set_write_fault_hook(nullptr);
        EXPECT_EQ(pv->picture_state, fails ? photo_view_playarea::Picture::NotSaved
                                           : photo_view_playarea::Picture::Saved);
        EXPECT_EQ(h.host().calls(),
                  fails ? std::vector<std::string>{} : std::vector<std::string>{"shareTwitter"});
    }
}

TEST(PhotoCapture, OpenSettingsRowIsClosedFirst) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    auto* panel = pv->settings_panel;
    tap_node(h, panel->settings_button);
    h.advance(1.5);
    ASSERT_TRUE(panel->panel_open);

    // Drops the sound of opening the row, so that the first and last effects below belong to the
    // camera press.
    h.audio().clear();
    const engine::Vec2 camera = GameHarness::world_position(pv->camera_button);
    // A press without a release shows that the row closes and the capture starts on touch-down.
    h.press(camera.x, camera.y);
    EXPECT_FALSE(panel->panel_open);
    EXPECT_EQ(h.host().count("AppLovin_FullAd"), 1);
    const auto effects = h.audio().effects_played();
    // With fewer than two effects, front and back would be the same entry or not exist. Their
    // order shows that the row closes before the camera clicks.
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects.front(), "tap_sound.mp3");
    EXPECT_EQ(effects.back(), "camera_Click.wav");
    h.release(camera.x, camera.y);
    EXPECT_TRUE(lumetta::input_enabled()) << "the camera tap itself does not lock input";
}

TEST(PhotoCapture, EveryCaptureAsksForOneAdvertisement) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        tap_node(h, pv->camera_button);
        h.frame();
        // Nothing is cleared between rounds, so these are running totals: 1, 2, 3. A round that
        // asked twice would fail at once.
        EXPECT_EQ(h.host().count("AppLovin_FullAd"), n);
        EXPECT_EQ(h.audio().count_effect("camera_Click.wav"), n);
        h.advance(1.2);
        EXPECT_EQ(pv->popup_layer->scale_x(), 1.0f);
        // The popup has to be gone before the next round, as its backdrop would take the camera
        // tap.
        close_popup(h, pv);
    }
}

// While the popup is up its backdrop takes every touch that misses its
// buttons: the photo view and its settings panel under it rest.
TEST(PhotoPopup, BackdropTakesTouchesAndTheButtonsUnderItRest) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    const engine::Vec2 camera = GameHarness::world_position(pv->camera_button);
    const engine::Vec2 bg = GameHarness::world_position(pv->bg_change_button);
    const engine::Vec2 video = GameHarness::world_position(pv->video_button);
    const engine::Vec2 settings = GameHarness::world_position(pv->settings_panel->settings_button);
    tap_node(h, pv->camera_button);
    h.advance(1.2);
    ASSERT_EQ(pv->popup_layer->scale_x(), 1.0f);
    ASSERT_NE(pv->backdrop_button, nullptr);
    EXPECT_EQ(pv->backdrop_button->normal_image()->opacity(), 150);

    // Opening the popup has already asked for an advertisement and played the camera sound; both
    // are dropped so that the lists must stay empty.
    h.host().clear();
    h.audio().clear();
    for (engine::Vec2 p : {camera, bg, video, settings}) {
        h.tap(p.x, p.y);
        h.advance(0.2);
    }
    EXPECT_TRUE(h.host().calls().empty());
    EXPECT_TRUE(h.audio().effects_played().empty());
    EXPECT_EQ(pv->background->texture_file(), "Dress_I Pad Size.png");
    EXPECT_FALSE(pv->settings_panel->panel_open);
    EXPECT_TRUE(lumetta::input_enabled());
    EXPECT_TRUE(pv->popup_showing);
    EXPECT_EQ(pv->popup_layer->scale_x(), 1.0f);

    // Closed again, the photo view's buttons work.
    close_popup(h, pv);
    EXPECT_EQ(pv->captured_picture, nullptr);
    EXPECT_EQ(pv->backdrop_button, nullptr);
    h.tap(bg.x, bg.y);
    EXPECT_EQ(pv->background->texture_file(), "Main-BG-1.png");
    // Outlasts the 0.8 s lock set by the backdrop change. The host's calls were cleared earlier,
    // so the count of 1 below is this capture alone.
    h.advance(1.0);
    h.tap(camera.x, camera.y);
    EXPECT_EQ(h.host().count("AppLovin_FullAd"), 1);
}

TEST(PhotoPopup, CloseButtonShrinksThePopupAway) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    tap_node(h, pv->camera_button);
    h.advance(0.3);
    EXPECT_EQ(pv->popup_layer->scale_x(), 0.0f) << "waits 0.5 s before it grows";
    h.advance(0.9);
    ASSERT_EQ(pv->popup_layer->scale_x(), 1.0f);

    h.audio().clear();
    tap_node(h, pv->close_button);
    EXPECT_TRUE(h.audio().effects_played().empty());
    // The contents go at the tap itself, while the empty layer takes until later to shrink to
    // zero.
    EXPECT_EQ(pv->captured_picture, nullptr);
    EXPECT_EQ(pv->phone_frame, nullptr);
    EXPECT_TRUE(h.sprites_with_image("IPhone_6S_Rose_Gold.png").empty());
    h.advance(0.3);
    EXPECT_GT(pv->popup_layer->scale_x(), 0.0f);
    h.advance(0.4);
    EXPECT_EQ(pv->popup_layer->scale_x(), 0.0f);
    EXPECT_FALSE(pv->popup_showing);
}

TEST(PhotoPopup, ShareAndVideoButtonsCallTheHostAndKeepThePopupOpen) {
    struct Case {
        const char* name;
        engine::MenuItem* photo_view_playarea::*button;
        const char* host_method;
    };
    const Case cases[] = {
        {"facebook", &photo_view_playarea::facebook_button, "shareFb"},
        {"twitter", &photo_view_playarea::twitter_button, "shareTwitter"},
        {"video", &photo_view_playarea::popup_video_button, "displayVideoAds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        auto* pv = open_photo_view(h);
        ASSERT_NE(pv, nullptr);
        tap_node(h, pv->camera_button);
        h.advance(1.2);
        engine::PictureSaver::instance().finish_all();  // the picture is saved: shares go at once
        h.host().clear();
        h.audio().clear();
        tap_node(h, pv->*c.button);
        EXPECT_EQ(h.host().calls(), std::vector<std::string>{c.host_method});
        EXPECT_EQ(h.audio().effects_played(), std::vector<std::string>{"click.mp3"});
        EXPECT_TRUE(pv->popup_showing);
        EXPECT_EQ(h.screen_name(), "photo_view_playarea");
    }
}

TEST(PhotoPopup, MenuButtonLeavesForTheHub) {
    GameHarness h;
    auto* pv = open_photo_view(h);
    ASSERT_NE(pv, nullptr);
    tap_node(h, pv->camera_button);
    h.advance(1.2);
    h.audio().clear();
    tap_node(h, pv->menu_button);
    // The scene change takes effect with this frame, and `pv` is not used after it.
    h.frame();
    EXPECT_EQ(h.audio().count_effect("click.mp3"), 1);
    EXPECT_EQ(h.screen_name(), "level_screen");
}
