#pragma once
// Integer key-value store kept in a small file in the writable directory.
// flush() replaces the file atomically; a damaged file keeps every good line
// it holds and is set aside as "<file>.damaged" (".damaged.1", ".2", ... when
// an earlier one is there: none is ever replaced), reported, and the rest
// take their defaults; something that is not a file at all (a folder, a
// device) is reported and left alone.

#include <map>
#include <string>

namespace engine {

class SettingsStore {
public:
    /// The process-wide store, loaded from the writable directory on first use.
    static SettingsStore* instance();
    /// Drops the process-wide store (tests; next instance() reloads).
    static void reset_instance();

    /// A store kept in `file_path`; an empty path keeps the values for this
    /// run only (no data folder to save them in): flush() then fails.
    explicit SettingsStore(std::string file_path);

    int get_integer(const std::string& key, int default_value = 0) const;
    bool has_key(const std::string& key) const;
    void set_integer(const std::string& key, int value);
    /// Writes all values to disk through FileUtils::write_file_atomic; false
    /// (and an error logged with the system's reason, the old file intact)
    /// when the write fails.
    bool flush();

    const std::string& file_path() const { return path_; }
    /// Reads file contents line by line into `out`: every good KEY=VALUE
    /// line (blanks around the key and the value, and a byte-order mark at
    /// the start, are the file's layout). False when anything else was there
    /// (no header line, a line that is no setting, no end marker, lines
    /// after it), with `damage` (when given) naming the first such line.
    static bool parse(const std::string& text, std::map<std::string, int>& out,
                      std::string* damage = nullptr);
    static std::string serialize(const std::map<std::string, int>& values);

private:
    void load();
    std::string path_;
    std::map<std::string, int> values_;
};

}  // namespace engine
