#include "engine/detail/DirectorState.h"

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"
#include "engine/View.h"
#include "engine/detail/CallbackScope.h"
#include "engine/detail/NodeLoop.h"

namespace engine {

namespace {
Director::Impl* g_impl = nullptr;
// A screen's first half second (its entrance: the menu zooms in, popups
// grow) goes without uploads of images decoded ahead.
constexpr int kUploadPauseFrames = 30;
}  // namespace

namespace detail {

CallbackScope::CallbackScope() : counted_(g_impl != nullptr) {
    if (counted_) ++g_impl->depth;
}

CallbackScope::~CallbackScope() {
    if (!counted_ || g_impl == nullptr || g_impl->depth <= 0) return;
    if (--g_impl->depth == 0) g_impl->after_callback();
}

namespace node_loop {

void forget(Node& node) {
    if (Director::Impl* d = Director::Impl::current()) {
        d->scheduler.unschedule_node(&node);
        d->actions.forget(&node);
        d->updates.remove(&node);
        // Always: the listeners may have been removed already while a touch
        // they claimed is still down.
        d->dispatcher.forget(&node);
    }
}

void stop(Node& node) {
    Director::Impl& d = Director::Impl::get();
    d.scheduler.unschedule_node(&node);
    d.actions.remove_all(&node);
    d.updates.remove(&node);
}

void bury(std::unique_ptr<Node> node) { Director::Impl::get().bury(std::move(node)); }

bool is_running_scene(const Node& root) {
    const Director::Impl* d = Director::Impl::current();
    return d != nullptr && d->is_running_scene(&root);
}

Action* run_action(Node& node, std::unique_ptr<Action> action) {
    Director::Impl& d = Director::Impl::get();
    action->start(&node);
    // Stamped with the current frame number: an action started during a
    // frame takes its first step on the next one.
    return d.actions.add(&node, std::move(action), d.frames);
}

void stop_action(Node& node, Action* action) {
    Director::Impl::get().actions.remove(&node, action);
}

void stop_all_actions(Node& node) { Director::Impl::get().actions.remove_all(&node); }

std::size_t running_actions(const Node& node) {
    const Director::Impl* d = Director::Impl::current();
    return d == nullptr ? 0 : d->actions.count(&node);
}

void schedule(Node& node, std::string_view key, double delay, Node::TimerCallback fn) {
    Director::Impl::get().scheduler.schedule(&node, key, delay, std::move(fn));
}

bool is_scheduled(const Node& node, std::string_view key) {
    const Director::Impl* d = Director::Impl::current();
    return d != nullptr && d->scheduler.is_scheduled(&node, key);
}

void unschedule(Node& node, std::string_view key) {
    Director::Impl::get().scheduler.unschedule(&node, key);
}

void unschedule_all(Node& node) { Director::Impl::get().scheduler.unschedule_node(&node); }

void set_updating(Node& node, bool on) {
    if (on)
        Director::Impl::get().updates.add(&node);
    else if (Director::Impl* d = Director::Impl::current())
        d->updates.remove(&node);
}

void forget_claims(Node& node) {
    if (Director::Impl* d = Director::Impl::current()) d->dispatcher.forget(&node);
}

bool busy() {
    const Director::Impl* d = Director::Impl::current();
    return d != nullptr && d->busy();
}

}  // namespace node_loop

}  // namespace detail

// ---- Impl -----------------------------------------------------------------

Director::Impl::Impl() { g_impl = this; }

Director::Impl* Director::Impl::current() { return g_impl; }

Director::Impl& Director::Impl::get() {
    Director::instance();  // makes the director, and with it its state, on first use
    return *g_impl;
}

Director::Impl::~Impl() {
    if (g_impl == this) g_impl = nullptr;
}

void Director::Impl::bury(std::unique_ptr<Node> node) {
    if (!node) return;
    if (busy()) {
        graveyard.push_back(std::move(node));
    } else {
        node.reset();
        actions.flush_dead();
    }
}

bool Director::Impl::is_running_scene(const Node* root) const {
    return running != nullptr && root == running.get();
}

void Director::Impl::set_scene_now(std::unique_ptr<Scene> scene) {
    std::unique_ptr<Scene> old = std::move(running);
    running = std::move(scene);
    dispatcher.reset();
    old.reset();  // the old scene dies with its timers, actions and listeners
    if (!running) return;
    std::string cls;
    if (!running->children().empty())
        cls = running->children().front()->class_name();
    else
        cls = running->class_name();
    log::debug("scene: %s", cls.c_str());
    Trace::instance().event("scene", {{"class", cls}});
    switched_to = cls;
    if (observer) {
        auto fn = observer;  // the observer may replace itself
        fn(*running);
    }
}

void Director::Impl::after_callback() {
    // Hold the depth while switching so that a switch requested from the
    // observer or a destructor waits for this loop.
    ++depth;
    int guard = 0;
    while (pending && guard++ < 16) set_scene_now(std::move(pending));
    pending.reset();
    --depth;
    if (!in_frame) flush();
}

void Director::Impl::flush() {
    for (int round = 0; round < 8; ++round) {
        if (graveyard.empty() && deferred.empty()) break;
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(graveyard);
        dead.clear();
        std::vector<std::function<void()>> fns;
        fns.swap(deferred);
        for (auto& fn : fns) {
            detail::CallbackScope scope;
            if (fn) fn();
        }
    }
    actions.flush_dead();
    // The old scene and whatever it buried are gone: the images the new one
    // holds are all that stays.
    if (!switched_to.empty() && !busy() && graveyard.empty()) {
        const std::string cls = std::move(switched_to);
        switched_to.clear();
        TextureCache::instance().scene_switched(cls);
        upload_pause = kUploadPauseFrames;
    }
}

void Director::Impl::shutdown() {
    ++depth;
    pending.reset();
    running.reset();
    --depth;
    graveyard.clear();
    deferred.clear();
    switched_to.clear();
    scheduler.clear();
    actions.clear();
    actions.flush_dead();
    updates.clear();
    dispatcher.reset();
    view.reset();
}

bool Director::Impl::draw() {
    if (!view || !running) return false;
    Renderer* r = view->renderer();
    if (r == nullptr) return false;
    detail::CallbackScope scope;  // drawing code may not switch scenes under itself
    view->begin_frame();
    running->visit(*r, Affine::identity());
    view->end_frame();
    return true;
}

}  // namespace engine
