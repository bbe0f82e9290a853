#pragma once
// The texture cache: the art pack's images, each decoded once while
// something shows it, and which of them stay in memory (residency, decoding
// ahead of a switch, the record of what each screen shows).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Texture.h"

namespace engine {

class ImageLoader;
class Renderer;

/// The art pack's images, each decoded once while something uses it.
///
/// Residency: at a scene switch the Director calls scene_switched(), which
/// releases every image nothing outside the cache holds any more, so that
/// what the new scene shows stays and the rest goes. Which images a scene of
/// a class holds right after it was built is remembered (and read from
/// "image-use.txt" in the art pack for classes not seen yet), so that the
/// wait before a switch can decode the next scene's images ahead on a worker
/// thread (preload_scene) and upload them a few at a frame.
///
/// Budget: the decoded bytes held at once (pixels and uploads of the cached
/// images, released ones not let go of yet, images decoded ahead and not
/// taken) stay within image_budget(). An image that would pass it makes
/// room, the least recently drawn (or asked for) first: what nothing shows
/// goes, then the pixels and uploads of images not drawn in this frame or
/// the one before (they are read back from their files when drawn again);
/// what the frame being built asked for stays. An image that still does not
/// fit is refused (a placeholder shows), and the screen that needed it is
/// named in an error with the bytes it needs.
///
/// Bad input: at most decode_budget() bytes of decoded pixels are in flight
/// on the worker (the main thread adds at most one image), and an image whose
/// pixels alone would need more than the budget is refused with an error
/// naming the file.
class TextureCache {
public:
    static TextureCache& instance();
    ~TextureCache();

    /// Texture for an art-pack file, decoded on first use; null when the file
    /// is missing, refused (absolute, or climbing out with .., or too large)
    /// or undecodable (logged once per name, naming the file and the folders
    /// searched).
    std::shared_ptr<Texture> add_image(const std::string& file);
    /// Like add_image, but a failure gives the shared "missing art"
    /// placeholder instead of null. In strict mode a failure is also recorded
    /// in missing_files() and reported as an error (tests fail on it).
    std::shared_ptr<Texture> add_image_or_placeholder(const std::string& file);
    /// A texture registered under a key that is not a file (render targets).
    std::shared_ptr<Texture> add_texture(const std::string& key, Image image);
    /// Forgets the entry; whatever still shows it keeps it alive.
    void remove(const std::string& key);
    /// Forgets every entry, every failure and every preload (not what the
    /// scenes were seen to use).
    void clear();

    void set_strict(bool strict) { strict_ = strict; }
    bool strict() const { return strict_; }
    const std::vector<std::string>& missing_files() const { return missing_; }
    /// Every file name requested since the last clear (for manifest checks).
    const std::vector<std::string>& requested_files() const { return requested_; }
    std::size_t size() const { return textures_.size(); }
    /// Bytes of decoded pixels the cached textures hold in memory now.
    std::size_t resident_bytes() const;

    // ---- residency and preloading -----------------------------------------
    /// After a switch to a scene of `scene_class` (the old scene gone):
    /// releases what nothing holds (let go of over the next frames, see
    /// release_retired; asked for again meanwhile, an image comes back as it
    /// was), ends the preloads made for this switch and remembers the file
    /// images the new scene holds.
    void scene_switched(const std::string& scene_class);
    /// Decodes ahead, on the worker thread, the images a scene of
    /// `scene_class` held when last built. They stay until that scene is
    /// switched to, or until the second switch from now.
    void preload_scene(const std::string& scene_class);
    /// Decodes `files` ahead for the next switch to `scene_class` (empty: for
    /// whatever comes; gone at the second switch from now).
    void preload(const std::vector<std::string>& files, const std::string& scene_class = {});
    /// Decodes `files` ahead for the screen of `screen_class` itself, being
    /// built or running (a tap away on it): they stay while it runs, and
    /// asked for during its build they count as images it uses.
    void preload_own(const std::vector<std::string>& files, const std::string& screen_class);
    /// Lets go of up to `max_bytes` of the images the last switch released
    /// (at least one a call; the Director calls it once a frame): freeing a
    /// whole screen's images at once costs a frame some milliseconds.
    void release_retired(std::size_t max_bytes);
    /// Released images not let go of yet.
    std::size_t retired_count() const { return retired_.size(); }
    /// Takes the images the worker has finished and, with a renderer,
    /// uploads them through it, at least one and up to `max_bytes` a call
    /// (the Director calls it once a frame).
    void upload_ahead(Renderer* renderer, std::size_t max_bytes);
    /// Waits for the worker and takes what it finished (tests, benchmarks).
    void finish_preloads();
    /// Finishes what is being decoded ahead and ends the decoding threads;
    /// they start again with the next request. For a process about to fork:
    /// its child would inherit a loader whose threads it lacks.
    void stop_decoders();
    /// Gives decoding ahead up to `seconds` of the calling thread's time,
    /// less if nothing is left to decode: what a window sleeps between
    /// frames, for a run that never sleeps (see ImageLoader::lend).
    void lend_to_decoders(double seconds);
    /// Images decoded when first asked for that no preload had asked for
    /// (since the last clear): what a switch still decodes on the spot.
    std::size_t unasked_decodes() const { return unasked_decodes_; }
    /// The file images a scene of `scene_class` held when last built, in the
    /// order it asked for them (or as read from the art pack's record); null
    /// when unknown.
    const std::vector<std::string>* scene_images(const std::string& scene_class);
    /// Every remembered scene class with its images, in the record's text
    /// form ("[class]" then one file a line).
    std::string use_record_text() const;
    /// Forgets what the scenes were seen to use (the record is read again).
    void forget_use_record();
    /// Each screen class's images, in the order listed.
    using UseRecord = std::map<std::string, std::vector<std::string>>;
    /// Reads the record's text form as the cache does from "image-use.txt"
    /// in the art pack: false when it names no screen (the cache then learns
    /// every screen's images from its builds); the lines it skips, with
    /// their numbers and why, in `skipped` (when given).
    static bool read_use_record(const std::string& text, UseRecord& out,
                                std::vector<std::string>* skipped = nullptr);
    /// The art pack's file the record is read from (written at build time by
    /// the game's own tool): "[class]" lines, then one file name a line.
    static constexpr const char* kUseRecordFile = "image-use.txt";

    /// Limit on decoded bytes in flight (default 32 MiB).
    void set_decode_budget(std::size_t bytes);
    std::size_t decode_budget() const;

    // ---- the budget on what is held ---------------------------------------
    /// Limit on the decoded bytes held at once (default kDefaultImageBudget).
    void set_image_budget(std::size_t bytes);
    std::size_t image_budget() const { return image_budget_; }
    /// What the real art pack's busiest switch holds, with room to spare.
    static constexpr std::size_t kDefaultImageBudget = std::size_t(96) << 20;
    /// Decoded bytes held now (see the budget above).
    std::size_t held_bytes() const;
    /// The most held at once since the last clear().
    std::size_t peak_held_bytes() const { return peak_held_; }

private:
    friend class Texture;
    TextureCache();
    struct Preload {
        std::string file;
        bool for_switch = false;  // for the switch to scene_class
        std::string scene_class;
        int switches_seen = 0;
        std::string owner;                 // the screen that asked for its own use
        std::shared_ptr<Texture> texture;  // once taken from the workers
        bool uploaded = false;
    };
    Preload* pin(const std::string& file);
    struct Use {
        std::vector<std::string> files;
        bool seen = false;  // recorded in this run (not only read from the pack)
    };
    std::shared_ptr<Texture> adopt(const std::string& file, Image image, bool opaque);
    /// Reads `texture`'s pixels back from its file, within the budget.
    void reload_pixels(const Texture& texture);
    /// Frees held bytes until `need` more fit in the budget, the least
    /// recently used first, sparing images used in frame `spare_from` or
    /// later and `keep`. False when that is not enough.
    bool make_room(std::size_t need, std::uint64_t spare_from, const Texture* keep);
    /// An image the budget refused, for the error naming its screen.
    void refused(const std::string& file, std::size_t bytes);
    /// Tells of the images the budget refused in this frame, naming the screen.
    void report_refusals();
    /// Keeps the peak and the room left to decoding ahead up to date.
    void note_held();
    std::size_t cached_bytes() const;
    void load_use_record();
    ImageLoader& loader();

    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::shared_ptr<Texture> placeholder_;
    std::vector<std::string> missing_;
    std::vector<std::string> requested_;
    std::vector<std::string> reported_;
    bool strict_ = false;
    std::unique_ptr<ImageLoader> loader_;
    std::vector<Preload> preloads_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> retired_;  // oldest first
    /// The texture of `file` from the cache, or brought back from the
    /// released ones; null when neither holds it.
    std::shared_ptr<Texture> cached(const std::string& file);
    std::unordered_map<std::string, Use> use_;
    bool use_loaded_ = false;
    std::size_t unasked_decodes_ = 0;
    std::unordered_map<std::string, std::uint64_t>
        last_request_;  // serial of each file's last request
    std::uint64_t requests_ = 0;
    std::size_t image_budget_ = kDefaultImageBudget;
    std::size_t peak_held_ = 0;
    std::string screen_;                                        // the class last switched to
    std::vector<std::pair<std::string, std::size_t>> refused_;  // not told of yet
    std::vector<std::string> told_;  // screens whose refusals were told since their switch
};

}  // namespace engine
