// The desktop player's script reader and writer, and a bounded run of what it
// accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/ScriptRunner.h"

namespace {
// Counts the calls it overrides instead of acting on them, so an accepted script runs with no
// window or view behind it.
class CountingHost : public desktop::ScriptHost {
public:
    void touch_down(engine::Vec2) override { ++events; }
    void touch_move(engine::Vec2) override { ++events; }
    void touch_up(engine::Vec2) override { ++events; }
    void back_key() override { ++events; }
    void screenshot(const std::string&, int) override { ++events; }
    void quit() override { ++events; }
    long events = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<desktop::ScriptCommand> commands;
    std::string error;
    if (!desktop::parse_script(text, commands, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();  // errors name their line
        return 0;
    }
    // What the one writer writes reads back as the same script.
    std::vector<desktop::ScriptCommand> again;
    if (!desktop::parse_script(desktop::format_script(commands), again, error) ||
        again.size() != commands.size())
        __builtin_trap();
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!desktop::same_command(commands[i], again[i])) __builtin_trap();
    CountingHost host;
    desktop::ScriptRunner runner(std::move(commands), 1.0 / 60.0);
    for (int frame = 0; frame < 20000 && runner.run_until_frame(host); ++frame) {
    }
    return 0;
}
