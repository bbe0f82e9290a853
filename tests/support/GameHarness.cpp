/*
 * Adds the game's shared state to the engine set-up: a recording host, a reset game state and a
 * settings store that starts afresh. The base constructor has run by then, so its data folder is
 * normally reused. run() lets the settling time pass after the scene starts, while run_at_once()
 * leaves the clock alone.
 */
#include "tests/support/GameHarness.h"

#include <cstdlib>
#include <filesystem>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/SettingsStore.h"

namespace testing_support {

GameHarness::GameHarness(HarnessOptions options) : EngineHarness(options) {
    lumetta::reset_game_state();
    lumetta::set_host_backend(std::make_unique<lumetta::RecordingHost>());
    // Tried again only when the base got no folder; data_dir_ belongs to the base, whose
    // destructor deletes either one.
    if (data_dir_.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumetta-game-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) data_dir_ = pattern;
    }
    engine::FileUtils::instance().set_writable_path(data_dir_);
    engine::SettingsStore::reset_instance();
}

GameHarness::~GameHarness() {
    // This runs before the base destructor, so the data folder still exists here.
    lumetta::set_host_backend(nullptr);
    engine::SettingsStore::reset_instance();
    lumetta::reset_game_state();
}

lumetta::RecordingHost& GameHarness::host() {
    lumetta::RecordingHost* recorder = lumetta::host_recorder();
    if (recorder == nullptr) {
        ADD_FAILURE() << "the host backend is not a recorder";
        lumetta::set_host_backend(std::make_unique<lumetta::RecordingHost>());
        recorder = lumetta::host_recorder();
    }
    return *recorder;
}

void GameHarness::run(std::unique_ptr<engine::Scene> scene) {
    run_at_once(std::move(scene));
    settle();
}

void GameHarness::settle() { advance(lumetta::GameLayer::kSettleSeconds); }

void GameHarness::run_at_once(std::unique_ptr<engine::Scene> scene) {
    EngineHarness::run(std::move(scene));
}

std::string GameHarness::screen_name() const {
    engine::Scene* s = scene();
    if (s == nullptr || s->children().empty()) return {};
    return s->children().front()->class_name();
}

}  // namespace testing_support
