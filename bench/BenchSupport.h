#pragma once
// What the benchmark programs share: where they keep data and find the art.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench_support {

/// A data folder of this run's own, made once (the system's temp folder
/// when none can be made).
inline std::string temp_data_dir() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumetta-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return std::string("/tmp");
        return pattern;
    }();
    return dir;
}

/// The art pack: LUMETTA_ART_DIR from the environment, else the build's.
inline std::string art_dir() {
    if (const char* env = std::getenv("LUMETTA_ART_DIR"); env != nullptr && *env != '\0')
        return env;
    return LUMETTA_ART_DIR;
}

}  // namespace bench_support
