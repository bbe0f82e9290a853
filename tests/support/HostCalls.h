#pragma once
// The game's ten calls to its host and the host method each one names,
// exactly as the host class spells them.

#include "app/AdmobHelper.h"

namespace testing_support {

struct HostCall {
    void (*call)();
    const char* method;
};

inline constexpr HostCall kHostCalls[] = {
    {&AdmobHelper::showAdFullScreen, "showFullAd"},
    {&AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN, "showChartboost_FULLAD"},
    {&AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd"},
    {&AdmobHelper::showVideo, "displayVideoAds"},
    {&AdmobHelper::exitDialog, "extiDialog"},
    {&AdmobHelper::shareApp, "shareApp"},
    {&AdmobHelper::rateUs, "rateUs"},
    {&AdmobHelper::moreGames, "moreGames"},
    {&AdmobHelper::ShareFb, "shareFb"},
    {&AdmobHelper::shareTwitter, "shareTwitter"},
};

}  // namespace testing_support
