#pragma once
// EngineHarness plus the game's side: a recording host, fresh shared state,
// a temporary data folder and the art pack, and helpers to read a screen.

#include "app/AdmobHelper.h"
#include "tests/support/EngineHarness.h"

namespace testing_support {

class GameHarness : public EngineHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness() override;

    lumetta::RecordingHost& host();
    /// The temporary writable folder of this test.
    const std::string& data_dir() const { return data_dir_; }
    /// Runs `scene` and lets its first GameLayer::kSettleSeconds pass, as a
    /// player does before a tap: touches that begin earlier are ignored.
    void run(std::unique_ptr<engine::Scene> scene);
    /// Runs `scene` with no time passing (a screen watched from its first
    /// frame).
    void run_at_once(std::unique_ptr<engine::Scene> scene);
    /// Lets GameLayer::kSettleSeconds pass (after a switch, before a tap on
    /// the new screen).
    void settle();

    /// Class name of the running screen layer ("level_screen", ...).
    std::string screen_name() const;
};

}  // namespace testing_support
