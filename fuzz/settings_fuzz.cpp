// The settings file reader: any file reads as the values of its good lines,
// which write out as a clean file and read again to the same values.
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
    std::map<std::string, int> values{{"stale", 7}};
    std::string damage;
    const bool clean = engine::SettingsStore::parse(text, values, &damage);
    // A damaged file names its first damage; a clean one names none.
    if (clean != damage.empty()) __builtin_trap();
    // What was kept writes out as a clean file that reads back the same.
    std::map<std::string, int> again;
    if (!engine::SettingsStore::parse(engine::SettingsStore::serialize(values), again) ||
        again != values)
        __builtin_trap();
    return 0;
}
