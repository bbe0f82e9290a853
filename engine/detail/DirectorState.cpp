#include "engine/detail/DirectorState.h"

#include <algorithm>
#include <cmath>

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

bool overlaps(const Rect& a, const Rect& b) {
    return a.size.width > 0 && a.size.height > 0 && b.size.width > 0 && b.size.height > 0 &&
           a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

Rect united(const Rect& a, const Rect& b) {
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    const float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The areas of the target (whole pixels, a few rectangles that do not
// overlap) where `now` draws otherwise than `before`: each command that
// changed, where it was and where it is. Empty when the frame is better
// drawn whole (a target that is not kept, another set of commands, more
// than half the target changed).
std::vector<Rect> changed_areas(const PictureKey& before, const PictureKey& now, Size target) {
    constexpr std::size_t kHeader = 3;  // the mapping's words
    constexpr std::size_t kMostAreas = 8;
    std::vector<Rect> areas;
    if (!now.keeps_pixels || !before.keeps_pixels || before.pieces.size() != now.pieces.size() ||
        before.words.size() < kHeader || now.words.size() < kHeader ||
        !std::equal(before.words.begin(), before.words.begin() + kHeader, now.words.begin())) {
        return {};
    }
    std::size_t b0 = kHeader, n0 = kHeader;
    for (std::size_t i = 0; i < now.pieces.size(); ++i) {
        const std::size_t b1 = before.pieces[i].end, n1 = now.pieces[i].end;
        const bool same = b1 - b0 == n1 - n0 &&
                          std::equal(before.words.begin() + long(b0),
                                     before.words.begin() + long(b1), now.words.begin() + long(n0));
        b0 = b1;
        n0 = n1;
        if (same) continue;
        if (before.pieces[i].whole_frame || now.pieces[i].whole_frame) return {};
        Rect area = united(before.pieces[i].bounds, now.pieces[i].bounds);
        if (area.size.width <= 0 || area.size.height <= 0) continue;
        // Whole pixels with a margin (a renderer's rounding may reach a pixel
        // past what it reported), cut to the target, and merged with every
        // area it touches.
        constexpr float kMargin = 2.0f;
        const float x0 = std::max(0.0f, std::floor(area.origin.x) - kMargin);
        const float y0 = std::max(0.0f, std::floor(area.origin.y) - kMargin);
        const float x1 =
            std::min(target.width, std::ceil(area.origin.x + area.size.width) + kMargin);
        const float y1 =
            std::min(target.height, std::ceil(area.origin.y + area.size.height) + kMargin);
        area = {x0, y0, x1 - x0, y1 - y0};
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t k = 0; k < areas.size(); ++k) {
                if (overlaps(areas[k], area)) {
                    area = united(areas[k], area);
                    areas.erase(areas.begin() + long(k));
                    merged = true;
                    break;
                }
            }
        }
        areas.push_back(area);
        if (areas.size() > kMostAreas) return {};
    }
    // An area takes whole every command that meets it and would draw
    // otherwise cut (and then whatever else that meets), and areas that come
    // to overlap become one.
    for (bool grew = true; grew;) {
        grew = false;
        for (Rect& a : areas) {
            for (const PictureKey::Piece& p : now.pieces) {
                if (p.exact || !overlaps(p.bounds, a)) continue;
                const Rect u = united(a, p.bounds);
                if (u == a) continue;
                a = u;
                grew = true;
            }
        }
        for (std::size_t i = 0; i < areas.size(); ++i) {
            for (std::size_t k = i + 1; k < areas.size(); ++k) {
                if (!overlaps(areas[i], areas[k])) continue;
                areas[i] = united(areas[i], areas[k]);
                areas.erase(areas.begin() + long(k));
                grew = true;
                break;
            }
        }
    }
    float changed = 0;
    for (const Rect& a : areas) changed += a.size.width * a.size.height;
    if (changed > 0.5f * target.width * target.height) return {};
    return areas;
}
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
    drawing.clear();
    shown.clear();
    drawing_key = {};
    shown_key = {};
    shown_valid = false;
}

bool Director::Impl::draw(bool only_if_changed) {
    if (!view || !running) return false;
    Renderer* r = view->renderer();
    if (r == nullptr) return false;
    detail::CallbackScope scope;  // drawing code may not switch scenes under itself
    if (!draw_only_changes) {
        view->begin_frame();
        running->visit(*r, Affine::identity());
        view->end_frame();
        ++presented;
        return true;
    }
    // The frame as a list first: drawn only when it is not the one on screen.
    drawing.clear();
    running->visit(drawing, Affine::identity());
    // Compared after the renderer's own rounding where it gives it: a sprite
    // easing by a fraction of a pixel draws the same pixels.
    const bool keyed = r->picture_key(drawing, drawing_key);
    const Size frame = view->frame_size();
    const Rect viewport = view->viewport();
    const bool comparable = only_if_changed && shown_valid && frame == shown_frame &&
                            viewport == shown_viewport && keyed == shown_keyed;
    if (comparable && (keyed ? drawing_key.words == shown_key.words : drawing == shown))
        return false;
    // Where only a few things changed on a target that keeps its pixels,
    // only their areas are drawn again.
    const std::vector<Rect> areas = comparable && keyed
                                        ? changed_areas(shown_key, drawing_key, viewport.size)
                                        : std::vector<Rect>{};
    if (!areas.empty() && view->begin_partial_frame(areas)) {
        for (const Rect& area : areas) {
            r->redraw_area(&area);
            drawing.replay(*r, [&](std::size_t i) {
                return i < drawing_key.pieces.size() &&
                       overlaps(drawing_key.pieces[i].bounds, area);
            });
        }
        r->redraw_area(nullptr);
        ++presented_in_part;
    } else {
        view->begin_frame();
        drawing.replay(*r);
    }
    view->end_frame();
    ++presented;
    std::swap(drawing, shown);
    // Keyed again with the mapping the view set for this frame (a resize
    // changes it in begin_frame), so that the next frame compares like with like.
    shown_keyed = keyed && r->picture_key(shown, shown_key);
    shown_valid = true;
    shown_frame = frame;
    shown_viewport = viewport;
    return true;
}

}  // namespace engine
