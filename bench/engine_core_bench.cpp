// Engine core speed: one frame of update for a busy scene, one-shot timers
// in bulk and a frame with a million of them pending, and the box contact
// tests the care scenes run every move.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

// 500 sprites, each running two actions side by side (a looping move and a
// looping turn), stepped one frame at a time without rendering.
void BM_FrameUpdate500Sprites(benchmark::State& state) {
    Director& d = Director::instance();
    d.reset();
    TextureCache::instance().set_strict(false);
    auto scene = Scene::create();
    Scene* root = scene.get();
    for (int i = 0; i < 500; ++i) {
        auto s = Sprite::create("bench.png");
        s->set_position(static_cast<float>(i % 25) * 30.0f, static_cast<float>(i / 25) * 50.0f);
        s->run_action(act::repeat_forever(
            act::sequence(act::move_by(0.5f, {10, 0}), act::move_by(0.5f, {-10, 0}))));
        s->run_action(act::repeat_forever(act::rotate_by(1.0f, 360.0f)));
        root->add(std::move(s));
    }
    d.run_with_scene(std::move(scene));
    for (auto _ : state) {
        d.step_frame();
        benchmark::ClobberMemory();
    }
    state.counters["actions"] = 1000;
    d.reset();
}
BENCHMARK(BM_FrameUpdate500Sprites)->Unit(benchmark::kMicrosecond);

// 100,000 one-shot timers on distinct keys, all due on the next frame:
// scheduled, fired and dropped.
void BM_Schedule100kTimers(benchmark::State& state) {
    Director& d = Director::instance();
    d.reset();
    d.run_with_scene(Scene::create());
    Node* root = d.running_scene();
    std::vector<std::string> keys;
    keys.reserve(100000);
    for (int i = 0; i < 100000; ++i) keys.push_back("timer_" + std::to_string(i));
    long fired = 0;
    for (auto _ : state) {
        for (const auto& k : keys) root->schedule_once(k, 0.0f, [&fired](float) { ++fired; });
        d.step_frame();
    }
    if (fired != static_cast<long>(state.iterations()) * 100000) state.SkipWithError("timers lost");
    state.SetItemsProcessed(state.iterations() * 100000);
    d.reset();
}
BENCHMARK(BM_Schedule100kTimers)->Unit(benchmark::kMillisecond);

// A frame with N one-shot timers pending and none due (they wait thirty
// years), spread over 1000 nodes: the frame must cost the same whatever N is.
void BM_FrameWithTimersPendingNoneDue(benchmark::State& state) {
    Director& d = Director::instance();
    d.reset();
    d.run_with_scene(Scene::create());
    Node* root = d.running_scene();
    std::vector<Node*> nodes;
    for (int i = 0; i < 1000; ++i) nodes.push_back(root->add_child(Node::create()));
    const auto pending = static_cast<std::size_t>(state.range(0));
    long fired = 0;
    for (std::size_t i = 0; i < pending; ++i) {
        nodes[i % nodes.size()]->schedule_once("t" + std::to_string(i), 1e9f,
                                               [&fired](float) { ++fired; });
    }
    for (auto _ : state) d.step_frame();
    if (fired != 0 || d.pending_timers() != pending) {
        state.SkipWithError(("timers fired or lost: " + std::to_string(fired) + " " +
                             std::to_string(d.pending_timers()))
                                .c_str());
    }
    state.counters["pending"] = double(pending);
    d.reset();
}
BENCHMARK(BM_FrameWithTimersPendingNoneDue)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

struct Boxes {
    std::unique_ptr<Node> root = Node::create();
    Node* tool = nullptr;
    std::vector<Node*> targets;
    Boxes() {
        auto t = Node::create();
        t->set_anchor_point({0.5f, 0.5f});
        t->set_content_size({120, 80});
        t->set_position(400, 500);
        t->set_scale(0.8f, 0.9f);
        tool = root->add_child(std::move(t));
        for (int i = 0; i < 30; ++i) {
            auto n = Node::create();
            n->set_anchor_point({0.5f, 0.5f});
            n->set_content_size({40, 40});
            n->set_position(static_cast<float>(100 + (i % 6) * 110),
                            static_cast<float>(200 + (i / 6) * 150));
            n->set_scale(1.1f);
            targets.push_back(root->add_child(std::move(n)));
        }
    }
};

// One tool box against thirty target boxes (bounding boxes computed on the spot).
void BM_BoxAgainst30Boxes(benchmark::State& state) {
    Boxes b;
    for (auto _ : state) {
        const Rect r = b.tool->bounding_box();
        int hits = 0;
        for (const Node* n : b.targets) hits += r.intersects(n->bounding_box()) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BoxAgainst30Boxes);

// One node box against another: both boxes computed, then the overlap test.
void BM_BoxAgainstBox(benchmark::State& state) {
    Boxes b;
    const Node* a = b.tool;
    const Node* c = b.targets[14];
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(c);
        const bool hit = a->bounding_box().intersects(c->bounding_box());
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_BoxAgainstBox);

// The same with a rotated tool (the general transform path).
void BM_RotatedBoxAgainstBox(benchmark::State& state) {
    Boxes b;
    b.tool->set_rotation(30.0f);
    const Node* a = b.tool;
    const Node* c = b.targets[14];
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(c);
        const bool hit = a->bounding_box().intersects(c->bounding_box());
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RotatedBoxAgainstBox);

}  // namespace

namespace {
// The overlap test alone, on boxes already at hand.
void BM_RectIntersects(benchmark::State& state) {
    Rect a{340, 460, 96, 72};
    Rect b{388, 488, 44, 44};
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        const bool hit = a.intersects(b);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RectIntersects);
}  // namespace
