#pragma once
// The desktop window: a resizable SDL window whose renderer shows the design
// space with the exact-fit policy inside a 3:4 viewport, letterboxed (black
// bars) whatever shape the window takes, fullscreen included. It carries the
// game's icon and a normal arrow cursor, answers the launcher's startup
// notification, lets the click that focuses it act like any other (a child's
// first tap must not be lost), and knows its normal size and place, and
// whether it is maximised or fullscreen, so that a start gives them back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "engine/View.h"
#include "platform/desktop/WindowState.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;
union SDL_Event;

namespace engine {
class SdlRenderer;
}

namespace desktop {

class WindowView : public engine::View {
public:
    /// The art pack image the window takes as its icon.
    static constexpr const char* kIconFile = "Game_Icon-128.png";

    /// Opens the window at `state` (SDL video must be initialised; the state
    /// is first fitted to the displays). Null on failure.
    static std::unique_ptr<WindowView> create(const std::string& name,
                                              const WindowState& state = {});
    ~WindowView() override;

    engine::Size frame_size() const override;
    /// The largest rectangle of the design's shape centred in the frame.
    engine::Rect viewport() const override;
    engine::Renderer* renderer() override;
    void begin_frame() override;
    /// The software renderer keeps the window's pixels: only changed areas
    /// are drawn again, and only they are shown (the rest of the window's
    /// picture on screen is already the frame's). Not an accelerated one.
    bool begin_partial_frame(const std::vector<engine::Rect>& areas) override;
    void end_frame() override;
    /// The last presented frame, the whole window with its bars. Only kept
    /// while keep_frames is on (reading a GPU frame back costs time),
    /// otherwise empty.
    engine::Image read_frame() override;
    void set_keep_frames(bool on) { keep_frames_ = on; }
    /// With this on, end_frame() only finishes drawing and present() shows
    /// the frame, so that the player presents on the frame's deadline.
    void set_present_on_call(bool on) { present_on_call_ = on; }
    void present() override;

    SDL_Window* window() const { return window_; }
    /// Window coordinates (points) -> renderer pixels (they differ on high-DPI screens).
    engine::Vec2 window_to_pixel(float x, float y) const;

    /// Fullscreen on the window's display (letterboxed like the window) and
    /// back to the window it was: maximised, or its normal size and place.
    void set_fullscreen(bool on);
    void toggle_fullscreen() { set_fullscreen(!fullscreen()); }
    bool fullscreen() const;
    /// Whether the icon was found in the art pack and given to the window.
    bool has_icon() const { return has_icon_; }
    /// The state to remember: the normal size and place (as they were before
    /// the window was maximised or went fullscreen), maximised, fullscreen.
    WindowState state();
    bool maximised() const;

    /// The letterbox of `design` in a frame of `frame` pixels: whole pixels,
    /// centred, as large as fits.
    static engine::Rect letterbox(engine::Size frame, engine::Size design);

private:
    void show();
    WindowView(std::string name, SDL_Window* window, SDL_Renderer* renderer);
    /// Takes the window's size and place as its normal ones while it is
    /// neither maximised, fullscreen nor minimised.
    void sample_normal();
    static int on_event(void* self, SDL_Event* event);
    SDL_Window* window_;
    SDL_Renderer* sdl_renderer_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    SDL_Cursor* cursor_ = nullptr;
    bool keep_frames_ = false;
    bool present_on_call_ = false;
    bool frame_waiting_ = false;  // drawn, not yet presented
    // What the next present shows: the whole window, or only the areas of
    // the partial frames drawn since the last (window pixels).
    bool show_whole_ = true;
    std::vector<engine::Rect> shown_areas_;
    bool has_icon_ = false;
    WindowState normal_;                  // the normal size and place (the frame's corner)
    WindowState before_normal_;           // the one before the last sample
    int frame_left_ = 0, frame_top_ = 0;  // the frame's borders at the last sample
    bool maximised_under_fullscreen_ = false;
    // Leaving fullscreen for a maximised window: until the window manager
    // has maximised it again (or a second has passed), what the window
    // looks like on the way is no normal size or place.
    std::uint64_t maximising_until_ = 0;
    engine::Image last_frame_;
};

}  // namespace desktop
