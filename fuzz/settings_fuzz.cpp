// The settings file reader: any file either reads back as values that
// write out and read again to the same values, or is refused untouched.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "app/GameInfo.h"
#include "engine/SettingsStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumetta::introduce_to_engine();  // the corpus holds the game's own settings files
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int> values{{"untouched", 7}};
    if (!engine::SettingsStore::parse(text, values)) {
        if (values.size() != 1 || values.at("untouched") != 7) __builtin_trap();
        return 0;
    }
    std::map<std::string, int> again;
    if (!engine::SettingsStore::parse(engine::SettingsStore::serialize(values), again) ||
        again != values)
        __builtin_trap();
    return 0;
}
