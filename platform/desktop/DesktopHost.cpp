/*
 * Stands in for the host activity by matching the method name the game calls and answering with a
 * dialog, a log line or both. The calls return nothing, so a decision to quit travels back as an
 * SDL_QUIT event on the queue. One flag, fixed at construction, decides whether dialogs may open;
 * the log lines are written either way.
 */
#include "platform/desktop/DesktopHost.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AdmobHelper.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace lumetta {

namespace {

class DesktopHost : public HostBackend {
public:
    explicit DesktopHost(bool interactive) : interactive_(interactive) {}

    void call_static_void(const char* method) override {
        const std::string name = method;
        // Names are compared exactly as the game sends them, this spelling included. One that
        // matches no branch is still logged by the last.
        if (name == "extiDialog") {
            exit_dialog();
        } else if (name == "shareFb" || name == "shareTwitter") {
            share_picture(name == "shareFb" ? "Facebook" : "Twitter");
        } else if (name == "showFullAd" || name == "showChartboost_FULLAD" ||
                   name == "AppLovin_FullAd" || name == "displayVideoAds") {
            engine::log::info("host: %s (no advertisements on the desktop)", method);
        } else if (name == "rateUs" || name == "moreGames" || name == "shareApp") {
            engine::log::info("host: %s (nothing to open on the desktop)", method);
        } else {
            engine::log::info("host: %s", method);
        }
    }

private:
    void exit_dialog() {
        if (!interactive_) {
            engine::log::info("host: extiDialog: stay (not interactive)");
            return;
        }
        // The ids 0 and 1 are what SDL hands back in chosen: Escape picks 0 and stays, Return
        // picks 1 and quits.
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Stay"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
        };
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = SDL_GetKeyboardFocus();
        data.title = "Lumetta Glow-Up";
        data.message = "Do you want to quit the game?";
        data.numbuttons = 2;
        data.buttons = buttons;
        // Only 1 quits, so a dialog closed without a button counts as staying.
        int chosen = 0;
        if (SDL_ShowMessageBox(&data, &chosen) != 0) {
            engine::log::info("host: extiDialog: stay (no dialog: %s)", SDL_GetError());
            return;
        }
        if (chosen == 1) {
            engine::log::info("host: extiDialog: quit");
            // Quitting is queued, not done here: the event loop picks it up later, and the host
            // call returns to the game first.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else {
            engine::log::info("host: extiDialog: stay");
        }
    }

    void share_picture(const char* where) {
        const std::string path = engine::FileUtils::instance().writable_path() + "Image_Save.png";
        // The error_code overload does not throw; a path that cannot be examined counts as not
        // saved.
        std::error_code error;
        const bool saved = std::filesystem::is_regular_file(path, error);
        const std::string message =
            std::string("Sharing to ") + where + " is not available on the desktop.\n" +
            (saved ? "Your picture is saved at:\n" : "No picture is saved yet; it will be at:\n") +
            path;
        engine::log::info("host: share to %s: the picture %s %s", where,
                          saved ? "is at" : "is not saved yet at", path.c_str());
        // The flag is tested first, so a run that is not interactive never reaches the blocking
        // box. A box that fails to open costs only a debug line, since the path is already in the
        // log.
        if (interactive_ &&
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Lumetta Glow-Up", message.c_str(),
                                     SDL_GetKeyboardFocus()) != 0) {
            engine::log::debug("host: no dialog: %s", SDL_GetError());
        }
    }

    bool interactive_;
};

}  // namespace

void install_desktop_host(bool interactive) {
    // The backend is handed over by unique_ptr, so the host registry owns it from here.
    set_host_backend(std::make_unique<DesktopHost>(interactive));
}

}  // namespace lumetta
