/*
 * Runs each manifest entry through the engine's own texture, particle and sound loaders and turns
 * the errors they log into problem rows. The verdict travels through the log: Errors is the log
 * sink, emptied before a file is loaded and read afterwards. check_pack first points the engine's
 * asset folders at the pack, tests that each file exists, then calls load, and checks the use
 * record last. The folder list and texture cache are shared with the rest of the program, so the
 * old folders are put back and the cache is emptied at the end.
 */
#include "art/PackCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SdlMixerBackend.h"
#include "engine/TextureCache.h"

namespace lumetta::art {
namespace {

namespace fs = std::filesystem;

// The errors the game's loaders log while one file is loaded.
class Errors {
public:
    // The sink holds a pointer to this object, so it must stay in place while installed; that is
    // why copying is deleted.
    Errors() {
        engine::log::set_sink([this](engine::LogLevel level, std::string_view line) {
            // Warnings and lower levels do not count as a refusal. The line is only a view, so its
            // text is copied into the list.
            if (level == engine::LogLevel::Error) lines_.emplace_back(line);
        });
    }
    // Runs before lines_ is destroyed, so a line logged later cannot reach a dead list.
    ~Errors() { engine::log::set_sink(nullptr); }
    Errors(const Errors&) = delete;
    Errors& operator=(const Errors&) = delete;

    void clear() { lines_.clear(); }
    bool any() const { return !lines_.empty(); }
    std::string text() const {
        std::string out;
        for (const std::string& line : lines_) out += (out.empty() ? "" : "; ") + line;
        return out;
    }

private:
    std::vector<std::string> lines_;
};

// lstat does not follow links, so a link whose target is gone still counts as present and goes on
// to the loader instead of being listed as missing.
bool stands(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// What the game says when it loads `e` from the pack, or empty when it plays it.
std::string load(const ManifestEntry& e, engine::SdlMixerBackend* mixer, Errors& errors,
                 std::string& note) {
    // Without this, the errors of the previous file would be blamed on this one.
    errors.clear();
    switch (e.kind) {
        case AssetKind::image: {
            auto texture = engine::TextureCache::instance().add_image(e.name);
            // A null texture gets no note here; the verdict then rests on what the loader logged.
            if (texture != nullptr &&
                (texture->width() != e.width || texture->height() != e.height))
                note = "size " + std::to_string(texture->width()) + "x" +
                       std::to_string(texture->height()) + ", expected " + std::to_string(e.width) +
                       "x" + std::to_string(e.height) + " (the game plays it)";
            break;
        }
        case AssetKind::particle:
            // Its texture too, from the pack or from inside the description.
            engine::ParticleSystem::create_or_null(e.name);
            break;
        case AssetKind::sound:
            // The length itself is dropped; the call is made for the errors it may log.
            if (mixer != nullptr) mixer->effect_seconds(e.name);
            break;
        case AssetKind::music:
            if (mixer != nullptr) {
                mixer->play_music(e.name, false);
                mixer->stop_music();
            }
            break;
    }
    // The next entry starts with an empty cache, so it is not served a texture this one left
    // behind.
    engine::TextureCache::instance().clear();
    return errors.any() ? "the game refuses it: " + errors.text() : std::string();
}

// What the game skips of the pack's record of the images each screen shows.
void check_use_record(const std::string& dir, std::vector<PackProblem>& out) {
    const std::string name = engine::TextureCache::kUseRecordFile;
    const std::string path = (fs::path(dir) / name).string();
    if (!stands(path)) return;  // a pack may go without one
    std::string text, why;
    if (!engine::FileUtils::read_file(path, text, engine::FileKind::Any, &why)) {
        out.push_back({name, "the game refuses it: " + why});
        return;
    }
    engine::TextureCache::UseRecord record;
    std::vector<std::string> skipped;
    // When this fails, the lines gathered in skipped are not listed, since one row already covers
    // the whole file.
    if (!engine::TextureCache::read_use_record(text, record, &skipped)) {
        out.push_back({name, "names no screen: the game ignores the whole file"});
        return;
    }
    for (std::string& line : skipped) out.push_back({name, "the game skips " + line});
    for (const auto& [screen, images] : record) {
        for (const std::string& image : images) {
            // Relies on check_pack having made the pack the only asset folder. An image listed
            // under two screens gives two rows.
            if (!engine::FileUtils::instance().resolve_asset(image))
                out.push_back({name, "[" + screen + "] lists '" + image +
                                         "', which the pack does not hold (the game fails to "
                                         "decode it ahead)"});
        }
    }
}

}  // namespace

std::vector<PackProblem> check_pack(const std::string& dir,
                                    const std::vector<ManifestEntry>& entries) {
    auto& files = engine::FileUtils::instance();
    // A copy, needed to put the folders back after the list is replaced.
    const std::vector<std::string> old_dirs = files.asset_dirs();
    files.set_asset_dirs({dir});
    // A texture cached from the old folders must not stand in for the pack's file.
    engine::TextureCache::instance().clear();
    std::vector<PackProblem> out;
    {
        // A pack without sound or music rows is checked without opening an audio device.
        const bool sounds = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
            return e.kind == AssetKind::sound || e.kind == AssetKind::music;
        });
        std::unique_ptr<engine::SdlMixerBackend> mixer;
        if (sounds) {
            mixer = engine::SdlMixerBackend::create_unopened();
            // A failed creation and a failed opening both end as a null mixer, the one case the
            // loop tests.
            if (mixer != nullptr && !mixer->open_device()) mixer.reset();
        }
        // Declared after the mixer, so it is destroyed first, and what the mixer logs while
        // opening is not collected.
        Errors errors;
        for (const auto& e : entries) {
            const std::string path = (fs::path(dir) / e.name).string();
            if (!stands(path)) {
                out.push_back({e.name, "missing"});
                continue;
            }
            // Tested after presence, so an absent sound is still reported as missing. The row is a
            // note and does not count as refused.
            if ((e.kind == AssetKind::sound || e.kind == AssetKind::music) && mixer == nullptr) {
                out.push_back({e.name,
                               "not checked: no sound device opens, not even SDL's "
                               "dummy one",
                               false});
                continue;
            }
            std::string note;
            std::string what = load(e, mixer.get(), errors, note);
            // A refusal outranks a size note. A 10x10 image listed as 20x20 that loads without
            // errors leaves what empty and gives a row with refused false.
            if (!what.empty())
                out.push_back({e.name, std::move(what)});
            else if (!note.empty())
                out.push_back({e.name, std::move(note), false});
        }
        check_use_record(dir, out);
    }
    engine::TextureCache::instance().clear();
    files.set_asset_dirs(old_dirs);
    return out;
}

}  // namespace lumetta::art
