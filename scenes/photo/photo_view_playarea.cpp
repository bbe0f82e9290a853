/*
 * Shows the girl in the look chosen in the activities, lets the player change the backdrop, and
 * takes a picture that can be shared. A tap on the camera runs take_picture, then complete_popup,
 * which renders this layer into a texture, starts saving it and fills the popup. The save reports
 * to picture_saved, which settles picture_state; share reads that state to call the host, wait or
 * refuse. opening_ numbers each opening, so a late report cannot touch a newer one. clear_popup
 * empties the popup before an opening and after the closing animation.
 */
#include "scenes/photo/photo_view_playarea.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/AdmobHelper.h"
#include "app/GameInfo.h"
#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/TextureCache.h"
#include "scenes/front/SettingsPanel.h"
#include "scenes/front/level_screen.h"

namespace {

constexpr const char* kSavedPicture = "Image_Save.png";
// Seconds that input stays off after a tap on the video or backdrop button.
constexpr float kInputLock = 0.8f;
// The picture is the whole design space, one pixel a design point.
constexpr int kPictureWidth = static_cast<int>(lumetta::kDesignSize.width);
constexpr int kPictureHeight = static_cast<int>(lumetta::kDesignSize.height);

// The completion popup's pictures.
constexpr const char* kPhoneFrame = "IPhone_6S_Rose_Gold.png";
constexpr const char* kPopupBackdrop = "black_bg.png";
constexpr const char* kPopupMenu = "Menu-Button.png";
constexpr const char* kShareFacebook = "FaceBook_sharing.png";
constexpr const char* kPopupVideo = "video_ads_button.png";
constexpr const char* kShareTwitter = "Twitter_sharing.png";
constexpr const char* kPopupClose = "Setting_close.png";
// Over the picture when it could not be saved, one a language.
constexpr const char* kNotSaved = "Picture_Not_Saved_%d.png";
// The share buttons of a picture that was not saved: there, but faint.
constexpr std::uint8_t kUnsharedOpacity = 110;

/// What the girl wears of a category: item v for a passed value, else the
/// default.
struct Worn {
    const char* pattern;
    const char* default_file;
    // A pointer, not a copy: the value is read when the image name is built, so these constants
    // follow choices made long after they were initialised.
    const int* pass_value;
};
const Worn kLence{"Lence-%d_Use.png", "Lence-1_Use.png", &lumetta::pass_lence_count};
const Worn kEyeShadow{"Eye-Shadow-%d_Use.png", "Eye-Shadow-1_Use.png", &lumetta::pass_shadow_count};
const Worn kEyeLash{"Eye Lash %d_Use.png", "Eye Lash 1_Use.png", &lumetta::pass_lash_count};
const Worn kBlusher{"Blusher-%d_Use.png", "Blusher-1_Use.png", &lumetta::pass_blush_count};
const Worn kLips{"Lips %d_Use.png", "Lips 1_Use.png", &lumetta::pass_lips_count};
const Worn kShoe{"Shoe %d_use.png", "Shoe 1_use.png", &lumetta::pass_shoes_count};
const Worn kDress{"Dress %d_Use.png", "Dress 1_Use.png", &lumetta::pass_dress_count};
const Worn kNecklace{"Neckless-%d_Use.png", "Neckless-1_Use.png", &lumetta::pass_neckles_count};
const Worn kBracelet{"Braclate %d_Use.png", "Braclate 1_Use.png", &lumetta::pass_braclate_count};
// The default hair is number 2, unlike the other categories, which fall back to 1.
const Worn kHair{"Hair-%d_Use.png", "Hair-2_Use.png", &lumetta::pass_hair_count};
const Worn kEarring{"Earing-%d_Use.png", "Earing-1_Use.png", &lumetta::pass_earing_count};
// Read by preload. A category that init shows but this list lacks still appears, but its image is
// not decoded ahead.
const Worn* const kEveryWorn[] = {&kLence, &kEyeShadow, &kEyeLash,  &kBlusher, &kLips,   &kShoe,
                                  &kDress, &kNecklace,  &kBracelet, &kHair,    &kEarring};

// File name of the item worn now: with 4 passed for the dress, the pattern gives "Dress
// 4_Use.png".
std::string worn(const Worn& w) {
    return lumetta::passed_image(*w.pass_value, w.pattern, w.default_file);
}

/// Opacity of a menu item and of the images it is drawn with.
void set_item_opacity(engine::MenuItem* item, std::uint8_t opacity) {
    // The popup's buttons are null before fill_popup and after clear_popup, and a save can report
    // at either time.
    if (item == nullptr) return;
    item->set_opacity(opacity);
    if (item->normal_image() != nullptr) item->normal_image()->set_opacity(opacity);
    if (item->selected_image() != nullptr) item->selected_image()->set_opacity(opacity);
}

}  // namespace

std::unique_ptr<photo_view_playarea> photo_view_playarea::create() {
    return lumetta::create_layer<photo_view_playarea>();
}

std::unique_ptr<engine::Scene> photo_view_playarea::createScene() {
    return lumetta::create_scene_with<photo_view_playarea>();
}

// Called by the hub during the second before this scene opens. The worn images are added by name
// from the current passed values, so those must be set before the call.
void photo_view_playarea::preload() {
    lumetta::preload_screen<photo_view_playarea>();
    std::vector<std::string> wearing;
    for (const Worn* w : kEveryWorn) wearing.push_back(worn(*w));
    engine::TextureCache::instance().preload(
        wearing, engine::Node::class_name_of(typeid(photo_view_playarea)));
}

photo_view_playarea::~photo_view_playarea() {
    // The global is cleared only if it still points at this scene's panel; a panel stored there
    // since by another scene is left alone.
    if (lumetta::Setting_Playarea1 == settings_panel) lumetta::Setting_Playarea1 = nullptr;
}

bool photo_view_playarea::init() {
    if (!Layer::init()) return false;
    set_keypad_enabled(true);
    read_win_size();

    using namespace lumetta;
    background = add_sprite("Dress_I Pad Size.png", 384, 512, sx, sy);
    eye_white = add_sprite("dress_Eye-White-Part.png", 395.979919f, 919.330933f, sx, sy);
    lence = add_sprite(worn(kLence), 395.979919f, 917.334229f, sx, sy);
    character = add_sprite("dress_Character.png", 384, 520, sx, sy);
    eye_shadow = add_sprite(worn(kEyeShadow), 395.979919f, 919.330933f, sx, sy);
    // The eyelash and lip images are drawn at a quarter of the scale of their neighbours.
    eye_lash = add_sprite(worn(kEyeLash), 397.976654f, 916.335876f, sx * 0.25f, sy * 0.25f);
    blusher = add_sprite(worn(kBlusher), 397.976654f, 889.380188f, sx, sy);
    lips = add_sprite(worn(kLips), 395.979919f, 878.398193f, sx * 0.25f, sy * 0.25f);
    shoe = add_sprite(worn(kShoe), 462.870026f, 138.613297f, sx, sy);
    // The z values fix how the clothes overlap, whatever the order of these calls: dress and
    // necklace 5, hair 6, bracelet 7, earrings 10.
    dress = add_sprite(worn(kDress), 397.976654f, 451.100067f, sx, sy, 5);
    neckless = add_sprite(worn(kNecklace), 401.970062f, 790.54248f, sx, sy, 5);
    braclate = add_sprite(worn(kBracelet), 526.765137f, 736.631042f, sx, sy, 7);
    hair = add_sprite(worn(kHair), 399.973328f, 873.406433f, sx, sy, 6);
    earing = add_sprite(worn(kEarring), 396.978241f, 875.403137f, sx, sy, 10);
    camera_button = add_sprite("Camera-Button.png", 85, 750, sx, sy);
    bg_change_button = add_sprite("Bg-Change-Button.png", 85, 550, sx, sy);
    video_button =
        add_sprite("video_ads_button.png", 720.430603f, 968.25061f, sx * 0.8f, sy * 0.8f);

    settings_panel = add(::Setting_Playarea::create(), 10);
    // Published for code outside this scene; the destructor takes it back.
    Setting_Playarea1 = settings_panel;

    auto popup = engine::Layer::create();
    popup->set_position(0, 0);
    // The layer stays for the life of the scene while its contents come and go. At scale 0 it is
    // not seen until complete_popup makes it grow.
    popup->set_scale(0.0f);
    popup_layer = add(std::move(popup), 10);
    // Neither the camera's popup nor the next backdrop waits for its images.
    preload_images({kPhoneFrame, kPopupBackdrop, kPopupMenu, kShareFacebook, kPopupVideo,
                    kShareTwitter, kPopupClose,
                    lumetta::numbered("Main-BG-%d.png", background_number + 1)});

    register_touch_listener();
    register_key_listeners();
    return true;
}

void photo_view_playarea::on_touch_began(engine::Vec2 point) {
    // While the popup is up (or still growing) the photo view's own buttons
    // rest; the popup's backdrop takes the touches that land on it.
    if (popup_showing) return;

    if (hit(video_button, point)) {
        play_effect("click.mp3");
        AdmobHelper::showVideo();
        lock_touches();
    }
    if (hit(bg_change_button, point)) change_background();
    if (hit(camera_button, point)) take_picture();
}

void photo_view_playarea::on_key_released(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    lumetta::switch_to(level_screen::createScene());
}

void photo_view_playarea::set_touch_enable(float) { lumetta::set_input_enabled(true); }

void photo_view_playarea::lock_touches() { LG_LOCK_INPUT(set_touch_enable, kInputLock); }

void photo_view_playarea::change_background() {
    lock_touches();
    play_effect("texture_change.mp3");
    bg_change_button->set_scale(0.9f);

    ++background_number;
    // Handed over as a cached image: the backdrop keeps its first rectangle.
    background->set_texture(engine::TextureCache::instance().add_image_or_placeholder(
        lumetta::numbered("Main-BG-%d.png", background_number)));

    auto* burst = add_particle("Complete_Star_Blue_Particle.plist", 384, 512, sx, sy, 5);
    // Each change of backdrop adds a burst; removing itself when finished keeps them from piling
    // up on the layer.
    burst->set_auto_remove_on_finish(true);

    // The number wraps after the sixth backdrop. From 5, a tap makes it 6 and shows Main-BG-6.png,
    // then it returns to 0, so that Main-BG-1.png is preloaded here and shown by the next tap.
    if (background_number > 5) background_number = 0;
    preload_images({lumetta::numbered("Main-BG-%d.png", background_number + 1)});
}

void photo_view_playarea::take_picture() {
    AdmobHelper::AppLovin_FullAd();
    // panel_clicked acts as a tap on the settings button and would open a closed row, hence the
    // test of panel_open.
    if (settings_panel != nullptr && settings_panel->panel_open) {
        settings_panel->panel_clicked(settings_panel->settings_button);
    }
    play_effect("camera_Click.wav");
    // A timer of zero delay leaves the rendering to the scheduler instead of doing it inside the
    // touch handler.
    LG_SCHEDULE_ONCE(complete_popup, 0.0f);
}

// Takes the picture and opens the popup. The order matters: the old contents go first, the layer
// is rendered with its controls hidden, and the popup is filled once capture is set, since
// fill_popup shows that texture.
void photo_view_playarea::complete_popup(float) {
    clear_popup();
    popup_showing = true;
    popup_closing = false;

    auto target = engine::RenderTexture::create(kPictureWidth, kPictureHeight);
    if (target != nullptr) {
        target->set_position(384 * sx, 512 * sy);
        // The controls stay out of the picture; the video button stays in.
        camera_button->set_visible(false);
        bg_change_button->set_visible(false);
        if (settings_panel != nullptr) settings_panel->set_visible(false);
        // The popup is a child of the layer being rendered, so it is hidden for the render and
        // then given back the visibility it had.
        const bool popup_was_visible = popup_layer->is_visible();
        popup_layer->set_visible(false);

        target->render(*this);

        camera_button->set_visible(true);
        bg_change_button->set_visible(true);
        if (settings_panel != nullptr) settings_panel->set_visible(true);
        popup_layer->set_visible(popup_was_visible);

        // The callback keeps this number by value. If picture 1 is still being saved when opening
        // 2 starts, its report carries 1, differs from opening_ and is dropped.
        const unsigned opening = ++opening_;
        // Set before the save starts, so that a report arriving from within save_to_file is not
        // overwritten with Saving.
        picture_state = Picture::Saving;
        target->save_to_file(kSavedPicture,
                             [this, opening](bool ok) { picture_saved(opening, ok); });
        // The target lives in the popup, undrawn, for as long as its
        // picture is shown.
        target->set_visible(false);
        capture = popup_layer->add(std::move(target), -1);
    } else {
        engine::log::error("photo view: no renderer, the picture of %s was not taken",
                           kSavedPicture);
        // Counted here too, so that a pending save of an earlier opening cannot mark this one as
        // saved.
        ++opening_;
        picture_state = Picture::NotSaved;
    }

    fill_popup();
    // Covers a missing render target and a save that failed before the popup was filled. The
    // notice and the faint buttons need phone_frame and the share buttons, which exist only from
    // fill_popup on.
    if (picture_state == Picture::NotSaved) picture_saved(opening_, false);

    // A shrink left running would end in clear_popup and empty the popup just filled.
    popup_layer->stop_all_actions();
    popup_layer->set_scale(0.0f);
    // After half a second the popup springs open: 1.1, then 0.9, then 1.0, each in 0.2 s, so it
    // rests at full size 1.1 s after this call.
    popup_layer->run_action(engine::act::sequence(
        engine::act::delay(0.5f), engine::act::scale_to(0.2f, 1.1f),
        engine::act::scale_to(0.2f, 0.9f), engine::act::scale_to(0.2f, 1.0f)));
}

// Builds the popup's contents anew for each opening and keeps pointers to them for picture_saved
// and Cancle_popup. Without a capture the picture is left out, but the frame and the buttons still
// appear.
void photo_view_playarea::fill_popup() {
    if (capture != nullptr && capture->texture() != nullptr) {
        // The target reads back upright, so the picture is shown as it is.
        auto picture = engine::Sprite::create_with_texture(capture->texture());
        picture->set_position(384 * sx, 540 * sy);
        picture->set_scale(sx * 0.5f, sy * 0.68f);
        captured_picture = popup_layer->add(std::move(picture), 500);
    }

    auto frame = engine::Sprite::create(kPhoneFrame);
    frame->set_position(384 * sx, 550 * sy);
    frame->set_scale(sx * 0.55f, sy * 0.55f);
    phone_frame = popup_layer->add(std::move(frame), 500);

    // Drawn at ten times its size and partly see-through, the backdrop dims what lies behind the
    // popup.
    backdrop_button =
        add_popup_button(kPopupBackdrop, 384, 512, 10.0f, 0, &photo_view_playarea::complete_bg);
    set_item_opacity(backdrop_button, 150);
    menu_button = add_popup_button(kPopupMenu, 100, 900, 0.8f, 0, &photo_view_playarea::level);
    facebook_button =
        add_popup_button(kShareFacebook, 260, 280, 0.8f, 500, &photo_view_playarea::facebook);
    popup_video_button =
        add_popup_button(kPopupVideo, 390, 280, 0.8f, 500, &photo_view_playarea::VideoAd);
    twitter_button =
        add_popup_button(kShareTwitter, 510, 280, 0.8f, 500, &photo_view_playarea::Twitter);
    close_button =
        add_popup_button(kPopupClose, 610, 950, 0.5f, 0, &photo_view_playarea::Cancle_popup);
}

// Makes a button in a menu of its own, so that each can have its own z in the popup. Position and
// scale are in design units: x 260 and scale 0.8 with sx 1.5 become 390 and 1.2. The popup owns
// the button; the returned pointer holds until the button's menu is removed.
engine::MenuItem* photo_view_playarea::add_popup_button(
    const char* file, float x, float y, float scale, int z,
    void (photo_view_playarea::*callback)(engine::Node*)) {
    auto item = engine::MenuItem::create(
        file, file, [this, callback](engine::Node* sender) { (this->*callback)(sender); });
    item->set_position(x * sx, y * sy);
    item->set_scale(sx * scale, sy * scale);
    auto menu = engine::Menu::create();
    auto* added = menu->add_item(std::move(item));
    popup_layer->add(std::move(menu), z);
    return added;
}

// Settles the state of the current picture, then either runs the shares that waited for it or
// marks the popup as not shareable. It may run twice for one failed picture, so the failing path
// can be repeated without adding a second notice.
void photo_view_playarea::picture_saved(unsigned opening, bool ok) {
    // A save of an earlier opening says nothing of this one's picture.
    if (opening != opening_) return;
    std::vector<void (*)()> shares;
    // The waiting calls move to a local list first, so the member is already empty and the loop
    // does not depend on it while host calls run.
    shares.swap(waiting_shares_);
    if (ok) {
        picture_state = Picture::Saved;
        for (auto* host_call : shares) host_call();
        return;
    }
    picture_state = Picture::NotSaved;
    if (!shares.empty())
        engine::log::info("photo view: the picture was not saved; nothing is shared");
    // The popup keeps its layout: the notice lies over the picture, and the
    // share buttons stay, faint.
    if (not_saved_notice == nullptr && phone_frame != nullptr) {
        auto notice =
            engine::Sprite::create_or_null(lumetta::numbered(kNotSaved, lumetta::text_language()));
        // Without a notice image for the language, the faint buttons alone show the failure.
        if (notice != nullptr) {
            notice->set_position(384 * sx, 540 * sy);
            notice->set_scale(sx, sy);
            not_saved_notice = popup_layer->add(std::move(notice), 501);
        }
    }
    // The buttons still take taps; share then refuses them and writes a log line.
    set_item_opacity(facebook_button, kUnsharedOpacity);
    set_item_opacity(twitter_button, kUnsharedOpacity);
}

// Lets a host share call run only once the picture is saved. Two taps while it is still being
// saved queue two calls, and picture_saved makes both in the order of the taps, or drops both if
// the save fails.
void photo_view_playarea::share(void (*host_call)()) {
    switch (picture_state) {
        case Picture::Saved:
            host_call();
            break;
        case Picture::Saving:
            waiting_shares_.push_back(host_call);
            break;
        case Picture::None:
        case Picture::NotSaved:
            engine::log::info("photo view: the picture was not saved; nothing is shared");
            break;
    }
}

void photo_view_playarea::clear_popup() {
    std::vector<engine::Node*> items;
    // The children are listed first because remove_child changes the list being walked.
    for (const auto& child : popup_layer->children()) items.push_back(child.get());
    for (engine::Node* item : items) popup_layer->remove_child(item);
    waiting_shares_.clear();
    picture_state = Picture::None;
    // The nodes behind these pointers have just been removed, and other methods take null to mean
    // that a part is not there. opening_ is kept, since it must go on counting across openings.
    not_saved_notice = nullptr;
    capture = nullptr;
    captured_picture = nullptr;
    phone_frame = nullptr;
    backdrop_button = nullptr;
    menu_button = nullptr;
    facebook_button = nullptr;
    popup_video_button = nullptr;
    twitter_button = nullptr;
    close_button = nullptr;
}

void photo_view_playarea::level(engine::Node*) {
    play_effect("click.mp3");
    lumetta::switch_to(level_screen::createScene());
}

void photo_view_playarea::facebook(engine::Node*) {
    play_effect("click.mp3");
    share(&AdmobHelper::ShareFb);
}

void photo_view_playarea::Twitter(engine::Node*) {
    play_effect("click.mp3");
    share(&AdmobHelper::shareTwitter);
}

void photo_view_playarea::VideoAd(engine::Node*) {
    play_effect("click.mp3");
    // Does not go through share, as the video has no need of a saved picture.
    AdmobHelper::showVideo();
}

// A tap on the backdrop changes nothing; the popup is closed by its close button.
void photo_view_playarea::complete_bg(engine::Node*) {}

void photo_view_playarea::Cancle_popup(engine::Node*) {
    // A second tap during the shrink would otherwise start the animation again.
    if (popup_closing) return;
    popup_closing = true;

    // The picture, its frame, the render target and the notice vanish at once; the buttons remain
    // and shrink with the layer. The pointers are set to null below, so that a save reported
    // meanwhile finds no frame to put a notice on.
    if (captured_picture != nullptr) popup_layer->remove_child(captured_picture);
    if (phone_frame != nullptr) popup_layer->remove_child(phone_frame);
    if (capture != nullptr) popup_layer->remove_child(capture);
    if (not_saved_notice != nullptr) popup_layer->remove_child(not_saved_notice);
    captured_picture = nullptr;
    phone_frame = nullptr;
    capture = nullptr;
    not_saved_notice = nullptr;
    set_item_opacity(backdrop_button, 0);

    popup_layer->stop_all_actions();
    // The shrink takes 0.6 s. popup_showing stays true until its last step, so the camera cannot
    // start a new opening that clear_popup would then wipe out.
    popup_layer->run_action(
        engine::act::sequence(engine::act::scale_to(0.2f, 1.1f), engine::act::scale_to(0.2f, 0.9f),
                              engine::act::scale_to(0.2f, 0.0f), engine::act::call([this] {
                                  // Shrunk away: the rest of this opening goes, and the photo
                                  // view's buttons work again.
                                  clear_popup();
                                  popup_showing = false;
                                  popup_closing = false;
                              })));
}
