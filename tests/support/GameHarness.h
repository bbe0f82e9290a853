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
    /// Class name of the running screen layer ("level_screen", ...).
    std::string screen_name() const;
};

}  // namespace testing_support
