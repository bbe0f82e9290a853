#pragma once
// The makeup table: the girl's bust with eight kinds of worn item, a paged
// bar of category buttons at the bottom and the side panel of thumbnails.

#include <array>
#include <memory>

#include "scenes/styling/StylingPanels.h"

class Makeup_screen_playarea : public lumetta::styling::StylingScreen<8> {
public:
    /// The eight categories, in the order their thumbnails are built and tested.
    enum Category : int {
        none = -1,
        lens = 0,
        hair,
        eye_lash,
        eye_shadow,
        lipstick,
        blusher,
        earring,
        necklace,
    };

    static std::unique_ptr<Makeup_screen_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    /// The compliment after a choice (the argument is not used).
    void finel_particle(float);

    /// Pages of the bottom bar.
    static constexpr int kBarPages = 3;
    /// Page of the bottom bar: 1, 2 or 3. Its buttons page only within them:
    /// the edge of the back button that shows on page 1 does nothing.
    int bar_page = 1;
    Category open_category = none;

    engine::Sprite* bottom_strip = nullptr;
    engine::Sprite* bottom_bar = nullptr;
    engine::Sprite* bar_next_button = nullptr;
    engine::Sprite* bar_back_button = nullptr;

protected:
    void on_touch_began(engine::Vec2 point) override;
    int open_index() const override { return open_category; }
    const lumetta::styling::PagingColumns& paging_of(int category) const override;
    void open(int category) override;
    void choose(int category, int item) override;

private:
    void page_bar(bool next);
};
