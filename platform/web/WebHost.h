#pragma once
// What the host activity's services mean in a browser: each of the ten host
// calls goes, by its own name, to the page's host object (window.lumettaHost,
// see the README), which a portal may replace with its own advertisements and
// shares. The page's defaults: the two shares offer the saved picture, the
// app share offers the page's address, the exit dialog asks in the page,
// rating and more games say they are not available, advertisements do
// nothing.

#include <functional>
#include <string>

namespace web {

/// The host calls the game makes, by name.
inline constexpr const char* kHostMethods[] = {
    "showFullAd",      "showChartboost_FULLAD",
    "AppLovin_FullAd", "displayVideoAds",
    "extiDialog",      "shareApp",
    "rateUs",          "moreGames",
    "shareFb",         "shareTwitter",
};

/// What the page is asked to do; the browser build's is in WebHost.cpp, tests
/// install their own.
struct PageCalls {
    /// Calls method `name` of the page's host object; false when it has none.
    std::function<bool(const std::string& name)> host;
};

/// The page's own host object (browser build only).
PageCalls browser_page();

/// Installs the web host backend over `page`.
void install_web_host(PageCalls page);

}  // namespace web
