// The desktop window's geometry without a display: the letterbox, touches
// in and out of the bars, the remembered window state, and the art folder
// check that runs before any window opens.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Texture.h"
#include "platform/desktop/ArtFolder.h"
#include "platform/desktop/WindowState.h"
#include "platform/desktop/WindowView.h"
#include "platform/shell/SdlInput.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;

namespace {

TEST(DesktopLetterbox, KeepsThreeByFourCentredInAnyFrame) {
    struct Case {
        float fw, fh;
        float x, y, w, h;
    };
    const Case cases[] = {
        {576, 768, 0, 0, 576, 768},  // the window's own shape: no bars
        {768, 1024, 0, 0, 768, 1024},
        {1000, 768, 212, 0, 576, 768},    // wide: bars left and right
        {1920, 1080, 555, 0, 810, 1080},  // a fullscreen desktop
        {576, 1000, 0, 116, 576, 768},    // tall: bars above and below
        {577, 768, 0, 0, 576, 768},       // an odd pixel goes to the right bar
        {3, 4, 0, 0, 3, 4},
        {1, 1000, 0, 499, 1, 1},  // never empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh);
        const engine::Rect r = desktop::WindowView::letterbox({c.fw, c.fh}, {768, 1024});
        EXPECT_EQ(r.origin.x, c.x);
        EXPECT_EQ(r.origin.y, c.y);
        EXPECT_EQ(r.size.width, c.w);
        EXPECT_EQ(r.size.height, c.h);
    }
}

// A view of a given frame, letterboxed as the window is, that draws nothing.
class LetterboxedFrame : public engine::View {
public:
    explicit LetterboxedFrame(engine::Size frame) : View("frame"), frame_(frame) {
        set_design_resolution(768, 1024, engine::ResolutionPolicy::ExactFit);
    }
    engine::Size frame_size() const override { return frame_; }
    engine::Rect viewport() const override {
        return desktop::WindowView::letterbox(frame_, design_size());
    }
    engine::Renderer* renderer() override { return nullptr; }
    void begin_frame() override {}
    void end_frame() override {}
    engine::Image read_frame() override { return {}; }

private:
    engine::Size frame_;
};

class DesktopLetterboxInput : public ::testing::Test {
protected:
    testing_support::EngineHarness harness{
        {.render = false, .strict_assets = false, .use_art_pack = false}};
    LetterboxedFrame view{{1000, 768}};  // game at x 212..788
    std::vector<std::string> got;
    shell::SdlInput input{{}};

    void SetUp() override {
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        auto listener = std::make_unique<engine::TouchListener>();
        listener->on_began = [this](engine::Touch& t) {
            record("began", t);
            return true;
        };
        listener->on_moved = [this](engine::Touch& t) { record("moved", t); };
        listener->on_ended = [this](engine::Touch& t) { record("ended", t); };
        layer->add_touch_listener(std::move(listener));
        scene->add(std::move(layer));
        harness.run(std::move(scene));
    }
    void record(const char* what, const engine::Touch& t) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %g %g", what, double(t.location.x),
                      double(t.location.y));
        got.emplace_back(buf);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        input.handle(e, view);
    }
    void finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = 3;
        input.handle(e, view);
    }
};

TEST_F(DesktopLetterboxInput, TheGameAreaMapsTheWholeDesignSpaceAndTheBarsTakeNoTouch) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 300);  // left bar: nothing starts
    mouse(SDL_MOUSEMOTION, 500, 300);
    mouse(SDL_MOUSEBUTTONUP, 500, 300);
    mouse(SDL_MOUSEBUTTONDOWN, 950, 10);  // right bar
    mouse(SDL_MOUSEBUTTONUP, 950, 10);
    EXPECT_TRUE(got.empty());
    mouse(SDL_MOUSEBUTTONDOWN, 212, 0);  // the game's top-left corner
    mouse(SDL_MOUSEMOTION, 500, 384);    // its centre
    mouse(SDL_MOUSEBUTTONUP, 788, 768);  // bottom-right
    EXPECT_EQ(got, (std::vector<std::string>{"began 0 1024", "moved 384 512", "ended 768 0"}));
    got.clear();
    // Fingers are normalised to the whole window, bars included.
    finger(SDL_FINGERDOWN, 0.05f, 0.5f);
    EXPECT_TRUE(got.empty());
    finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 0.5f, 0.25f);
    EXPECT_EQ(got, (std::vector<std::string>{"began 384 512", "ended 384 768"}));
}

TEST_F(DesktopLetterboxInput, ATouchSlidingIntoABarStaysOnTheGamesEdge) {
    mouse(SDL_MOUSEBUTTONDOWN, 500, 384);
    mouse(SDL_MOUSEMOTION, 100, 384);    // into the left bar
    mouse(SDL_MOUSEMOTION, 999, -20);    // past the top-right, outside the window
    mouse(SDL_MOUSEBUTTONUP, 990, 900);  // let go below the right bar
    EXPECT_EQ(got, (std::vector<std::string>{"began 384 512", "moved 0 512", "moved 768 1024",
                                             "ended 768 0"}));
    EXPECT_FALSE(input.touching());
}

TEST(DesktopWindowState, ReadsWhatItWritesAndShrugsOffDamage) {
    desktop::WindowState st;
    st.width = 900;
    st.height = 700;
    st.x = -40;
    st.y = 1100;
    st.fullscreen = true;
    st.maximised = true;
    EXPECT_EQ(desktop::WindowState::parse(st.format()), st);
    const desktop::WindowState defaults;
    EXPECT_FALSE(defaults.x.has_value());
    EXPECT_EQ(desktop::WindowState::parse(defaults.format()), defaults);

    struct Case {
        const char* text;
        desktop::WindowState want;
    };
    auto with = [](int w, int h, std::optional<int> x, std::optional<int> y, bool fs) {
        desktop::WindowState s;
        s.width = w;
        s.height = h;
        s.x = x;
        s.y = y;
        s.fullscreen = fs;
        return s;
    };
    const Case cases[] = {
        {"", defaults},
        {"\x01\xff garbage\n=\n==\n", defaults},
        {"width=10\nheight=99999999\n", with(192, 16384, {}, {}, false)},
        {"width=abc\nheight=12.5\nfullscreen=2\n", defaults},
        {"x=5\n", defaults},  // half a place is no place
        {" width = 600 \r\n y=7\nx=8\nfullscreen=1\n", with(600, 768, 8, 7, true)},
        {"width=99999999999999999999\n", defaults},  // out of range
        {"# a comment\nheight=800\nunknown=1\n", with(576, 800, {}, {}, false)},
        // A file from before maximised was kept reads as a normal window.
        {"width=600\nheight=800\nx=1\ny=2\nfullscreen=0\n", with(600, 800, 1, 2, false)},
        {"maximised=7\n", defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(desktop::WindowState::parse(c.text), c.want);
    }
    desktop::WindowState maximised = defaults;
    maximised.maximised = true;
    EXPECT_EQ(desktop::WindowState::parse("maximised=1\n"), maximised);
}

TEST(DesktopWindowState, APlaceOffEveryDisplayIsDroppedAndASizeTooLargeShrinks) {
    const std::vector<desktop::WindowPlace> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        int x, y, w, h;
        bool keeps_place;
        int want_w, want_h;
    };
    const Case cases[] = {
        {100, 100, 576, 768, true, 576, 768},
        {2000, 500, 576, 768, true, 576, 768},     // on the second display
        {-500, 100, 576, 768, true, 576, 768},     // mostly off the left edge, its right part on
        {-560, 100, 576, 768, false, 576, 768},    // only a sliver left
        {5000, 100, 576, 768, false, 576, 768},    // a display that is gone
        {100, 1070, 576, 768, false, 576, 768},    // its top below every display
        {100, 100, 4000, 3000, true, 1920, 1080},  // larger than the largest display
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        desktop::WindowState st;
        st.x = c.x;
        st.y = c.y;
        st.width = c.w;
        st.height = c.h;
        const desktop::WindowState f = st.fitted(displays);
        EXPECT_EQ(f.x.has_value(), c.keeps_place);
        EXPECT_EQ(f.width, c.want_w);
        EXPECT_EQ(f.height, c.want_h);
    }
    desktop::WindowState st;
    EXPECT_EQ(st.fitted({}), st);
}

TEST(DesktopWindowState, SurvivesTheFileAndIsNotTheGamesSettingsStore) {
    std::string dir = (fs::temp_directory_path() / "lumetta-winstate-XXXXXX").string();
    // mkdtemp writes the real name over the X characters in place, so it needs the string's own
    // writable buffer.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/" + desktop::WindowState::kFileName;
    // A missing file is the normal first start and reads as the defaults.
    EXPECT_EQ(desktop::WindowState::load(path), desktop::WindowState{});  // no file yet
    desktop::WindowState st;
    st.width = 640;
    // Both halves of the place are set, because loading drops a lone x or y and the comparison
    // after it would fail.
    st.x = 3;
    st.y = 4;
    ASSERT_TRUE(st.save(path));
    EXPECT_EQ(desktop::WindowState::load(path), st);
    EXPECT_NE(std::string(desktop::WindowState::kFileName).find("window"), std::string::npos);
    // Saving does not create missing folders; it reports failure through its result.
    EXPECT_FALSE(st.save(dir + "/no/such/folder/file.txt"));
    fs::remove_all(dir);
}

TEST(DesktopArtFolder, NamesAFolderThatIsMissingOrHoldsNoPack) {
    std::string dir = (fs::temp_directory_path() / "lumetta-artdir-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::ofstream(dir + "/a-file") << "x";
    fs::create_directories(dir + "/empty");
    fs::create_directories(dir + "/music-only");
    std::ofstream(dir + "/music-only/egypt.mp3") << "x";
    fs::create_directories(dir +
                           "/egypt.mp3-folder/egypt.mp3");  // a folder of that name is no file
    struct Case {
        std::string dir;
        const char* says;  // empty: a pack
    };
    const Case cases[] = {
        {dir + "/nope", "does not exist"},
        {dir + "/a-file", "is not a folder"},
        {dir + "/empty", "holds no art pack"},
        {dir + "/egypt.mp3-folder", "holds no art pack"},
        {dir + "/music-only", ""},
        {testing_support::art_pack_dir(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const std::string problem = desktop::art_folder_problem(c.dir);
        if (*c.says == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
            EXPECT_NE(problem.find(c.dir), std::string::npos) << problem;
        }
    }
    // The default pack is found from the executable's folder: installed
    // (bin -> share/lumetta-glowup/pack) before the build tree's.
    fs::create_directories(dir + "/prefix/bin");
    fs::create_directories(dir + "/prefix/share/lumetta-glowup/pack");
    EXPECT_EQ(desktop::default_art_dir(dir + "/prefix/bin"),
              dir + "/prefix/share/lumetta-glowup/pack");
    EXPECT_EQ(desktop::default_art_dir(dir + "/prefix/bin/"),
              dir + "/prefix/share/lumetta-glowup/pack");
    fs::remove_all(dir);
}

}  // namespace
