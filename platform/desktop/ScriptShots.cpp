/*
 * Checks and saves a run's shots. check() can be asked ahead of the run and creates nothing;
 * save() prepares the folder on its first call, encodes the frame, tests the budget and then
 * writes. The running byte total links one save to the next.
 */
#include "platform/desktop/ScriptShots.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Texture.h"

namespace desktop {

namespace {

// Rounds up, so a single byte reads as "1 MB" and only zero as "0 MB".
std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

// What stands at `folder` when it is not a folder, or empty.
std::string not_a_folder(const std::string& folder) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as one. A path that can't be examined also
    // returns empty.
    if (::stat(folder.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
    if (S_ISREG(st.st_mode)) return "a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISFIFO(st.st_mode)) return "a pipe (FIFO)";
    return "not a folder";
}

}  // namespace

ScriptShots::ScriptShots(std::string folder, bool ours, std::uint64_t budget)
    : folder_(std::move(folder)), ours_(ours), budget_(budget) {}

std::string ScriptShots::path_of(const std::string& name) const {
    return (std::filesystem::path(folder_) / name).string();
}

bool ScriptShots::check(const std::string& name, std::string& why) const {
    if (const std::string what = not_a_folder(folder_); !what.empty()) {
        why = "refusing to write shots into '" + folder_ + "': it is " + what + ", not a folder";
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return true;  // made at the first shot
    return engine::FileUtils::check_output(path_of(name), &why);
}

ScriptShots::Result ScriptShots::save(const std::string& name, const engine::Image& frame,
                                      std::string& why) {
    if (!ready_) {
        std::error_code ec;
        // The error is dropped here and this step isn't retried; a folder that couldn't be made
        // shows up when the file is written.
        std::filesystem::create_directories(folder_, ec);
        if (ours_) engine::FileUtils::remove_stale_temp_files(folder_);
        ready_ = true;
    }
    std::string png;
    if (!frame.encode_png(png)) {
        why = "cannot encode a " + std::to_string(frame.width) + "x" +
              std::to_string(frame.height) + " PNG";
        return Result::Failed;
    }
    // Filling the budget exactly is allowed. The test needs the encoded size, hence its place
    // after encoding and before anything is written.
    if (written_ + png.size() > budget_) {
        why = "the shots would take more than " + megabytes(budget_) + " (" + megabytes(written_) +
              " written so far); the script stops here";
        return Result::OverBudget;
    }
    if (!engine::FileUtils::write_file_atomic(path_of(name), png, &why)) return Result::Failed;
    // Counted only after a successful write, so failed shots use up no budget.
    written_ += png.size();
    return Result::Written;
}

}  // namespace desktop
