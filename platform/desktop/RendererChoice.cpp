/*
 * Chooses how SDL draws the window. A driver named in the environment comes first, then the name
 * stored by set_requested_renderer(), and only without either does the code probe the machine.
 * Probing tries to avoid OpenGL that runs on the CPU, first by looking for a GPU device and then
 * by asking the created GL renderer what it runs on. The stored name has to be set before
 * create_window_renderer() is called to have any effect.
 */
#include "platform/desktop/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace desktop {

namespace {

// A function-local static is built on first use, so the name can be set even during static
// initialisation.
std::string& request_slot() {
    static std::string name;
    return name;
}

constexpr Uint32 kAccelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;

// The software renderer shows its frames through the window surface; SDL
// would put that surface on a GL texture by default, which on a software
// rasteriser costs as much as drawing and loads the whole GL stack first.
SDL_Renderer* software_renderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Needs a current GL context, so it is called only once SDL has created a GL renderer. An empty
// result means that the name could not be read.
std::string gl_renderer_string() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get == nullptr) return {};
    const unsigned char* s = get(kGlRenderer);
    return s != nullptr ? reinterpret_cast<const char*>(s) : std::string();
}

// The prefix test covers SDL's "opengl", "opengles" and "opengles2" drivers alike.
bool is_gl_driver(const char* name) {
    return name != nullptr && std::string_view(name).rfind("opengl", 0) == 0;
}

}  // namespace

void set_requested_renderer(std::string name) { request_slot() = std::move(name); }
const std::string& requested_renderer() { return request_slot(); }

// Matches anywhere in the name and ignores case, so "llvmpipe (LLVM)" counts. An empty name
// matches nothing, which leaves the accelerated renderer in place.
bool is_software_rasterizer(std::string_view gl_renderer) {
    std::string lower(gl_renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

bool has_no_gpu_device() {
#ifdef __linux__
    // The error code keeps these calls from throwing. If /dev/dri is missing the iterator starts
    // at its end, the loop is skipped and the answer is true.
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec) ||
        std::filesystem::exists("/dev/nvidiactl", ec))
        return false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return true;
#else
    // Elsewhere there is no such probe, so the caller goes on to try acceleration.
    return false;
#endif
}

SDL_Renderer* create_window_renderer(SDL_Window* window) {
    const char* env = std::getenv("SDL_RENDER_DRIVER");
    // A variable that is set but empty counts as unset.
    const bool forced = env != nullptr && *env != '\0';
    const std::string& requested = requested_renderer();
    std::string wanted = forced ? env : requested;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });

    if (wanted == "software") return software_renderer(window);
    if (!wanted.empty()) {
        // SDL reads the variable itself; the hint carries the command line's choice.
        if (!forced) SDL_SetHint(SDL_HINT_RENDER_DRIVER, wanted.c_str());
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, kAccelerated);
        // The second try drops the demand for acceleration and vsync. If that fails too, the
        // caller gets null, as a named driver is not replaced by the software renderer.
        if (r == nullptr) r = SDL_CreateRenderer(window, -1, 0);
        if (r == nullptr)
            engine::log::error("renderer '%s' cannot draw the window: %s", wanted.c_str(),
                               SDL_GetError());
        return r;
    }

    // Without a GPU device any GL is software: do not even load it.
    if (has_no_gpu_device()) {
        engine::log::info("renderer: no GPU device, drawing with SDL's software renderer");
        return software_renderer(window);
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, kAccelerated);
    if (r == nullptr) return software_renderer(window);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0 && is_gl_driver(info.name)) {
        const std::string gl = gl_renderer_string();
        if (is_software_rasterizer(gl)) {
            engine::log::info(
                "renderer: GL runs on '%s'; drawing with SDL's software renderer instead",
                gl.c_str());
            // SDL allows one renderer per window, so the GL one must go before the software one is
            // created.
            SDL_DestroyRenderer(r);
            return software_renderer(window);
        }
    }
    return r;
}

}  // namespace desktop
