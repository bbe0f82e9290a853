/*
 * Turns touches on the styling scenes into paging, opening and choosing, and runs the moves and
 * effects that follow. A scene hands over its buttons, thumbnails and panel values through
 * use_panels; until then touch_panels does nothing. From then on the shared steps ask the scene,
 * through its virtual functions, which category is open and where its columns lie, and call back
 * into it to open or choose. Paging keeps side_page in step with the two panel buttons. Moves go
 * through slide_to and jump_to, which scale design points and replace whatever action the node was
 * running.
 */
#include "scenes/styling/StylingPanels.h"

#include <random>
#include <vector>

#include "app/AdmobHelper.h"
#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "scenes/front/level_screen.h"

namespace lumetta::styling {

namespace {

/// Draws 0, 1 or 2, each equally likely, from the game's seedable source.
std::size_t draw_compliment() {
    // Both bounds count, so the result indexes kCompliments directly; a wider range would read
    // past its three entries.
    return static_cast<std::size_t>(engine::random::uniform_int(0, 2));
}

}  // namespace

void StylingLayer::set_touch_enable(float) { set_input_enabled(true); }

void StylingLayer::on_key_released(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    switch_to(level_screen::createScene());
}

void StylingLayer::use_panels(std::span<engine::Sprite* const> buttons,
                              std::span<const Thumbnails> items, const SidePanelValues& side) {
    // Views and an address are stored, not copies: `side` must outlive this layer too, so a
    // temporary must not be passed.
    buttons_ = buttons;
    items_ = items;
    side_ = &side;
}

void StylingLayer::touch_video_button(engine::Vec2 point) {
    if (!hit(video_button, point)) return;
    play_effect("click.mp3");
    AdmobHelper::showVideo();
    lock_touches(0.8f);
}

void StylingLayer::touch_panels(engine::Vec2 point) {
    // The paging functions read through side_ without a test of their own, so this check covers
    // them.
    if (side_ == nullptr) return;
    if (hit(side_next_button, point)) side_panel_next();
    if (hit(side_back_button, point)) side_panel_back();

    // Opening a category changes which button is the open one for the tests
    // that follow in the same touch.
    const int count = static_cast<int>(buttons_.size());
    for (int c = 0; c < count; ++c) {
        // open_index() is asked again on each turn because open() may change it. While none is
        // open it is -1, which equals no c, so each button is tested.
        if (c != open_index() && hit(buttons_[static_cast<std::size_t>(c)], point)) open(c);
    }

    const int categories = static_cast<int>(items_.size());
    for (int c = 0; c < categories; ++c) {
        const Thumbnails& items = items_[static_cast<std::size_t>(c)];
        // Items count from 1 but are stored from 0: item 10 is items[9]. A hit does not end the
        // loop.
        for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
            if (hit(items[static_cast<std::size_t>(i - 1)], point)) choose(c, i);
        }
    }
}

void StylingLayer::lock_touches(float seconds) { LG_LOCK_INPUT(set_touch_enable, seconds); }

void StylingLayer::slide_to(engine::Node* node, float seconds, engine::Vec2 target) {
    if (node == nullptr) return;
    // Thumbnails and panel buttons carry no action but their moves (a bounce
    // always ends before the input lock that follows it), so stopping them
    // only drops a move that the new one overrides anyway.
    node->stop_all_actions();
    node->run_action(engine::act::move_to(seconds, design(target)));
}

void StylingLayer::jump_to(engine::Node* node, engine::Vec2 target) {
    if (node == nullptr) return;
    // A jump must stay where it lands: a slide still running would carry the
    // node back into view.
    node->stop_all_actions();
    node->set_position(design(target));
}

Thumbnails StylingLayer::add_thumbnails(const char* pattern, float scale, float x,
                                        const std::array<float, 10>& heights) {
    Thumbnails items{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = add_sprite(numbered(pattern, static_cast<int>(i) + 1), x, heights[i], sx * scale,
                              sy * scale);
    }
    return items;
}

void StylingLayer::slide_items(const Thumbnails& items, int first, float x, const float* heights,
                               int count, float seconds) {
    // Heights follow k, not the item: with first = 6, k = 0 gives index 5, so item 6 goes to
    // heights[0]. The caller must supply at least `count` heights.
    for (int k = 0; k < count; ++k) {
        const int index = first - 1 + k;
        // Numbers outside 1 to 10 are skipped: first = 8 with count = 5 moves items 8, 9 and 10
        // and drops the last two steps.
        if (index < 0 || index >= static_cast<int>(items.size())) continue;
        slide_to(items[static_cast<std::size_t>(index)], seconds, {x, heights[k]});
    }
}

void StylingLayer::side_panel_next() {
    if (side_page >= 1) return;  // already on items 6 to 10 (the button is on its way out)
    slide_to(side_next_button, kButtonSlide, side_->next_parked);
    slide_to(side_back_button, kButtonSlide, side_->back_shown);
    side_page = 1;
    play_effect(side_->next_sound);
    const int open_category = open_index();
    // With no category open the index is -1, and only the buttons and side_page change.
    if (open_category >= 0 && open_category < static_cast<int>(items_.size())) {
        const Thumbnails& items = items_[static_cast<std::size_t>(open_category)];
        const PagingColumns& paging = paging_of(open_category);
        slide_items(items, 6, side_->slot_x, paging.second_page.data(), 5, kThumbnailSlide);
        slide_items(items, 1, paging.first_leave_x, paging.first_leave.data(), 5, kThumbnailSlide);
    }
}

void StylingLayer::side_panel_back() {
    if (side_page <= 0) return;  // already on items 1 to 5
    slide_to(side_back_button, kButtonSlide, side_->back_parked);
    slide_to(side_next_button, kButtonSlide, side_->next_return);
    side_page = 0;
    play_effect(side_->back_sound);
    const int open_category = open_index();
    if (open_category >= 0 && open_category < static_cast<int>(items_.size())) {
        const Thumbnails& items = items_[static_cast<std::size_t>(open_category)];
        const PagingColumns& paging = paging_of(open_category);
        // The mirror of paging forward: items 1 to 5 return to the slot column while items 6 to 10
        // leave, both over the same time.
        slide_items(items, 1, side_->slot_x, paging.return_page.data(), 5, kThumbnailSlide);
        slide_items(items, 6, paging.second_leave_x, paging.second_leave.data(), 5,
                    kThumbnailSlide);
    }
}

// The two steps take 0.4 s together. A slide_to within that time would stop the scaling halfway
// and leave the thumbnail at the wrong size, so input has to stay locked for longer. `b` must
// equal the scale given to add_thumbnails for the original size to come back.
void StylingLayer::bounce(engine::Sprite* thumbnail, float a, float b) {
    if (thumbnail == nullptr) return;
    const float m = mean_scale();
    thumbnail->run_action(engine::act::sequence(engine::act::scale_to(0.2f, a * m),
                                                engine::act::scale_to(0.2f, b * sx, b * sy)));
}

void StylingLayer::replace_worn_image(engine::Sprite* worn, const std::string& file) {
    if (worn == nullptr) return;
    worn->set_texture(engine::TextureCache::instance().add_image_or_placeholder(file));
}

void StylingLayer::show_compliment(const ComplimentValues& values, engine::Vec2 position) {
    lock_touches(values.lock_seconds);
    // Sound and effect come from the same entry, so a single draw keeps them matched.
    const Compliment& compliment = kCompliments[draw_compliment()];
    play_effect(compliment.sound);

    // Effects that have finished are dropped before the next one comes.
    std::vector<engine::Node*> finished;
    // Finished effects are gathered first and removed afterwards, since removing a child changes
    // the list being walked. An effect counts as finished when it has stopped emitting and its
    // last particle is gone. last_effect is passed over even then, so the pointer never outlives
    // its node here; a later call can remove it once a newer effect has taken its place.
    for (const auto& child : children()) {
        auto* effect = dynamic_cast<engine::ParticleSystem*>(child.get());
        if (effect != nullptr && effect != last_effect && !effect->is_active() &&
            effect->particle_count() == 0) {
            finished.push_back(effect);
        }
    }
    for (engine::Node* node : finished) remove_child(node);

    auto effect = engine::ParticleSystem::create(compliment.effect);
    effect->set_position(position);
    effect->set_scale(sx, sy);
    // Ownership passes to the layer here, so position and scale are set beforehand and only the
    // returned pointer is kept.
    last_effect = add(std::move(effect), values.z);
}

}  // namespace lumetta::styling
