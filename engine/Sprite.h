#pragma once
// A textured quad. Its content size is its texture rectangle's size, so the
// image's pixel size sets its bounding box.

#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

class Texture;

class Sprite : public Node {
public:
    /// Sprite from an image file name resolved in the art pack. A missing or
    /// undecodable file is logged once and shows the "missing art" placeholder
    /// (a failure in strict mode, see TextureCache). Never null.
    static std::unique_ptr<Sprite> create(const std::string& file);
    /// Like create, but returns null when the image cannot be loaded.
    static std::unique_ptr<Sprite> create_or_null(const std::string& file);
    /// Sprite showing an existing texture (e.g. a render target's).
    static std::unique_ptr<Sprite> create_with_texture(std::shared_ptr<Texture> texture);

    Sprite();
    ~Sprite() override;

    /// Hands over a cached texture: the sprite keeps its texture rectangle.
    /// The sprite shares the texture: it stays alive while the sprite shows
    /// it, whatever the cache does.
    void set_texture(std::shared_ptr<Texture> texture);
    /// Replaces the image by file name: the rectangle follows the new image.
    void set_texture(const std::string& file);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// File name of the current image ("" for textures without a file).
    const std::string& texture_file() const;

    /// Region of the texture shown, in texture pixels (origin top-left).
    void set_texture_rect(const Rect& r);
    const Rect& texture_rect() const { return texture_rect_; }

    void set_flipped_x(bool f) { flipped_x_ = f; }
    void set_flipped_y(bool f) { flipped_y_ = f; }
    bool flipped_x() const { return flipped_x_; }
    bool flipped_y() const { return flipped_y_; }

    void draw(Renderer& renderer, const Affine& to_world) override;
    std::string_view kind() const override { return "Sprite"; }

private:
    std::shared_ptr<Texture> texture_;
    std::string file_;  // the name asked for (kept when the placeholder shows)
    Rect texture_rect_;
    bool flipped_x_ = false;
    bool flipped_y_ = false;
};

}  // namespace engine
