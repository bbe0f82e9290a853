#pragma once
// One-way calls from the game into the host activity. Each operation calls a
// static "()V" method of the host activity class by name; the outcome is
// never reported back. Calls go to the installed HostBackend (JNI on the
// phone, desktop, or recording in tests) and to the trace.

#include <memory>
#include <string>
#include <vector>

/// Slash-separated class path of the host activity, fixed at build time.
extern const char* const AppActivityClassName;

namespace lumetta {

class HostBackend {
public:
    virtual ~HostBackend() = default;
    /// Invokes the host's static void method `method` (no arguments).
    virtual void call_static_void(const char* method) = 0;
};

/// Records method names, for tests.
class RecordingHost : public HostBackend {
public:
    void call_static_void(const char* method) override;
    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& method) const;
    void clear() { calls_.clear(); }
    /// Keeps at most about the newest `calls` calls (between that and twice
    /// that); 0 keeps all.
    void set_call_limit(std::size_t calls) { call_limit_ = calls; }

private:
    std::vector<std::string> calls_;
    std::size_t call_limit_ = 0;
};

/// Installs the backend (null: a fresh RecordingHost). Returns the previous.
std::unique_ptr<HostBackend> set_host_backend(std::unique_ptr<HostBackend> backend);
HostBackend& host_backend();
/// The installed backend as a recorder, or null.
RecordingHost* host_recorder();

}  // namespace lumetta

class AdmobHelper {
public:
    AdmobHelper() = delete;
    static void showAdFullScreen();            // "showFullAd"
    static void SHOW_CHARTBOOST_FULLSCREEN();  // "showChartboost_FULLAD"
    static void AppLovin_FullAd();             // "AppLovin_FullAd"
    static void showVideo();                   // "displayVideoAds"
    static void exitDialog();                  // "extiDialog"
    static void shareApp();                    // "shareApp"
    static void rateUs();                      // "rateUs"
    static void moreGames();                   // "moreGames"
    static void ShareFb();                     // "shareFb"
    static void shareTwitter();                // "shareTwitter"
};
