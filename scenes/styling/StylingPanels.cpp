#include "scenes/styling/StylingPanels.h"

#include <random>
#include <vector>

#include "engine/Action.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"

namespace lumetta::styling {

int draw_compliment() {
    static std::mt19937 source{std::random_device{}()};
    return static_cast<int>(source() % 3u);
}

void StylingLayer::set_touch_enable(float) { set_input_enabled(true); }

void StylingLayer::lock_touches(float seconds) {
    set_input_enabled(false);
    LG_SCHEDULE_ONCE(set_touch_enable, seconds);
}

void StylingLayer::slide_to(engine::Node* node, float seconds, engine::Vec2 target) {
    if (node == nullptr) return;
    // Thumbnails and panel buttons carry no action but their moves (a bounce
    // always ends before the input lock that follows it), so stopping them
    // only drops a move that the new one overrides anyway.
    node->stop_all_actions();
    node->run_action(engine::MoveTo::create(seconds, design(target)));
}

void StylingLayer::jump_to(engine::Node* node, engine::Vec2 target) {
    if (node == nullptr) return;
    // A jump must stay where it lands: a slide still running would carry the
    // node back into view.
    node->stop_all_actions();
    node->set_position(design(target));
}

void StylingLayer::slide_items(const Thumbnails& items, int first, float x, const float* heights,
                               int count, float seconds) {
    for (int k = 0; k < count; ++k) {
        const int index = first - 1 + k;
        if (index < 0 || index >= static_cast<int>(items.size())) continue;
        slide_to(items[static_cast<std::size_t>(index)], seconds, {x, heights[k]});
    }
}

void StylingLayer::side_panel_next(const SidePanelValues& values, const Thumbnails* open_items,
                                   const PagingColumns* paging) {
    slide_to(side_next_button, kButtonSlide, values.next_parked);
    slide_to(side_back_button, kButtonSlide, values.back_shown);
    ++side_page;
    play_effect(values.next_sound);
    if (side_page == 1 && open_items != nullptr && paging != nullptr) {
        slide_items(*open_items, 6, values.slot_x, paging->second_page.data(), 5, kThumbnailSlide);
        slide_items(*open_items, 1, paging->first_leave_x, paging->first_leave.data(), 5,
                    kThumbnailSlide);
    }
}

void StylingLayer::side_panel_back(const SidePanelValues& values, const Thumbnails* open_items,
                                   const PagingColumns* paging) {
    slide_to(side_back_button, kButtonSlide, values.back_parked);
    slide_to(side_next_button, kButtonSlide, values.next_return);
    --side_page;
    play_effect(values.back_sound);
    if (side_page == 0 && open_items != nullptr && paging != nullptr) {
        slide_items(*open_items, 1, values.slot_x, paging->return_page.data(), 5, kThumbnailSlide);
        slide_items(*open_items, 6, paging->second_leave_x, paging->second_leave.data(), 5,
                    kThumbnailSlide);
    }
}

void StylingLayer::bounce(engine::Sprite* thumbnail, float a, float b) {
    if (thumbnail == nullptr) return;
    const float m = mean_scale();
    thumbnail->run_action(engine::Sequence::make(engine::ScaleTo::create(0.2f, a * m),
                                                 engine::ScaleTo::create(0.2f, b * sx, b * sy)));
}

void StylingLayer::replace_worn_image(engine::Sprite* worn, const std::string& file) {
    if (worn == nullptr) return;
    worn->set_texture(engine::TextureCache::instance().add_image_or_placeholder(file));
}

int StylingLayer::show_compliment(const ComplimentValues& values, engine::Vec2 position) {
    lock_touches(values.lock_seconds);
    const int pick = draw_compliment();
    const Compliment& compliment = kCompliments[static_cast<std::size_t>(pick)];
    play_effect(compliment.sound);

    // Effects that have finished are dropped before the next one comes.
    std::vector<engine::Node*> finished;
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
    last_effect = add(std::move(effect), values.z);
    return pick;
}

}  // namespace lumetta::styling
