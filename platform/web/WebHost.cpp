/*
 * Installs a backend that checks each host call against kHostMethods and passes it to the page's
 * callback by name. The callback's answer only chooses the log line; the game gets no result back.
 */
#include "platform/web/WebHost.h"

#include <iterator>
#include <memory>

#include "app/AdmobHelper.h"
#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
// library_lumetta.js: calls window.lumettaHost[method](); 0 when it has no such method.
extern "C" int lumetta_js_host_call(const char* method);
#endif

namespace web {

namespace {

bool is_host_method(const std::string& name) {
    for (const char* m : kHostMethods) {
        if (name == m) return true;
    }
    return false;
}

class WebHost : public lumetta::HostBackend {
public:
    explicit WebHost(PageCalls page) : page_(std::move(page)) {}

    void call_static_void(const char* method) override {
        const std::string name = method;
        // An unknown name stops here with a warning and never reaches the page.
        if (!is_host_method(name)) {
            engine::log::warning("host: %s is no host call", method);
            return;
        }
        // An empty callback counts as unanswered, so a default PageCalls can be installed.
        const bool answered = page_.host && page_.host(name);
        if (answered)
            engine::log::info("host: %s", method);
        else
            engine::log::info("host: %s (the page's host object has no such method)", method);
    }

private:
    PageCalls page_;
};

}  // namespace

PageCalls browser_page() {
    PageCalls page;
#ifdef __EMSCRIPTEN__
    // Outside the browser build `host` stays empty and every known call is logged as unanswered.
    page.host = [](const std::string& name) { return lumetta_js_host_call(name.c_str()) != 0; };
#endif
    return page;
}

void install_web_host(PageCalls page) {
    lumetta::set_host_backend(std::make_unique<WebHost>(std::move(page)));
}

}  // namespace web
