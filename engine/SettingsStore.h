#pragma once
// Integer key-value store kept in a small file in the writable directory.
// flush() replaces the file atomically; a damaged file is set aside as
// "<file>.damaged", reported, and the defaults are used.

#include <functional>
#include <map>
#include <string>

namespace engine {

class SettingsStore {
public:
    /// The process-wide store, loaded from the writable directory on first use.
    static SettingsStore* instance();
    /// Drops the process-wide store (tests; next instance() reloads).
    static void reset_instance();

    explicit SettingsStore(std::string file_path);

    int get_integer(const std::string& key, int default_value = 0) const;
    bool has_key(const std::string& key) const;
    void set_integer(const std::string& key, int value);
    /// Writes all values to disk; false (and an error logged, the old file
    /// intact) when the write fails.
    bool flush();

    const std::string& file_path() const { return path_; }
    /// Parses file contents; false when damaged (values untouched).
    static bool parse(const std::string& text, std::map<std::string, int>& out);
    static std::string serialize(const std::map<std::string, int>& values);

    /// The steps of a flush, in order; a fault hook sees each one before it runs.
    enum FlushStep {
        CreateTemp, WriteFirstHalf, WriteRest, SyncTemp, CloseTemp, Rename, SyncFolder,
        FlushStepCount
    };
    /// Test hook called before every step of every flush; returning true stops
    /// the flush dead at that point, leaving the files exactly as a crash
    /// would (no clean-up). Null removes it.
    using FaultHook = std::function<bool(FlushStep)>;
    static void set_fault_hook(FaultHook hook);

private:
    void load();
    std::string path_;
    std::map<std::string, int> values_;
};

}  // namespace engine
