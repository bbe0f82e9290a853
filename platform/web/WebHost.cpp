#include "platform/web/WebHost.h"

#include <memory>

#include "app/AdmobHelper.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script (index.html) defines window.lumettaPage; a page without
// it (another host page) gets the log line only.
EM_JS(void, lumetta_page_share, (const char* where, const char* path), {
    const page = globalThis.lumettaPage;
    if (page && page.share) page.share(UTF8ToString(where), UTF8ToString(path));
});
EM_JS(void, lumetta_page_ask_exit, (), {
    const page = globalThis.lumettaPage;
    if (page && page.askExit) page.askExit();
});
#endif

namespace web {

namespace {

class WebHost : public lumetta::HostBackend {
public:
    explicit WebHost(PageCalls page) : page_(std::move(page)) {}

    void call_static_void(const char* method) override {
        const std::string name = method;
        if (name == "extiDialog") {
            engine::log::info("host: extiDialog: asking in the page");
            if (page_.ask_exit) page_.ask_exit();
        } else if (name == "shareFb" || name == "shareTwitter") {
            const std::string where = name == "shareFb" ? "Facebook" : "Twitter";
            const std::string path =
                engine::FileUtils::instance().writable_path() + "Image_Save.png";
            engine::log::info("host: share to %s: offering %s", where.c_str(), path.c_str());
            if (page_.share) page_.share(where, path);
        } else if (name == "showFullAd" || name == "showChartboost_FULLAD" ||
                   name == "AppLovin_FullAd" || name == "displayVideoAds") {
            engine::log::info("host: %s (no advertisements in the browser)", method);
        } else if (name == "rateUs" || name == "moreGames" || name == "shareApp") {
            engine::log::info("host: %s (nothing to open in the browser)", method);
        } else {
            engine::log::info("host: %s", method);
        }
    }

private:
    PageCalls page_;
};

}  // namespace

PageCalls browser_page() {
    PageCalls page;
#ifdef __EMSCRIPTEN__
    page.share = [](const std::string& where, const std::string& path) {
        lumetta_page_share(where.c_str(), path.c_str());
    };
    page.ask_exit = [] { lumetta_page_ask_exit(); };
#endif
    return page;
}

void install_web_host(PageCalls page) {
    lumetta::set_host_backend(std::make_unique<WebHost>(std::move(page)));
}

}  // namespace web
