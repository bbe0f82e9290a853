#pragma once
// Off-screen RGBA target: draw a subtree into it, read it back, show it as a
// sprite, hand the picture to the saver.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class Sprite;

class RenderTexture : public Node {
public:
    /// A target of width x height design units (pixels); null for a size
    /// outside 1..8192.
    static std::unique_ptr<RenderTexture> create(int width, int height);
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    /// Clears to transparent and draws `root` (and its subtree) as it would
    /// appear on screen, in design space. Hidden nodes are skipped. Drawn
    /// off-screen by the view's renderer when it can (its textures are
    /// uploaded there already), else by a software renderer of its own.
    /// In the browser on WebGL 2 the pixels come back from the GPU a few
    /// frames later, without the frame that drew them waiting for the GPU:
    /// until then image() and the texture hold the cleared picture, and a save
    /// asked for meanwhile starts once they are here.
    void render(Node& root);
    /// The pixels of the last render() are still on their way back.
    bool reading_back() const { return pending_ != nullptr; }
    /// The pixels drawn so far, upright (top row first).
    const Image& image() const;
    /// A texture showing the pixels (registered in the texture cache); a
    /// sprite given it keeps showing the last picture after the target goes.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// The child sprite that shows the target upright (the node draws it).
    Sprite* sprite() const { return sprite_; }

    /// Hands a copy of the pixels (or, while they are on their way back, the
    /// pixels to come) to the picture saver, to be saved as `file_name` (a
    /// bare name) in the writable directory (see PictureSaver::save; `done`
    /// may be null).
    void save_to_file(const std::string& file_name, std::function<void(bool)> done = nullptr);

    /// Looks for pixels on their way back (only while there are some).
    void update(float dt) override;
    std::string_view kind() const override { return "RenderTexture"; }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Target;
    void take_pending();
    int width_, height_;
    std::shared_ptr<PendingPixels> pending_;
    std::shared_ptr<Texture> texture_;
    Sprite* sprite_ = nullptr;
    std::string key_;
    std::unique_ptr<Target> target_;
};

}  // namespace engine
