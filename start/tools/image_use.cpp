// lumetta-image-use: builds every screen of the game with an art pack and
// writes which images each one holds once built, in the form the texture
// cache reads back ("image-use.txt" in the pack). With it the game decodes a
// screen's images during the wait before its very first visit too; later
// visits use what the run itself saw. The build writes it into the
// generated pack:
//
//   lumetta-image-use --assets DIR --out DIR/image-use.txt

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "app/GameInfo.h"
#include "app/GameState.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/SettingsStore.h"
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

namespace {

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s --assets DIR --out FILE\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--assets")
            assets = argv[i + 1];
        else if (arg == "--out")
            out = argv[i + 1];
        else
            return usage(argv[0]);
    }
    if (assets.empty() || out.empty() || argc % 2 == 0) return usage(argv[0]);

    namespace fs = std::filesystem;
    std::string data = (fs::temp_directory_path() / "lumetta-image-use-XXXXXX").string();
    if (::mkdtemp(data.data()) == nullptr) {
        std::fprintf(stderr, "lumetta-image-use: cannot create a temporary data folder\n");
        return 1;
    }
    // A fresh player: the default look, the English title, no host.
    lumetta::introduce_to_engine();
    auto& files = engine::FileUtils::instance();
    files.set_asset_dirs({assets});
    files.set_writable_path(data);
    engine::device::set_language_code("en");
    lumetta::set_host_backend(std::make_unique<lumetta::RecordingHost>());
    lumetta::reset_game_state();
    engine::TextureCache& cache = engine::TextureCache::instance();
    cache.clear();

    // Each switch makes the cache note what the new screen holds.
    const std::vector<std::function<std::unique_ptr<engine::Scene>()>> screens = {
        [] { return Loading_Screen::createScene(); },
        [] { return HelloWorld::createScene(); },
        [] { return LanguageSelection::scene(); },
        [] { return level_screen::createScene(); },
        [] { return spa_screen_playarea::createScene(); },
        [] { return Hair_Spa_Screen_Playarea::createScene(); },
        [] { return Nail_Spa_Playarea::createScene(); },
        [] { return Makeup_screen_playarea::createScene(); },
        [] { return Dressup_playarea::createScene(); },
        [] { return photo_view_playarea::createScene(); },
    };
    auto& director = engine::Director::instance();
    for (const auto& make : screens) director.run_with_scene(make());
    const std::string text =
        "# The images each screen holds once built (lumetta-image-use): the game\n"
        "# decodes them during the wait before the switch to it.\n" +
        cache.use_record_text();

    director.reset();
    cache.clear();
    lumetta::set_host_backend(nullptr);
    engine::SettingsStore::reset_instance();
    engine::Audio::instance().set_backend(nullptr);
    std::error_code ignored;
    fs::remove_all(data, ignored);

    if (!engine::FileUtils::write_file_atomic(out, text)) {
        std::fprintf(stderr, "lumetta-image-use: cannot write '%s'\n", out.c_str());
        return 1;
    }
    return 0;
}
