/*
 * Builds a scene that needs no image files: discs are computed pixel by pixel, registered in the
 * texture cache under their own keys and shown by three sprites, over a plain colour layer and
 * with a particle effect. The finished layer is moved into the scene, which the caller then owns.
 */
#include "platform/desktop/TestScene.h"

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace desktop {

namespace {

// Makes a square RGBA image, four bytes a pixel. The colour is written outside the circle too and
// only alpha drops to zero there, so the rim has no black pixels next to it.
engine::Image disc(int size, engine::Color4B c) {
    engine::Image img;
    img.width = img.height = size;
    img.pixels.resize(std::size_t(size) * std::size_t(size) * 4);
    const float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances are measured from pixel centres, which keeps the disc symmetric. With size
            // 90, r is 45: pixel (0, 45) gives 44.5² + 0.5² = 1980.5, within 2025, while the
            // corner (0, 0) gives 3960.5 and is transparent.
            const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            const bool inside = dx * dx + dy * dy <= r * r;
            std::uint8_t* p =
                &img.pixels[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = inside ? c.a : 0;
        }
    }
    return img;
}

class TestLayer : public engine::Layer {};

}  // namespace

std::unique_ptr<engine::Scene> create_test_scene() {
    auto scene = engine::Scene::create();
    auto layer = std::make_unique<TestLayer>();
    layer->init();
    layer->add(engine::LayerColor::create({250, 214, 228, 255}), -1);
    auto* cache = &engine::TextureCache::instance();
    std::shared_ptr<engine::Texture> pink =
        cache->add_texture("test-scene:pink", disc(160, {236, 72, 153, 255}));
    std::shared_ptr<engine::Texture> gold =
        cache->add_texture("test-scene:gold", disc(90, {250, 204, 21, 255}));
    for (int i = 0; i < 3; ++i) {
        // Pink, gold, pink at x = 200, 384 and 568, with opacities 255, 195 and 135. Both pink
        // sprites share one texture.
        auto s = engine::Sprite::create_with_texture(i == 1 ? gold : pink);
        s->set_position(200.0f + 184.0f * float(i), 620.0f);
        s->set_opacity(std::uint8_t(255 - 60 * i));
        layer->add(std::move(s), i);
    }
    engine::ParticleConfig c;
    c.max_particles = 120;
    c.life = 1.5f;
    c.life_variance = 0.5f;
    c.angle = 90;
    c.angle_variance = 30;
    c.speed = 160;
    c.speed_variance = 40;
    c.gravity = {0, -120};
    c.start_size = 18;
    c.finish_size = 4;
    c.start_color = {1.0f, 0.9f, 0.4f, 1.0f};
    // Alpha ends at zero, so particles fade away instead of vanishing at full strength.
    c.finish_color = {1.0f, 0.5f, 0.8f, 0.0f};
    auto sparkles = engine::ParticleSystem::create_with_config(c, "test-scene sparkles");
    sparkles->set_position(384.0f, 300.0f);
    layer->add(std::move(sparkles), 5);
    scene->add(std::move(layer));
    return scene;
}

}  // namespace desktop
