// Recorded sessions: input fed as SDL events through the player's own event
// path (SDL's queue, the recorder, SdlInput) is written as a script that
// plays back to the same trace.

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/HeadlessView.h"
#include "engine/Trace.h"
#include "platform/desktop/Recorder.h"
#include "platform/shell/SdlInput.h"
#include "scenes/care/spa_screen_playarea.h"
#include "scenes/front/Loading_Screen.h"
#include "tests/end_to_end/e2e_support.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Vec2;

/// The trace with the compliment sounds of the styling scenes made alike
/// (the scenes draw them at random).
std::vector<std::string> comparable(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::string l : lines) {
        for (const char* c : {"\"pretty.mp3\"", "\"ohwow.mp3\"", "\"Perfect.mp3\""}) {
            const auto at = l.find(c);
            if (at != std::string::npos && l.find("\"type\":\"sound\"") != std::string::npos)
                l.replace(at, std::string(c).size(), "\"(compliment or done sound)\"");
        }
        out.push_back(l);
    }
    return out;
}

/// A player at a 768 x 1024 window: events go into SDL's queue and the
/// player's loop takes them out, through the recorder, once a frame.
class Session {
public:
    explicit Session(const std::string& file) : input_({}) {
        view_ = engine::HeadlessView::create("recording", 768, 1024);
        view_->set_design_resolution(768.0f, 1024.0f, engine::ResolutionPolicy::ExactFit);
        opened = recorder.open(file, engine::Director::instance().animation_interval());
    }

    /// One pass of the player's loop: these events arrive, then a frame.
    void frame(std::vector<SDL_Event> events = {}) {
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1) recorder.push(e, input_, *view_);
        recorder.deliver(input_, *view_, engine::Director::instance().frame_count());
        engine::Director::instance().step_frame();
    }
    void idle(double seconds) {
        for (long long i = std::llround(seconds * 60.0); i > 0; --i) frame();
    }

    // Events at design points (the window's origin is its top-left corner).
    static SDL_Event mouse(Uint32 type, Vec2 p, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(p.x);
            e.motion.y = int(1024 - p.y);
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = int(p.x);
            e.button.y = int(1024 - p.y);
            e.button.button = button;
            e.button.which = which;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, Vec2 p, SDL_FingerID id = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / 768.0f;
        e.tfinger.y = 1.0f - p.y / 1024.0f;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }

    desktop::Recorder recorder;
    bool opened = false;

private:
    shell::SdlInput input_;
    std::unique_ptr<engine::HeadlessView> view_;
};

class RecordedSession : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
    e2e::TempDir dir;
};

TEST_F(RecordedSession, ReplaysToTheSameTrace) {
    std::vector<std::string> played;
    std::uint64_t frames_played = 0;
    {
        testing_support::GameHarness h;
        Session s(dir / "session.script");
        ASSERT_TRUE(s.opened);
        h.run_at_once(
            Loading_Screen::createScene());  // the recording times the game from its start
        s.idle(11.2);                        // the loading screen, then the menu's first second
        ASSERT_EQ(h.screen_name(), "HelloWorld");

        // The play button by mouse: press and release within one frame.
        s.frame({Session::mouse(SDL_MOUSEBUTTONDOWN, {651, 495}),
                 Session::mouse(SDL_MOUSEBUTTONUP, {651, 495})});
        s.idle(0.3);
        EXPECT_EQ(h.screen_name(), "level_screen");
        // The face spa tile by finger.
        s.frame({Session::finger(SDL_FINGERDOWN, {383, 807}),
                 Session::finger(SDL_FINGERUP, {383, 807})});
        s.idle(1.3);  // the spa opens after 1 s and takes touches 0.25 s later
        auto* spa = h.layer<spa_screen_playarea>();
        ASSERT_NE(spa, nullptr);

        // The applier from its icon to the face, three mouse moves a frame,
        // with what the game never sees mixed in: a right click, the mouse
        // events a touch screen makes, another finger.
        s.frame({Session::mouse(SDL_MOUSEBUTTONDOWN, {158, 180})});
        for (int k = 0; k < 110; ++k) {
            const float x = 395.0f + float(k % 3) * 2.0f, y = 599.0f - float(k % 2);
            s.frame({Session::mouse(SDL_MOUSEMOTION, {x - 40, y}),
                     Session::mouse(SDL_MOUSEMOTION, {x - 20, y}),
                     Session::mouse(SDL_MOUSEMOTION, {x, y})});
            if (k == 20)
                s.frame({Session::mouse(SDL_MOUSEBUTTONDOWN, {100, 100}, SDL_BUTTON_RIGHT)});
            if (k == 30)
                s.frame({Session::mouse(SDL_MOUSEMOTION, {10, 10}, SDL_BUTTON_LEFT,
                                        SDL_TOUCH_MOUSEID)});
            if (k == 40) s.frame({Session::finger(SDL_FINGERMOTION, {20, 20}, 9)});
        }
        s.frame({Session::mouse(SDL_MOUSEBUTTONUP, {395, 599})});
        s.idle(1.2);
        EXPECT_EQ(spa->tool_needto_use, 2) << "the session puts the face mask on";

        // Another key and then the back key, pressed and released a frame apart.
        s.frame({Session::key(SDL_KEYDOWN, SDLK_a), Session::key(SDL_KEYUP, SDLK_a)});
        s.frame({Session::key(SDL_KEYDOWN, SDLK_ESCAPE)});
        s.frame({Session::key(SDL_KEYUP, SDLK_ESCAPE)});
        s.idle(0.5);
        EXPECT_EQ(h.screen_name(), "level_screen");

        frames_played = engine::Director::instance().frame_count();
        s.recorder.close(frames_played);
        played = engine::Trace::instance().captured();
    }
    const std::string script = e2e::read_text(dir / "session.script");
    EXPECT_NE(script.find("down 651 495\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nback\n"), std::string::npos) << script;

    testing_support::GameHarness h;
    h.run_at_once(Loading_Screen::createScene());
    e2e::DirectorHost host;
    e2e::play(e2e::load_script(dir / "session.script"), host);
    EXPECT_EQ(engine::Director::instance().frame_count(), frames_played);
    const auto replayed = engine::Trace::instance().captured();
    ASSERT_GT(played.size(), 10u);
    EXPECT_EQ(comparable(replayed), comparable(played));
}

TEST_F(RecordedSession, ThePlayerRecordsItsWindowAndTheScriptPlaysTheSameRun) {
    // A short windowed run under the dummy video driver, then its recording
    // played headless: the same trace, the same length.
    ASSERT_EQ(e2e::run_player(dir,
                              "--seconds 0.5 --record '" + (dir / "rec.script") + "' --trace '" +
                                  (dir / "live.jsonl") + "'",
                              "live"),
              0)
        << e2e::read_text(dir / "err.txt");
    const std::string script = e2e::read_text(dir / "rec.script");
    EXPECT_NE(script.find("\nwait "), std::string::npos) << script;
    ASSERT_EQ(e2e::run_player(dir,
                              "--headless --script '" + (dir / "rec.script") + "' --trace '" +
                                  (dir / "replay.jsonl") + "'",
                              "replay"),
              0)
        << e2e::read_text(dir / "err.txt");
    const std::string live = e2e::read_text(dir / "live.jsonl");
    EXPECT_FALSE(live.empty());
    EXPECT_EQ(e2e::read_text(dir / "replay.jsonl"), live);

    EXPECT_EQ(e2e::run_player(dir, "--headless --seconds 0.1 --record '" +
                                       (dir / "no/such/folder.script") + "'"),
              2);
    EXPECT_NE(e2e::read_text(dir / "err.txt").find("cannot write the recording"),
              std::string::npos);
}

}  // namespace
