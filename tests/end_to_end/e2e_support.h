#pragma once
// Shared by the end-to-end tests: a temporary folder, running the real
// lumetta-glowup, reading its JSON-lines trace, and playing a script
// in-process through the player's own script runner.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "platform/desktop/ScriptRunner.h"
#include "tests/support/EngineHarness.h"

namespace e2e {

/// A fresh folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumetta-e2e-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string read_text(const std::string& path) {
    std::string s;
    engine::FileUtils::read_file(path, s);
    return s;
}

/// Runs lumetta-glowup on the build's art pack with `args` (SDL's dummy
/// drivers, settings and pictures in DIR/`data`); its output lands in
/// DIR/out.txt and DIR/err.txt. Returns the exit code.
inline int run_player(const TempDir& dir, const std::string& args,
                      const std::string& data = "data") {
    const std::string cmd =
        "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" + std::string(LUMETTA_GLOWUP_EXE) +
        "' --assets '" + testing_support::art_pack_dir() + "' --data-dir '" + (dir / data) + "' " +
        args + " > '" + (dir / "out.txt") + "' 2> '" + (dir / "err.txt") + "'";
    return testing_support::run_shell(cmd);
}

/// One trace line, its fields read as text ("t" and "type" included).
struct TraceEvent {
    std::string line;
    std::string field(const std::string& name) const {
        const std::string key = "\"" + name + "\":";
        const auto at = line.find(key);
        if (at == std::string::npos) return {};
        std::size_t i = at + key.size();
        if (i < line.size() && line[i] == '"') {
            std::string out;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                out += line[i];
            }
            return out;
        }
        const auto end = line.find_first_of(",}", i);
        return line.substr(i, end - i);
    }
    std::string type() const { return field("type"); }
};

inline std::vector<TraceEvent> parse_trace(const std::string& text) {
    std::vector<TraceEvent> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back({line});
    return out;
}

inline std::vector<TraceEvent> parse_trace(const std::vector<std::string>& lines) {
    std::vector<TraceEvent> out;
    for (const auto& l : lines) out.push_back({l});
    return out;
}

/// What the makeover's flow is made of: each scene switch ("scene X") and
/// each host call ("host M"), in trace order.
inline std::vector<std::string> flow(const std::vector<TraceEvent>& trace) {
    std::vector<std::string> out;
    for (const auto& e : trace) {
        if (e.type() == "scene") out.push_back("scene " + e.field("class"));
        if (e.type() == "host") out.push_back("host " + e.field("method"));
    }
    return out;
}

/// Plays script commands on the running director, in-process: the player's
/// own runner, the same events, one frame after each as the player does.
class DirectorHost : public desktop::DirectorInput {
public:
    /// Called before every input command (tests look at the scene there).
    std::function<void()> on_input;
    void screenshot(const std::string&, int) override {}
    void quit() override {}

protected:
    void before_input() override {
        if (on_input) on_input();
    }
};

/// Runs `commands` to their end on the director (a frame after each
/// delivery, as the player's loop does).
inline void play(const std::vector<desktop::ScriptCommand>& commands, DirectorHost& host) {
    auto& d = engine::Director::instance();
    desktop::ScriptRunner runner(commands, d.animation_interval());
    while (runner.run_until_frame(host)) d.step_frame();
}

inline std::vector<desktop::ScriptCommand> load_script(const std::string& path) {
    std::vector<desktop::ScriptCommand> out;
    std::string error;
    const std::string text = read_text(path);
    EXPECT_FALSE(text.empty()) << "cannot read " << path;
    EXPECT_TRUE(desktop::parse_script(text, out, error)) << path << ": " << error;
    return out;
}

}  // namespace e2e
