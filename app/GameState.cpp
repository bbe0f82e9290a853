/*
 * Keeps the state that screens share and the rules that move a choice onward. A choice is an item
 * number plus a change flag; when a hub tile is tapped, the flagged numbers are copied into the
 * pass values, which the next screen reads to pick its images. The variables are plain and
 * unsynchronised, so their users must stay on one thread.
 */
#include "app/GameState.h"

#include <string_view>
#include <utility>

#include "app/AdmobHelper.h"
#include "engine/Device.h"
#include "engine/SettingsStore.h"

namespace lumetta {

int blush_count = 0, change_blush = 0, pass_blush_count = kNothingPassed;
int lash_count = 0, change_lash = 0, pass_lash_count = kNothingPassed;
int shadow_count = 0, change_shadow = 0, pass_shadow_count = kNothingPassed;
int lence_count = 0, change_lence = 0, pass_lence_count = kNothingPassed;
int lips_count = 0, change_lips = 0, pass_lips_count = kNothingPassed;
int dress_count = 0, change_dress = 0, pass_dress_count = kNothingPassed;
int hair_count = 0, change_hair = 0, pass_hair_count = kNothingPassed;
int earing_count = 0, change_earing = 0, pass_earing_count = kNothingPassed;
int neckless_count = 0, change_neckless = 0, pass_neckles_count = kNothingPassed;
int shoes_count = 0, change_shoes = 0, pass_shoes_count = kNothingPassed;
int braclate_count = 0, change_braclate = 0, pass_braclate_count = kNothingPassed;

int makeup_set = 1;
int dress_set = 1;
int FullScreen_ad = 0;
bool is_music_on = true;
int LanguageID = 0;
engine::SettingsStore* set_language = nullptr;
engine::SettingsStore* temp = nullptr;

::Setting_Playarea* Setting_Playarea = nullptr;
::Setting_Playarea* Setting_Playareahair = nullptr;
::Setting_Playarea* Setting_Playareanail = nullptr;
::Setting_Playarea* Setting_Playarea1 = nullptr;
double exit_dialog_asked_at = -1.0;
bool touched_since_exit_dialog = false;

int text_language(int stored_language, const std::string& device_language) {
    if (stored_language >= 1 && stored_language <= 11) return stored_language;
    // No entry maps to 6 or 7, so those are reached only through a stored choice. The match is
    // exact: "fr" gives 4, but "fr-CA" would fall through to 3.
    static constexpr std::pair<std::string_view, int> kTable[] = {
        {"ar", 1}, {"zh", 2}, {"en", 3},  {"fr", 4},  {"de", 5},
        {"ja", 8}, {"ko", 9}, {"ru", 10}, {"es", 11},
    };
    for (const auto& [language, n] : kTable) {
        if (device_language == language) return n;
    }
    return 3;
}

int text_language() {
    const engine::SettingsStore* store = engine::SettingsStore::instance();
    // Without a store, or without a saved key, 0 lies outside 1..11 and so lets the device's
    // language decide.
    const int stored = store != nullptr ? store->get_integer(kKeyLanguage, 0) : 0;
    return text_language(stored, engine::device::language_code());
}

// From a start of 0 the first 30 choices only count. The 31st finds 30, asks for the advertisement
// and leaves 1, so the next request comes at the 61st.
void count_item_choice() {
    if (FullScreen_ad == 30) {
        FullScreen_ad = 0;
        AdmobHelper::AppLovin_FullAd();
    }
    ++FullScreen_ad;
}

namespace {
// A flag other than 1 keeps whatever was passed before. The flag is not cleared, so a later tap
// copies the current number again.
void pass_if_changed(int change_flag, int count, int& pass_value) {
    if (change_flag == 1) pass_value = count;
}
}  // namespace

void pass_on_makeup() {
    if (makeup_set != 2) return;
    pass_if_changed(change_blush, blush_count, pass_blush_count);
    pass_if_changed(change_lash, lash_count, pass_lash_count);
    pass_if_changed(change_shadow, shadow_count, pass_shadow_count);
    pass_if_changed(change_lence, lence_count, pass_lence_count);
    pass_if_changed(change_lips, lips_count, pass_lips_count);
}

// Unlike makeup, this has no built-screen condition: dress_set is not consulted, and the change
// flags alone decide.
void pass_on_clothing() {
    pass_if_changed(change_dress, dress_count, pass_dress_count);
    pass_if_changed(change_hair, hair_count, pass_hair_count);
    pass_if_changed(change_earing, earing_count, pass_earing_count);
    pass_if_changed(change_neckless, neckless_count, pass_neckles_count);
    pass_if_changed(change_shoes, shoes_count, pass_shoes_count);
    pass_if_changed(change_braclate, braclate_count, pass_braclate_count);
}

// Repeats the initial values of the definitions by hand, so a new variable must be added here too,
// or its value carries over from one test to the next.
void reset_game_state() {
    for (int* v : {&blush_count,    &change_blush,   &lash_count,      &change_lash, &shadow_count,
                   &change_shadow,  &lence_count,    &change_lence,    &lips_count,  &change_lips,
                   &dress_count,    &change_dress,   &hair_count,      &change_hair, &earing_count,
                   &change_earing,  &neckless_count, &change_neckless, &shoes_count, &change_shoes,
                   &braclate_count, &change_braclate}) {
        *v = 0;
    }
    for (int* v : {&pass_blush_count, &pass_lash_count, &pass_shadow_count, &pass_lence_count,
                   &pass_lips_count, &pass_dress_count, &pass_hair_count, &pass_earing_count,
                   &pass_neckles_count, &pass_shoes_count, &pass_braclate_count}) {
        *v = kNothingPassed;
    }
    makeup_set = 1;
    dress_set = 1;
    FullScreen_ad = 0;
    is_music_on = true;
    LanguageID = 0;
    // The pointers are only dropped; nothing they point to is deleted.
    set_language = nullptr;
    temp = nullptr;
    Setting_Playarea = Setting_Playareahair = Setting_Playareanail = Setting_Playarea1 = nullptr;
    exit_dialog_asked_at = -1.0;
    touched_since_exit_dialog = false;
}

}  // namespace lumetta
