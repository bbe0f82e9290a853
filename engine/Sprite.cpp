/*
 * Builds sprites from file names or ready textures and draws each as one tinted, optionally
 * flipped quad. The texture rectangle and the content size move together, because
 * set_texture_rect() writes both. The name-based paths go through the shared texture cache: when
 * loading fails, create() takes the placeholder, while create_or_null() gives no sprite.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_unique<Sprite>();
    s->set_texture(file);
    return s;
}

std::unique_ptr<Sprite> Sprite::create_or_null(const std::string& file) {
    std::shared_ptr<Texture> t = TextureCache::instance().add_image(file);
    if (t == nullptr) return nullptr;
    auto s = std::make_unique<Sprite>();
    s->file_ = file;
    s->set_texture_rect(Rect{0.0f, 0.0f, t->size().width, t->size().height});
    s->texture_ = std::move(t);
    return s;
}

std::unique_ptr<Sprite> Sprite::create_with_texture(std::shared_ptr<Texture> texture) {
    auto s = std::make_unique<Sprite>();
    if (texture != nullptr) {
        s->file_ = texture->file();
        s->set_texture_rect(Rect{0.0f, 0.0f, texture->size().width, texture->size().height});
        s->texture_ = std::move(texture);
    }
    return s;
}

Sprite::Sprite() { set_anchor_point({0.5f, 0.5f}); }
Sprite::~Sprite() = default;

// Swapping one texture for another keeps the current rectangle, even when their sizes differ; only
// a sprite that had none takes the whole new texture. Null empties the file name too.
void Sprite::set_texture(std::shared_ptr<Texture> texture) {
    const bool had_none = texture_ == nullptr;
    file_ = texture != nullptr ? texture->file() : std::string();
    if (had_none && texture != nullptr)
        set_texture_rect(Rect{0.0f, 0.0f, texture->size().width, texture->size().height});
    texture_ = std::move(texture);
}

void Sprite::set_texture(const std::string& file) {
    std::shared_ptr<Texture> t = TextureCache::instance().add_image_or_placeholder(file);
    // The requested name is stored, not the texture's own, which is empty for the placeholder.
    file_ = file;
    if (t != nullptr) set_texture_rect(Rect{0.0f, 0.0f, t->size().width, t->size().height});
    texture_ = std::move(t);
}

const std::string& Sprite::texture_file() const { return file_; }

void Sprite::set_texture_rect(const Rect& r) {
    texture_rect_ = r;
    set_content_size(r.size);
}

void Sprite::draw(Renderer& renderer, const Affine& to_world) {
    if (texture_ == nullptr || opacity() == 0) return;
    const Color3B c = color();
    renderer.draw_textured_quad(*texture_, texture_rect_, content_size(), to_world,
                                Color4B{c.r, c.g, c.b, opacity()}, BlendMode::Blend, flipped_x_,
                                flipped_y_);
}

}  // namespace engine
