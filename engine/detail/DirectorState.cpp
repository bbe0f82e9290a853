#include "engine/detail/DirectorState.h"

#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/Trace.h"
#include "engine/View.h"

namespace engine {

namespace {
Director::Impl* g_impl = nullptr;
// A screen's first half second (its entrance: the menu zooms in, popups
// grow) goes without uploads of images decoded ahead.
constexpr int kUploadPauseFrames = 30;
}  // namespace

namespace detail {
Director::Impl* director_impl() { return g_impl; }

CallbackScope::CallbackScope() : impl_(g_impl) {
    if (impl_ != nullptr) ++impl_->depth;
}

CallbackScope::~CallbackScope() {
    if (impl_ == nullptr || impl_ != g_impl || impl_->depth <= 0) return;
    if (--impl_->depth == 0) impl_->after_callback();
}
}  // namespace detail

// ---- Impl -----------------------------------------------------------------

Director::Impl::Impl() { g_impl = this; }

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
    drawing_key.clear();
    shown_key.clear();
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
    if (only_if_changed && shown_valid && frame == shown_frame && viewport == shown_viewport &&
        keyed == shown_keyed && (keyed ? drawing_key == shown_key : drawing == shown)) {
        return false;
    }
    view->begin_frame();
    drawing.replay(*r);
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
