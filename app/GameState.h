#pragma once
// Process-wide game state: the look carried between scenes, the choice
// counter, the sound switch and the overlay pointers. Plain globals, shared
// by every scene, never saved; every run starts from these initial values.
//
// Pass values start at 0, meaning "nothing passed on": a reading scene shows
// the category's default image for 0 and item v for any v from 1 to 10, so a
// chosen tenth item survives the trip through the hub.

#include <string>

namespace engine {
class SettingsStore;
}
class Setting_Playarea;

namespace lumetta {

// Makeup (chosen in the makeup table, passed on by the hub's dress-up tile).
extern int blush_count, change_blush, pass_blush_count;
extern int lash_count, change_lash, pass_lash_count;
extern int shadow_count, change_shadow, pass_shadow_count;
extern int lence_count, change_lence, pass_lence_count;
extern int lips_count, change_lips, pass_lips_count;
// Clothing (chosen in the wardrobe, passed on by the hub's photo-view tile).
extern int dress_count, change_dress, pass_dress_count;
extern int hair_count, change_hair, pass_hair_count;
extern int earing_count, change_earing, pass_earing_count;
extern int neckless_count, change_neckless, pass_neckles_count;
extern int shoes_count, change_shoes, pass_shoes_count;
extern int braclate_count, change_braclate, pass_braclate_count;

/// "Nothing passed on" for every pass value.
inline constexpr int kNothingPassed = 0;

extern int makeup_set;     // 2 once the makeup table has been built
extern int dress_set;      // 2 once the wardrobe has been built
extern int FullScreen_ad;  // item choices counted for the full-screen advertisement
extern bool is_music_on;
extern int LanguageID;  // 0..10, last language button tapped
extern engine::SettingsStore* set_language;
extern engine::SettingsStore* temp;

// Settings overlays of the scenes that stored them; valid only while that
// scene runs. Spelled like the overlay class, hence the namespace.
extern ::Setting_Playarea* Setting_Playarea;
extern ::Setting_Playarea* Setting_Playareahair;
extern ::Setting_Playarea* Setting_Playareanail;
extern ::Setting_Playarea* Setting_Playarea1;

// The exit dialog last asked of the host (see ask_exit_dialog in
// GameLayer.h): the game time of the request, or a negative number for none,
// and whether a touch has reached a screen since.
extern double exit_dialog_asked_at;
extern bool touched_since_exit_dialog;

/// The persisted keys.
inline constexpr const char* kKeyFirstRun = "temp";
inline constexpr const char* kKeyLanguage = "set_language";

/// One counted item choice (makeup or wardrobe): at 30 the counter goes back
/// to 0 and the host is asked for a full-screen advertisement; then +1.
void count_item_choice();

/// The hub's pass-on rules, applied at the moment a tile is tapped.
void pass_on_makeup();    // dress-up tile (only once the makeup table was built)
void pass_on_clothing();  // photo-view tile

/// The language the game's texts (its pictures of words) are shown in, 1..11
/// in the language buttons' order: the stored choice when it is one, else
/// the device's language where the game has it, else English (3).
int text_language(int stored_language, const std::string& device_language);
/// The same for this run: the stored choice in the settings, the device's language.
int text_language();

/// Whether a pass value names an item (1..10); otherwise show the default.
inline bool is_passed_item(int pass_value) { return pass_value >= 1 && pass_value <= 10; }

/// Every variable back to its initial value (tests only; the game never resets).
void reset_game_state();

}  // namespace lumetta
