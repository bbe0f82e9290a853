// Particle descriptions as the art pack (or a damaged or hostile file) has them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::ParticleConfig config;
    std::string error;
    if (engine::ParticleConfig::parse(xml, config, error)) {
        // What a loaded description promises the emitter.
        if (config.max_particles < 0 ||
            config.max_particles > engine::ParticleConfig::kMaxParticleCount)
            __builtin_trap();
        if (config.texture_image.size() > engine::ParticleConfig::kMaxImageBytes) __builtin_trap();
        // And a system built from it steps without trouble.
        auto system = engine::ParticleSystem::create_with_config(config, "fuzz");
        for (int i = 0; i < 30 && system; ++i) system->update(1.0f / 30.0f);
    }
    return 0;
}
