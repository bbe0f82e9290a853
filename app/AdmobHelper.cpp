/*
 * Turns each static request from the game into a host method name and sends it to the one
 * installed backend. The trace event is written before the backend is called, so a request is
 * traced even when the backend skips it. The backend sits in a single owning slot that starts out
 * as a recorder, and nothing here locks that slot.
 */
#include "app/AdmobHelper.h"

#include <algorithm>
#include <utility>

#include "engine/Trace.h"

const char* const AppActivityClassName = "com/lumetta/glowup/AppActivity";

namespace lumetta {

void RecordingHost::call_static_void(const char* method) {
    calls_.emplace_back(method);
    // Trimming in batches avoids shifting the list on every call: with a limit of 100, the 200th
    // entry drops the oldest 100.
    if (call_limit_ > 0 && calls_.size() >= 2 * call_limit_)
        calls_.erase(calls_.begin(), calls_.end() - static_cast<std::ptrdiff_t>(call_limit_));
}

int RecordingHost::count(const std::string& method) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), method));
}

namespace {

std::unique_ptr<HostBackend>& installed() {
    static std::unique_ptr<HostBackend> backend = std::make_unique<RecordingHost>();
    return backend;
}

void call_host(const char* method) {
    engine::Trace::instance().event("host", {{"method", std::string(method)}});
    host_backend().call_static_void(method);
}

}  // namespace

std::unique_ptr<HostBackend> set_host_backend(std::unique_ptr<HostBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingHost>();
    // The old backend's ownership goes to the caller; if the result is ignored it is destroyed,
    // and references from host_backend() dangle.
    return std::exchange(installed(), std::move(backend));
}

HostBackend& host_backend() { return *installed(); }

RecordingHost* host_recorder() { return dynamic_cast<RecordingHost*>(installed().get()); }

}  // namespace lumetta

void AdmobHelper::showAdFullScreen() { lumetta::call_host("showFullAd"); }
void AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN() { lumetta::call_host("showChartboost_FULLAD"); }
void AdmobHelper::AppLovin_FullAd() { lumetta::call_host("AppLovin_FullAd"); }
void AdmobHelper::showVideo() { lumetta::call_host("displayVideoAds"); }
void AdmobHelper::exitDialog() { lumetta::call_host("extiDialog"); }
void AdmobHelper::shareApp() { lumetta::call_host("shareApp"); }
void AdmobHelper::rateUs() { lumetta::call_host("rateUs"); }
void AdmobHelper::moreGames() { lumetta::call_host("moreGames"); }
void AdmobHelper::ShareFb() { lumetta::call_host("shareFb"); }
void AdmobHelper::shareTwitter() { lumetta::call_host("shareTwitter"); }
