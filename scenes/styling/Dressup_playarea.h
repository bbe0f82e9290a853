#pragma once
// The dress-up wardrobe: the girl full length, wearing the makeup handed on
// by the hub, six category buttons sliding in at the left and the side panel
// of thumbnails.

#include <array>
#include <memory>

#include "scenes/styling/StylingPanels.h"

class Dressup_playarea : public lumetta::styling::StylingScreen<6> {
public:
    /// The six categories, in the order their thumbnails are built and tested.
    enum Category : int {
        none = -1,
        hair = 0,
        dress,
        earring,
        necklace,
        shoe,
        bracelet,
    };

    static std::unique_ptr<Dressup_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    /// The compliment after a choice, on the worn item (argument unused).
    void finel_particle(float);

    Category open_category = none;
    /// Where the next compliment goes: the chosen item's worn sprite.
    int effect_x = 0;
    int effect_y = 0;

    engine::Sprite* lens_sprite = nullptr;
    engine::Sprite* eye_shadow_sprite = nullptr;
    engine::Sprite* eye_lash_sprite = nullptr;
    engine::Sprite* blusher_sprite = nullptr;
    engine::Sprite* lips_sprite = nullptr;

protected:
    void on_touch_began(engine::Vec2 point) override;
    int open_index() const override { return open_category; }
    const lumetta::styling::PagingColumns& paging_of(int category) const override;
    void open(int category) override;
    void choose(int category, int item) override;
};
