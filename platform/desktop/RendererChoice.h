#pragma once
// Which SDL renderer the desktop window draws with. SDL's GL renderer is the
// default where a GPU runs it; where GL would run on a software rasteriser
// (Mesa's llvmpipe, softpipe, swrast) SDL's own software renderer draws these
// scenes faster, so the window takes that one instead.

#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace desktop {

/// The renderer the player asked for on its command line ("" to choose).
void set_requested_renderer(std::string name);
const std::string& requested_renderer();

/// Creates the window's renderer. $SDL_RENDER_DRIVER wins, then the request,
/// otherwise the accelerated renderer unless it would run on a software
/// rasteriser. Null (SDL's error set) when none can be made.
SDL_Renderer* create_window_renderer(SDL_Window* window);

/// Whether a GL_RENDERER string names a software rasteriser.
bool is_software_rasterizer(std::string_view gl_renderer);

/// Whether this machine offers no GPU device at all (Linux: no /dev/dri or
/// NVIDIA device node), so that any GL would be software.
bool has_no_gpu_device();

}  // namespace desktop
