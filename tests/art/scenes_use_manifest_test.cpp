// Every file a screen asks for is listed in the art manifest: each screen is
// built headless in strict mode, left running for a while, and the images,
// particle files and sounds it requested are looked up in the manifest.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "art/Manifest.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "scenes/care/Hair_Spa_Screen_Playarea.h"
#include "scenes/care/Nail_Spa_Playarea.h"
#include "scenes/care/spa_screen_playarea.h"
#include "scenes/front/HelloWorld.h"
#include "scenes/front/LanguageSelection.h"
#include "scenes/front/Loading_Screen.h"
#include "scenes/front/level_screen.h"
#include "scenes/photo/photo_view_playarea.h"
#include "scenes/styling/Dressup_playarea.h"
#include "scenes/styling/Makeup_screen_playarea.h"
#include "tests/support/GameHarness.h"

namespace {

struct ScreenCase {
    const char* name;
    std::function<std::unique_ptr<engine::Scene>()> make;
};

// GoogleTest finds this by argument type and prints the screen's name; otherwise it would show the
// raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

std::set<std::string> manifest_names() {
    std::set<std::string> names;
    for (const auto& e : lumetta::art::load_manifest(LUMETTA_ART_MANIFEST)) names.insert(e.name);
    return names;
}

class ScreensUseTheManifest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreensUseTheManifest, EveryRequestedFileIsListed) {
    const auto names = manifest_names();
    // Loading errors are not collected here, so an unreadable manifest shows up as an empty set
    // and stops the test at once.
    ASSERT_FALSE(names.empty());
    std::set<std::string> particles;
    {
        // The inner block ends the harness, and the screen with it, before the particle names are
        // checked; those are held in a set outside it.
        testing_support::GameHarness h({.strict_assets = true});
        h.run(GetParam().make());
        // Long enough for every timed effect of the screen (the loading
        // screen hands over to the main menu, which is checked too).
        for (int i = 0; i < 12 * 4; ++i) {
            h.advance(0.25);
            for (engine::Node* n : h.all_nodes()) {
                // Sampled after every step because an effect may leave the tree before the run
                // ends. Other nodes give a null cast, and a system without a file has no name to
                // look up.
                if (auto* p = dynamic_cast<engine::ParticleSystem*>(n); p && !p->file().empty()) {
                    particles.insert(p->file());
                }
            }
        }
        for (const std::string& file : engine::TextureCache::instance().requested_files()) {
            EXPECT_TRUE(names.count(file)) << "image not in the manifest: " << file;
        }
        for (const std::string& file : h.audio().effects_played()) {
            EXPECT_TRUE(names.count(file)) << "sound not in the manifest: " << file;
        }
        // The call log holds other operations too, so only those that start music are compared.
        for (const auto& call : h.audio().calls()) {
            if (call.op == "play_music") {
                EXPECT_TRUE(names.count(call.file)) << "music not in the manifest: " << call.file;
            }
        }
    }
    for (const std::string& file : particles) {
        EXPECT_TRUE(names.count(file)) << "particle file not in the manifest: " << file;
    }
}

// The table is built when the tests are registered, before any harness exists. Wrapping each
// factory in a lambda delays building the screen until its own test runs.
INSTANTIATE_TEST_SUITE_P(
    AllScreens, ScreensUseTheManifest,
    ::testing::Values(ScreenCase{"loading", [] { return Loading_Screen::createScene(); }},
                      ScreenCase{"menu", [] { return HelloWorld::createScene(); }},
                      ScreenCase{"language", [] { return LanguageSelection::scene(); }},
                      ScreenCase{"hub", [] { return level_screen::createScene(); }},
                      ScreenCase{"face", [] { return spa_screen_playarea::createScene(); }},
                      ScreenCase{"hair", [] { return Hair_Spa_Screen_Playarea::createScene(); }},
                      ScreenCase{"nail", [] { return Nail_Spa_Playarea::createScene(); }},
                      ScreenCase{"makeup", [] { return Makeup_screen_playarea::createScene(); }},
                      ScreenCase{"dressup", [] { return Dressup_playarea::createScene(); }},
                      ScreenCase{"photo", [] { return photo_view_playarea::createScene(); }}),
    [](const ::testing::TestParamInfo<ScreenCase>& param_info) {
        // Becomes the last part of the test's name, so each screen name must be unique and made of
        // letters, digits or underscores.
        return std::string(param_info.param.name);
    });

}  // namespace
