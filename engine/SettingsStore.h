#pragma once
// Integer key-value store kept in a small file in the writable directory.
// flush() replaces the file atomically; a damaged file keeps every good line
// it holds and is set aside as "<file>.damaged" (".damaged.1", ".2", ... when
// an earlier one is there: none is ever replaced), reported, and the rest
// take their defaults; something that is not a file at all (a folder, a
// device) is reported and left alone.

#include <map>
#include <memory>
#include <string>

namespace engine {

class SettingsStore {
public:
    /// The process-wide store, loaded from the writable directory on first use.
    static SettingsStore* instance();
    /// Drops the process-wide store (tests; next instance() reloads), once
    /// every flush asked of it is written.
    static void reset_instance();

    /// Flushes of stores made from now on are written behind, by a thread
    /// of the store's own, so that no frame waits for the disk: flush()
    /// hands the values over and returns; values flushed while a write runs
    /// are written once it ends, the last ones only. A crash at any point
    /// still leaves the old file or a new one, complete. Off by default
    /// (flush() writes at once); a build without threads always writes at
    /// once.
    static void set_write_behind(bool on);
    static bool writes_behind();
    /// Waits until every flush of the process-wide store asked for so far
    /// has reached the disk (or failed, which is logged); true when the last
    /// write succeeded or none was asked for. At once without a store.
    static bool finish_writes();

    /// A store kept in `file_path`; an empty path keeps the values for this
    /// run only (no data folder to save them in): flush() then fails.
    explicit SettingsStore(std::string file_path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int get_integer(const std::string& key, int default_value = 0) const;
    bool has_key(const std::string& key) const;
    void set_integer(const std::string& key, int value);
    /// Writes all values to disk through FileUtils::write_file_atomic; false
    /// (and an error logged with the system's reason, the old file intact)
    /// when the write fails. Written behind, it returns true once the
    /// values are handed to the writer (a failure is logged when it comes).
    bool flush();
    /// Waits for this store's writes behind (see finish_writes()).
    bool wait_written();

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
    class Writer;
    void load();
    bool write_now(const std::string& text);
    std::string path_;
    std::map<std::string, int> values_;
    std::unique_ptr<Writer> writer_;  // set while flushes are written behind
};

}  // namespace engine
