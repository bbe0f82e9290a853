// Face spa costs: one move event of its busiest stages (all contact tests and
// the changes they start), and building the whole scene with the textures
// already decoded.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "app/GameState.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "scenes/care/spa_screen_playarea.h"

namespace {

using engine::Vec2;

void set_up_engine() {
    engine::Director::instance().reset();
    engine::Audio::instance().reset();
    const char* env = std::getenv("LUMETTA_ART_DIR");
    engine::FileUtils::instance().set_asset_dirs(
        {env != nullptr && *env != '\0' ? env : LUMETTA_ART_DIR});
}

Vec2 world_centre(const engine::Node* node) {
    const engine::Rect box = node->parent()->node_to_world_transform().apply(node->bounding_box());
    return {box.mid_x(), box.mid_y()};
}

/// A running face spa driven by touches, as a player would.
class FaceSpaRun {
public:
    FaceSpaRun() {
        engine::Director::instance().run_with_scene(spa_screen_playarea::createScene());
        engine::Director::instance().advance(
            lumetta::GameLayer::kSettleSeconds);  // takes touches from here
        spa = dynamic_cast<spa_screen_playarea*>(
            engine::Director::instance().running_scene()->children().front().get());
    }

    void touch(engine::TouchPhase phase, Vec2 p) {
        engine::Director::instance().dispatch_touch(phase, 0, p);
    }

    /// Finger position that puts the current tool's tip on `p`.
    Vec2 finger_for(Vec2 p) const {
        const auto& t = spa->tool(spa->tool_needto_use);
        return t.tip != nullptr ? p - t.tip_on_move.point : p;
    }

    void pick_up() {
        touch(engine::TouchPhase::Began,
              world_centre(spa->tool(spa->tool_needto_use).pickup_box()));
    }

    /// Rubs the mask until the stage changes, then waits out the lock.
    void finish_with(const engine::Node* target) {
        const int stage = spa->tool_needto_use;
        pick_up();
        const Vec2 f = finger_for(world_centre(target));
        for (int i = 0; i < 400 && spa->tool_needto_use == stage; ++i)
            touch(engine::TouchPhase::Moved, {f.x + (i % 2 ? 0.1f : -0.1f), f.y});
        touch(engine::TouchPhase::Ended, f);
        engine::Director::instance().advance(1.1);
    }

    void finish_shrink_stage(const std::array<engine::Sprite*, 7>& spots) {
        pick_up();
        for (int i = 1; i <= 6; ++i)
            touch(engine::TouchPhase::Moved, finger_for(world_centre(spots[i])));
        engine::Director::instance().advance(1.1);
        touch(engine::TouchPhase::Moved, finger_for(world_centre(spots[1])));
        touch(engine::TouchPhase::Ended, {0, 0});
        engine::Director::instance().advance(1.1);
    }

    void play_to(int stage) {
        while (spa->tool_needto_use < stage) {
            switch (spa->tool_needto_use) {
                case 1:
                    finish_with(spa->face_mask);
                    break;
                case 2:
                    finish_with(spa->face_mask);
                    break;
                case 3:
                    pick_up();
                    for (int i = 0; i < 110; ++i)
                        touch(engine::TouchPhase::Moved,
                              finger_for(world_centre(spa->left_dark_part)));
                    touch(engine::TouchPhase::Ended, {0, 0});
                    finish_with(spa->right_dark_part);
                    break;
                case 4:
                    pick_up();
                    for (int i = 1; i <= 6; ++i)
                        touch(engine::TouchPhase::Moved,
                              finger_for(world_centre(spa->brow_hair[i])));
                    touch(engine::TouchPhase::Ended, {0, 0});
                    engine::Director::instance().advance(1.1);
                    break;
                case 5:
                    finish_shrink_stage(spa->pimple);
                    break;
                case 6:
                    finish_shrink_stage(spa->pimple_red);
                    break;
                case 7:
                    finish_with(spa->cream_mask);
                    break;
                default:
                    return;
            }
        }
    }

    spa_screen_playarea* spa = nullptr;
};

/// One move event in contact at `stage`: the tool's tip on `target`. The
/// scene is rebuilt (untimed) before the stage could end. `Dispatch`: the
/// event goes through the engine's dispatcher, as from the device; without
/// it straight to the scene's move handler (the stage's own cost).
template <int Stage, bool Dispatch>
void BM_FaceSpaMove(benchmark::State& state) {
    set_up_engine();
    engine::log::set_level(engine::LogLevel::Error);
    std::unique_ptr<FaceSpaRun> run;
    Vec2 finger;
    int moves_left = 0;
    auto restart = [&] {
        run.reset();
        run = std::make_unique<FaceSpaRun>();
        run->play_to(Stage);
        run->pick_up();
        // Stage 2: on the mask and a water drop; stage 4: on a brow hair (a
        // plucked hair is hit again, with a poof each time); stage 8: on the
        // cream mask.
        const engine::Node* target =
            Stage == 2   ? static_cast<const engine::Node*>(run->spa->water_drop[3])
            : Stage == 4 ? static_cast<const engine::Node*>(run->spa->brow_hair[6])
                         : static_cast<const engine::Node*>(run->spa->cream_mask);
        finger = run->finger_for(world_centre(target));
        run->touch(engine::TouchPhase::Moved, finger);  // the loop sound starts here, untimed
        moves_left = Stage == 2 ? 60 : Stage == 4 ? 50 : 20;
        engine::Audio::instance().reset();
    };
    restart();
    int i = 0;
    for (auto _ : state) {
        if (moves_left-- == 0) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
            --moves_left;
        }
        ++i;
        const Vec2 p{finger.x + (i % 2 ? 0.1f : -0.1f), finger.y};
        if constexpr (Dispatch) {
            engine::Director::instance().dispatch_touch(engine::TouchPhase::Moved, 0, p);
        } else {
            engine::Touch t;
            t.location = p;
            run->spa->touch_listeners().front()->on_moved(t);
        }
    }
    if (run->spa->tool_needto_use != Stage)
        state.SkipWithError("the stage ended during the timed moves");
    run.reset();
    engine::Director::instance().reset();
}

void BM_FaceSpaMove_Shower(benchmark::State& state) { BM_FaceSpaMove<2, true>(state); }
void BM_FaceSpaMove_TweezersHit(benchmark::State& state) { BM_FaceSpaMove<4, true>(state); }
void BM_FaceSpaMove_SecondShower(benchmark::State& state) { BM_FaceSpaMove<8, true>(state); }
void BM_FaceSpaMoveHandler_Shower(benchmark::State& state) { BM_FaceSpaMove<2, false>(state); }
void BM_FaceSpaMoveHandler_TweezersHit(benchmark::State& state) { BM_FaceSpaMove<4, false>(state); }
void BM_FaceSpaMoveHandler_SecondShower(benchmark::State& state) {
    BM_FaceSpaMove<8, false>(state);
}

void BM_FaceSpaBuild_WarmCache(benchmark::State& state) {
    set_up_engine();
    engine::log::set_level(engine::LogLevel::Error);
    { auto warm = spa_screen_playarea::createScene(); }  // decodes every texture once
    for (auto _ : state) {
        auto scene = spa_screen_playarea::createScene();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    engine::Director::instance().reset();
}

}  // namespace

// Every rebuild replays the visit up to the stage (untimed but slow), so the
// short stages run a fixed number of moves.
BENCHMARK(BM_FaceSpaMove_Shower)->Iterations(200000);
BENCHMARK(BM_FaceSpaMove_TweezersHit)->Iterations(100000);
BENCHMARK(BM_FaceSpaMove_SecondShower)->Iterations(40000);
BENCHMARK(BM_FaceSpaMoveHandler_Shower)->Iterations(200000);
BENCHMARK(BM_FaceSpaMoveHandler_TweezersHit)->Iterations(100000);
BENCHMARK(BM_FaceSpaMoveHandler_SecondShower)->Iterations(40000);
BENCHMARK(BM_FaceSpaBuild_WarmCache)->Unit(benchmark::kMicrosecond);
