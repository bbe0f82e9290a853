#pragma once
// The photo view: the finished look against a backdrop the player cycles
// through, a camera that captures it as "Image_Save.png" and a completion
// popup with sharing.

#include <memory>
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Layer;
class Menu;
class MenuItem;
class Node;
class RenderTexture;
}  // namespace engine
class Setting_Playarea;

class photo_view_playarea : public lumetta::GameLayer {
public:
    static std::unique_ptr<photo_view_playarea> create();
    static std::unique_ptr<engine::Scene> createScene();
    /// Decodes ahead what the view shows when it opens: the images it showed
    /// last time and the items the girl wears now (from the passed values).
    static void preload();
    ~photo_view_playarea() override;
    bool init() override;
    void on_key_released(engine::KeyCode key) override;

    /// One-shot timer callbacks.
    void set_touch_enable(float);
    /// Captures the screen without its controls, saves it and opens the popup.
    void complete_popup(float);

    /// Popup buttons (the tapped item as sender).
    void level(engine::Node* sender);
    void facebook(engine::Node* sender);
    void Twitter(engine::Node* sender);
    void VideoAd(engine::Node* sender);
    void complete_bg(engine::Node* sender);
    void Cancle_popup(engine::Node* sender);

    // The layout, in the order it is built (non-owning).
    engine::Sprite* background = nullptr;
    engine::Sprite* eye_white = nullptr;
    engine::Sprite* lence = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* eye_shadow = nullptr;
    engine::Sprite* eye_lash = nullptr;
    engine::Sprite* blusher = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* shoe = nullptr;
    engine::Sprite* dress = nullptr;
    engine::Sprite* neckless = nullptr;
    engine::Sprite* braclate = nullptr;
    engine::Sprite* hair = nullptr;
    engine::Sprite* earing = nullptr;
    engine::Sprite* camera_button = nullptr;
    engine::Sprite* bg_change_button = nullptr;
    engine::Sprite* video_button = nullptr;
    ::Setting_Playarea* settings_panel = nullptr;
    engine::Layer* popup_layer = nullptr;

    // The popup's items of the current opening (null while closed).
    engine::RenderTexture* capture = nullptr;
    engine::Sprite* captured_picture = nullptr;
    engine::Sprite* phone_frame = nullptr;
    engine::MenuItem* backdrop_button = nullptr;
    engine::MenuItem* menu_button = nullptr;
    engine::MenuItem* facebook_button = nullptr;
    engine::MenuItem* popup_video_button = nullptr;
    engine::MenuItem* twitter_button = nullptr;
    engine::MenuItem* close_button = nullptr;
    /// Over the picture, in the player's language, once its save failed.
    engine::Sprite* not_saved_notice = nullptr;

    /// Where the picture of the current opening stands.
    enum class Picture { None, Saving, Saved, NotSaved };
    Picture picture_state = Picture::None;

    /// The background picture last shown (0 = the initial backdrop).
    int background_number = 0;
    /// From the capture until the popup has shrunk away: the photo view's
    /// own buttons rest.
    bool popup_showing = false;
    /// While the popup shrinks away.
    bool popup_closing = false;

protected:
    void on_touch_began(engine::Vec2 point) override;

private:
    /// Input off now, back on through set_touch_enable 0.8 s later.
    void lock_touches();
    void change_background();
    void take_picture();
    void fill_popup();
    void clear_popup();
    /// The save of the picture of opening `opening` ended.
    void picture_saved(unsigned opening, bool ok);
    /// A share hands the saved picture to the host: at once when it is
    /// saved, once it is while it is being saved, never an older one.
    void share(void (*host_call)());

    unsigned opening_ = 0;                    // captures so far
    std::vector<void (*)()> waiting_shares_;  // tapped while the picture was being saved
    engine::MenuItem* add_popup_button(const char* file, float x, float y, float scale, int z,
                                       void (photo_view_playarea::*callback)(engine::Node*));
};
