// Image files through the texture cache, as the game loads its art: the
// bytes are written as a file in an asset folder and asked for by name.
#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {
std::string& asset_dir() {
    static std::string dir;
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/lumetta-fuzz-image-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    asset_dir() = pattern;
    engine::FileUtils::instance().set_asset_dirs({asset_dir()});
    engine::log::set_sink(
        [](engine::LogLevel, std::string_view) {});  // undecodable files are the rule here
    // SDL keeps one error buffer per thread, made on the first error it
    // reports; make it now so that it is not taken for a leak of some input.
    SDL_SetError("warm-up");
    std::atexit([] {
        std::remove((asset_dir() + "/fuzz.png").c_str());
        ::rmdir(asset_dir().c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = asset_dir() + "/fuzz.png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    engine::TextureCache& cache = engine::TextureCache::instance();
    cache.clear();
    if (const std::shared_ptr<engine::Texture> t = cache.add_image("fuzz.png")) {
        const engine::Image& img = t->image();
        if (img.empty() ||
            img.pixels.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
            __builtin_trap();
        (void)img.pixel(img.width - 1, img.height - 1);
    }
    return 0;
}
