// What the frame figures call open over a screen: the language popup, a
// settings panel slid out, the photo view's popup.

#include <gtest/gtest.h>

#include "engine/PictureSaver.h"
#include "platform/desktop/ScreenOverlays.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/LanguageSelection.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/photo/photo_view_playarea.h"
#include "tests/support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// The tests walk a screen through user steps and after each one compare the text that
// open_overlays gives for the current scene: empty with nothing open, one name, or names joined by
// " + ". The menu test lets the panel and the popup overlap and closes them in the order they
// opened, while the photo test goes from capture to close. Game time is advanced between steps so
// that movements can finish before the next check.
std::string overlays(const GameHarness& game) { return desktop::open_overlays(*game.scene()); }

// Looks at direct children only and returns the first whose dynamic type is T or derives from it.
// A null parent or no match gives null, hence the asserts at the callers; the pointer is borrowed
// from the parent's list.
template <class T>
T* child_of(engine::Node* parent) {
    if (parent == nullptr) return nullptr;
    for (const auto& child : parent->children())
        if (auto* t = dynamic_cast<T*>(child.get())) return t;
    return nullptr;
}

TEST(ScreenOverlays, TheMenuWithItsLanguagePopupAndSettingsPanel) {
    GameHarness game;
    game.run(HelloWorld::createScene());
    game.advance(1.0);
    EXPECT_EQ(overlays(game), "");

    auto* menu = game.layer<HelloWorld>();
    auto* panel = child_of<lumetta::SettingsPanelBase>(menu);
    ASSERT_NE(panel, nullptr);
    panel->panel_clicked(panel->settings_button);
    game.advance(1.0);
    EXPECT_EQ(overlays(game), "settings panel");

    game.tap(100.0f, 200.0f);  // the language button
    auto* popup = child_of<LanguageSelection>(menu);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(overlays(game), "settings panel + language popup");

    // The same button that opened the panel now closes it, so "settings panel + language popup"
    // shrinks to "language popup".
    panel->panel_clicked(panel->settings_button);
    game.advance(1.0);
    EXPECT_EQ(overlays(game), "language popup");
    // Closed, the popup is moved far out of sight but stays.
    game.advance(2.0);
    popup->Button_TouchMethod(popup->close_button);
    // The same pointer is still a child while the answer below is empty, so mere presence in the
    // tree cannot count as open.
    EXPECT_EQ(child_of<LanguageSelection>(menu), popup);
    EXPECT_EQ(overlays(game), "");
}

TEST(ScreenOverlays, ThePhotoViewsPopupFromCaptureToClose) {
    GameHarness game;
    game.run(photo_view_playarea::createScene());
    game.frame();
    auto* pv = game.layer<photo_view_playarea>();
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(overlays(game), "");
    // Taking the position from the button itself keeps the tap on target if the layout changes.
    const engine::Vec2 camera = GameHarness::world_position(pv->camera_button);
    game.tap(camera.x, camera.y);
    game.frame();
    engine::PictureSaver::instance().finish_all();
    EXPECT_EQ(overlays(game), "photo popup");
    game.advance(1.0);
    ASSERT_NE(pv->close_button, nullptr);
    const engine::Vec2 close = GameHarness::world_position(pv->close_button);
    game.tap(close.x, close.y);
    game.advance(2.0);
    EXPECT_EQ(overlays(game), "");
}

}  // namespace
