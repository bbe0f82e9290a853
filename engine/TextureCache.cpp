/*
 * Keeps decoded images by name and works to hold their memory within a budget. add_image() answers
 * from the cache, from a decode made ahead, or by decoding on the spot; make_room() lets the least
 * recently used images go first when the next one would not fit. A scene switch moves images that
 * only the cache holds to retired_, from which release_retired() frees them in steps and cached()
 * can bring them back. The switch also records which files the screen shows, so that
 * preload_scene() can ask for them ahead; upload_ahead() collects those decodes and passes them to
 * the renderer.
 */
#include "engine/TextureCache.h"

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageLoader.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

namespace {
Image checker_image() {
    Image img;
    img.width = 64;
    img.height = 64;
    img.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares are 8 pixels wide: at x=8, y=0 the sum is 1, so the pixel is white; at x=8,
            // y=8 it is 2, so the pixel is magenta.
            const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p =
                &img.pixels[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4];
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    return img;
}

std::string folders_text() {
    std::string dirs;
    for (const auto& d : FileUtils::instance().asset_dirs()) {
        if (!dirs.empty()) dirs += ", ";
        dirs += d;
    }
    return dirs.empty() ? std::string("(no asset folders set)") : dirs;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Switches unit at 1 MiB: 1536 bytes give "1.5 KiB" and 3145728 bytes give "3.0 MiB".
std::string mib(std::size_t bytes) {
    char text[32];
    if (bytes < (std::size_t(1) << 20))
        std::snprintf(text, sizeof text, "%.1f KiB", double(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

// The frame images are stamped with when drawn or asked for.
std::uint64_t this_frame() { return Director::instance().frame_count(); }

// 32 MiB, for the loader's own decode budget; image_budget_ is a separate limit on what the cache
// holds.
constexpr std::size_t kDefaultDecodeBudget = std::size_t(32) << 20;
// Without threads, the time a frame gives decoding ahead.
constexpr double kDecodeSliceSeconds = 0.004;
}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : loader_(std::make_unique<ImageLoader>(kDefaultDecodeBudget)) {
    loader_->set_room(image_budget_);
}

TextureCache::~TextureCache() {
    // The worker goes first: nothing it finishes may outlive the cache.
    loader_.reset();
}

ImageLoader& TextureCache::loader() { return *loader_; }

// The texture is built empty and filled afterwards, so the constructor does not scan the pixels
// for opacity again: the loader has already found that. from_file_ marks the pixels as ones that
// can be dropped and read back. used_at_ stays 0 until the caller stamps it or the image is drawn.
std::shared_ptr<Texture> TextureCache::adopt(const std::string& file, Image image, bool opaque) {
    auto tex = std::make_shared<Texture>(file, Image{});
    tex->image_ = std::move(image);
    tex->opaque_ = opaque;
    tex->from_file_ = true;
    textures_[file] = tex;
    return tex;
}

std::shared_ptr<Texture> TextureCache::add_image(const std::string& file) {
    if (!contains(requested_, file)) requested_.push_back(file);
    // A rising number for each request, repeats included; scene_switched() sorts a screen's files
    // by it.
    last_request_[file] = ++requests_;
    const std::uint64_t now = this_frame();
    // Looked up before the list of failures, so a texture stored under this name by add_texture()
    // is found even if loading the file failed earlier.
    if (std::shared_ptr<Texture> tex = cached(file)) {
        tex->used_at_ = now;
        return tex;
    }
    if (contains(reported_, file)) return nullptr;  // failed before: logged once

    const bool safe = FileUtils::is_safe_asset_name(file);
    std::optional<std::string> path =
        safe ? FileUtils::instance().resolve_asset(file) : std::nullopt;
    if (!path) {
        reported_.push_back(file);
        if (!safe)
            log::error("image \"%s\" refused: not a plain asset name", file.c_str());
        else
            log::error("image \"%s\" not found in %s", file.c_str(), folders_text().c_str());
        loader().cancel(file);
        return nullptr;
    }
    // What this frame asked for stays: room is made from what was drawn or
    // asked for before.
    auto admit = [&](std::size_t bytes) { return make_room(bytes, now, nullptr); };
    // Decoded ahead (or under way, or still queued: the same decode either
    // way), else here and now.
    std::optional<ImageLoader::Result> r = loader().take(file, admit);
    if (!r) {
        // A decode counts as unasked only when no preload names the file. One that was preloaded
        // but had no result to take is decoded here without being counted.
        const bool asked = std::any_of(preloads_.begin(), preloads_.end(),
                                       [&](const Preload& p) { return p.file == file; });
        if (!asked) {
            ++unasked_decodes_;
            log::debug("image \"%s\" decoded on the spot", file.c_str());
        }
        r = loader().load_now(*path, admit);
    }
    // A refusal is kept apart from a failure: the name does not enter reported_, so the next
    // request tries again.
    if (r->refused) {
        refused(file, r->bytes);  // not for good: it may fit once the screen changes
        return nullptr;
    }
    // A file that cannot be decoded goes into reported_, so later requests return null at once and
    // log nothing more until clear() empties the list.
    if (r->image.empty()) {
        reported_.push_back(file);
        log::error("image \"%s\" %s (%s; folders: %s)", file.c_str(), r->error.c_str(),
                   path->c_str(), folders_text().c_str());
        return nullptr;
    }
    std::shared_ptr<Texture> tex = adopt(file, std::move(r->image), r->opaque);
    tex->used_at_ = now;
    note_held();
    return tex;
}

// Called by Texture::reload() when a file-backed texture has no pixels. It fills the same object
// in place, so holders keep their pointer, and the version stays as it was because the picture is
// meant to be the same. On failure the pixels stay empty.
void TextureCache::reload_pixels(const Texture& texture) {
    std::optional<std::string> path = FileUtils::instance().resolve_asset(texture.file_);
    ImageLoader::Result r;
    if (path) {
        // Drawn now: what this frame and the one before drew stays.
        const std::uint64_t now = this_frame();
        // In frame 100 this gives 99, so only shown images last used in frame 98 or earlier may
        // lose their pixels. The test keeps the unsigned value from wrapping in frame 0.
        const std::uint64_t spare_from = now > 0 ? now - 1 : 0;
        r = loader().load_now(
            *path, [&](std::size_t bytes) { return make_room(bytes, spare_from, &texture); });
    }
    if (r.refused) {
        refused(texture.file_, r.bytes);
        return;
    }
    // Dropping pixels leaves width and height in place, so they can be compared with the new
    // decode. Sprites hold rectangles in texture pixels, which would no longer match an image of
    // another size.
    if (r.image.width != texture.image_.width || r.image.height != texture.image_.height) {
        log::error("image \"%s\" cannot be read back: it changed or went since it was first shown",
                   texture.file_.c_str());
        return;
    }
    texture.image_.pixels = std::move(r.image.pixels);
    note_held();
}

// Counts pixels and uploads alike, so an image held on both sides counts for both. Retired images
// count until they are really released. The placeholder is in neither list and is not counted.
std::size_t TextureCache::cached_bytes() const {
    std::size_t total = 0;
    for (const auto& [key, tex] : textures_) total += tex->held_bytes();
    for (const auto& [key, tex] : retired_) total += tex->held_bytes();
    return total;
}

std::size_t TextureCache::held_bytes() const { return cached_bytes() + loader_->in_flight(); }

// To be called after a change in what is held: it updates the peak and tells the loader how much
// room is left. With a budget of 64 MiB and 50 MiB cached, 14 MiB remain; at or over the budget
// the room is 0 rather than a wrapped unsigned value.
void TextureCache::note_held() {
    const std::size_t cached = cached_bytes();
    peak_held_ = std::max(peak_held_, cached + loader_->in_flight());
    // Decoding ahead waits for what is left.
    loader_->set_room(image_budget_ > cached ? image_budget_ - cached : 0);
}

// Lowering the budget frees nothing by itself; images go at the next make_room() call that finds
// too much held.
void TextureCache::set_image_budget(std::size_t bytes) {
    image_budget_ = bytes;
    note_held();
}

// Tries to fit `need` more bytes into the budget and returns whether they fit. With a budget of 64
// MiB, 60 MiB held and 10 MiB needed, images go until at most 54 MiB are held. What was freed
// stays freed even when the answer is false. `keep` exempts one texture in textures_, the one
// being read back.
bool TextureCache::make_room(std::size_t need, std::uint64_t spare_from, const Texture* keep) {
    std::size_t held = held_bytes();
    if (held + need <= image_budget_) return true;
    // What can go: the released images, those only the cache holds, and the
    // pixels and uploads of shown images not used since `spare_from`.
    struct Candidate {
        std::uint64_t used_at;
        std::shared_ptr<Texture> texture;
        bool shown;
    };
    std::vector<Candidate> candidates;
    for (const auto& [key, tex] : retired_) candidates.push_back({tex->used_at_, tex, false});
    for (const auto& [key, tex] : textures_) {
        if (tex.get() == keep || tex->held_bytes() == 0) continue;
        // A count of 1 means only the cache holds it, so the whole texture can go, whenever it was
        // last used. An image held elsewhere, by a sprite or a preload, can only lose its data,
        // and only if a file can restore it.
        if (tex.use_count() == 1)
            candidates.push_back({tex->used_at_, tex, false});
        else if (tex->from_file_ && tex->used_at_ < spare_from)
            candidates.push_back({tex->used_at_, tex, true});
    }
    // Oldest use first. Images stamped with the same frame keep the order they were gathered in,
    // so retired ones go before the others.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.used_at < b.used_at; });
    for (Candidate& c : candidates) {
        if (held + need <= image_budget_) break;
        Texture& tex = *c.texture;
        std::size_t freed = 0;
        if (!c.shown) {
            freed = tex.held_bytes();
            // The entry is erased only if it holds this very texture; another texture stored under
            // the same name stays.
            if (auto it = textures_.find(tex.file_);
                it != textures_.end() && it->second == c.texture)
                textures_.erase(it);
            retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                          [&](const auto& e) { return e.second == c.texture; }),
                           retired_.end());
        } else {
            // The texture object stays with its holders and loses only its data. The upload's size
            // is added before on_renderer_ is cleared, since held_bytes() counts an upload only
            // while that flag and the handle are set. A later draw has to upload again, reading
            // the file back if the pixels went too.
            if (tex.backend_) {
                freed += tex.on_renderer_ ? tex.image_.byte_size() : 0;
                tex.backend_.reset();
                tex.on_renderer_ = false;
            }
            // Pixels once read through image() stay, because the caller got a reference to them.
            if (!tex.keep_pixels_ && !tex.image_.pixels.empty()) {
                freed += tex.image_.pixels.size();
                std::vector<std::uint8_t>().swap(tex.image_.pixels);
            }
        }
        // A running figure rather than a new sum. The candidate list still shares each texture, so
        // a fully dropped one is destroyed only when the list goes, at return. The minimum stops
        // the unsigned value from wrapping.
        held -= std::min(freed, held);
        log::debug("image \"%s\" let go of for the image budget (%s)", tex.file_.c_str(),
                   mib(freed).c_str());
    }
    return held + need <= image_budget_;
}

void TextureCache::refused(const std::string& file, std::size_t bytes) {
    log::debug("image \"%s\" refused: its %s decoded do not fit in the %s image budget",
               file.c_str(), mib(bytes).c_str(), mib(image_budget_).c_str());
    // One entry per file, so a sprite asking again each frame does not inflate the total in the
    // report.
    for (const auto& r : refused_) {
        if (r.first == file) return;
    }
    refused_.emplace_back(file, bytes);
}

// Gathers the refusals into one error per screen. The list is emptied even when this screen was
// already told, so later refusals during the same visit raise no second error; scene_switched()
// clears told_ for the next visit.
void TextureCache::report_refusals() {
    if (refused_.empty()) return;
    std::vector<std::pair<std::string, std::size_t>> refused;
    refused.swap(refused_);
    const std::string screen = screen_.empty() ? std::string("(none yet)") : screen_;
    if (contains(told_, screen)) return;  // once a visit
    told_.push_back(screen);
    std::size_t more = 0;
    std::string files;
    for (const auto& [file, bytes] : refused) {
        more += bytes;
        // Names are added until the text reaches 200 characters, so the last one may run past
        // that; `more` still sums every refused file.
        if (files.size() < 200) files += (files.empty() ? "\"" : ", \"") + file + "\"";
    }
    if (refused.size() > 1 && files.size() >= 200) files += ", ...";
    log::error(
        "screen %s needs %s of decoded images at once, over the %s image budget: %zu "
        "image(s) of %s not shown (%s)",
        screen.c_str(), mib(held_bytes() + more).c_str(), mib(image_budget_).c_str(),
        refused.size(), mib(more).c_str(), files.c_str());
}

// The placeholder stands in for each null from add_image(), a budget refusal included. It is made
// on first need and shared, and since it has no file to be read back from, its pixels are not
// dropped after an upload.
std::shared_ptr<Texture> TextureCache::add_image_or_placeholder(const std::string& file) {
    if (auto t = add_image(file)) return t;
    if (strict_ && !contains(missing_, file)) {
        missing_.push_back(file);
        log::error("missing art: \"%s\" (strict mode)", file.c_str());
    }
    if (!placeholder_) {
        placeholder_ = std::make_shared<Texture>(std::string(), checker_image());
        placeholder_->set_placeholder(true);
    }
    return placeholder_;
}

// A known key keeps its texture object and gets new pixels, so everything that shows it changes
// too. A new one is not marked as file-backed, so its pixels stay in memory after an upload.
std::shared_ptr<Texture> TextureCache::add_texture(const std::string& key, Image image) {
    if (std::shared_ptr<Texture> known = cached(key)) {
        known->set_image(std::move(image));
        return known;
    }
    auto tex = std::make_shared<Texture>(key, std::move(image));
    textures_[key] = tex;
    return tex;
}

// Drops only the cache's own references, shown or retired. A name in reported_ stays there, so
// removing it does not make a failed file load again.
void TextureCache::remove(const std::string& key) {
    textures_.erase(key);
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [&](const auto& r) { return r.first == key; }),
                   retired_.end());
}

// A retired image that is asked for again moves back to textures_; left in retired_, it would be
// let go by release_retired() and be missing from the next switch's list of shown files.
std::shared_ptr<Texture> TextureCache::cached(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    auto back = std::find_if(retired_.begin(), retired_.end(),
                             [&](const auto& r) { return r.first == file; });
    if (back == retired_.end()) return nullptr;
    std::shared_ptr<Texture> tex = std::move(back->second);
    retired_.erase(back);
    textures_.emplace(file, tex);
    return tex;
}

// Also forgets failures and the use lists, so failed names are tried again and the record file is
// read anew. The image budget keeps its value.
void TextureCache::clear() {
    loader().cancel_all();
    preloads_.clear();
    retired_.clear();
    unasked_decodes_ = 0;
    textures_.clear();
    missing_.clear();
    requested_.clear();
    last_request_.clear();
    requests_ = 0;
    reported_.clear();
    use_.clear();
    use_loaded_ = false;
    peak_held_ = 0;
    loader_->set_room(image_budget_);
    screen_.clear();
    refused_.clear();
    told_.clear();
    // The placeholder stays: sprites anywhere may still show it.
}

// Decoded pixels only, without the uploads that cached_bytes() adds.
std::size_t TextureCache::resident_bytes() const {
    std::size_t total = 0;
    for (const auto& [key, tex] : textures_) total += tex->image_.pixels.size();
    for (const auto& [key, tex] : retired_) total += tex->image_.pixels.size();
    return total;
}

// ---- residency and preloading ---------------------------------------------

void TextureCache::scene_switched(const std::string& scene_class) {
    // What was refused before the switch was asked for by the screen built
    // for it.
    screen_ = scene_class;
    told_.clear();
    note_held();  // the old screen's images and the new one's, at once
    // A preload for a switch ends at that switch, or at the second switch
    // from when it was asked (a wait cut short by another switch); one a
    // screen made for itself lasts while that screen runs.
    for (Preload& p : preloads_) {
        // A preload for screen B survives one switch to screen A (switches_seen is 1) and loses
        // its hold at the next switch, whichever screen that leads to.
        if (p.for_switch) {
            ++p.switches_seen;
            if (p.scene_class == scene_class || p.switches_seen >= 2) p.for_switch = false;
        }
        if (p.owner != scene_class) p.owner.clear();
        // A preload goes once neither a coming switch nor its owner needs it. The emptied name
        // marks it for the erase below, which must come before the use counts are read, since each
        // preload holds a reference to its texture.
        if (!p.for_switch && p.owner.empty()) {
            if (!p.texture) loader().cancel(p.file);
            p.file.clear();
        }
    }
    preloads_.erase(std::remove_if(preloads_.begin(), preloads_.end(),
                                   [](const Preload& p) { return p.file.empty(); }),
                    preloads_.end());
    // What only the cache holds belongs to nothing on screen any more: let
    // go of over the next frames.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1) {
            // Moved rather than freed, so the memory is given back in steps and a request before
            // then needs no new decode.
            retired_.emplace_back(it->first, std::move(it->second));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::string> shown;
    for (const auto& entry : textures_) {
        // Taken by reference: a copy would raise use_count() and make the image look shown.
        const std::shared_ptr<Texture>& tex = entry.second;
        if (!tex->from_file_) continue;
        const bool pinned = std::any_of(preloads_.begin(), preloads_.end(),
                                        [&](const Preload& p) { return p.texture == tex; });
        // The cache holds one reference and a preload a second. With one sprite as well the count
        // is 3, above 2, so the file is listed; pinned alone it is 2 and is left out.
        if (tex.use_count() > (pinned ? 2 : 1)) shown.push_back(entry.first);
    }
    // In the order the screen last asked for them: its build's order, which
    // is the order a preload decodes them in.
    std::sort(shown.begin(), shown.end(), [&](const std::string& a, const std::string& b) {
        return last_request_[a] < last_request_[b];
    });
    // What the new screen asked ahead for itself while it was built counts
    // as its own: the switch to it next time asks for those ahead too.
    for (const Preload& p : preloads_) {
        if (p.owner == scene_class && !contains(shown, p.file)) shown.push_back(p.file);
    }
    // The new list replaces the former one for this screen, whether that came from the record or
    // from an earlier visit. `seen` puts it into use_record_text() and keeps load_use_record()
    // from overwriting it.
    Use& use = use_[scene_class];
    use.files = std::move(shown);
    use.seen = true;
    log::debug("images held after the switch to %s: %s (at most %s so far)", scene_class.c_str(),
               mib(held_bytes()).c_str(), mib(peak_held_).c_str());
    report_refusals();
}

void TextureCache::preload_scene(const std::string& scene_class) {
    if (const std::vector<std::string>* files = scene_images(scene_class)) {
        const std::vector<std::string> copy = *files;
        preload(copy, scene_class);
    }
}

// Asking again for a file already pinned aims it at the new screen and restarts its count of
// switches. Names that failed before, are not plain asset names or cannot be resolved are passed
// over without an error.
void TextureCache::preload(const std::vector<std::string>& files, const std::string& scene_class) {
    for (const std::string& file : files) {
        if (contains(reported_, file) || !FileUtils::is_safe_asset_name(file)) continue;
        if (Preload* p = pin(file)) {
            p->for_switch = true;
            p->scene_class = scene_class;
            p->switches_seen = 0;
        }
    }
}

// These pins last while the owning screen runs, not until a switch. One pin can carry both an
// owner and a coming switch, and stays until both have let go.
void TextureCache::preload_own(const std::vector<std::string>& files,
                               const std::string& screen_class) {
    for (const std::string& file : files) {
        if (contains(reported_, file) || !FileUtils::is_safe_asset_name(file)) continue;
        if (Preload* p = pin(file)) p->owner = screen_class;
    }
}

// Returns the existing or new preload entry, or null when the file cannot be resolved. The pointer
// leads into preloads_, so use it before that list changes again.
TextureCache::Preload* TextureCache::pin(const std::string& file) {
    auto known = std::find_if(preloads_.begin(), preloads_.end(),
                              [&](const Preload& p) { return p.file == file; });
    if (known != preloads_.end()) return &*known;
    Preload p;
    p.file = file;
    if (std::shared_ptr<Texture> in_memory = cached(file)) {
        // In memory already (the running scene shows it, or the last one
        // did): kept through the switch that lets go of the running scene.
        p.texture = std::move(in_memory);
        // Without pixels there is nothing to send, so upload_ahead() passes it over.
        p.uploaded = !p.texture->has_pixels();
    } else {
        // Resolved here: the workers only read and decode.
        std::optional<std::string> path = FileUtils::instance().resolve_asset(file);
        if (!path) return nullptr;  // reported if the scene asks for it
        loader().request(file, *path);
    }
    preloads_.push_back(std::move(p));
    return &preloads_.back();
}

// Frees retired images from the front of the list, those retired longest ago. Sizes come from
// width and height, so an image counts in full even after its pixels were dropped.
void TextureCache::release_retired(std::size_t max_bytes) {
    report_refusals();
    std::size_t freed = 0;
    std::size_t n = 0;
    while (n < retired_.size()) {
        const Texture& tex = *retired_[n].second;
        const std::size_t bytes = std::size_t(tex.width()) * std::size_t(tex.height()) * 4;
        // The first image goes whatever its size, so each call makes progress. With a limit of 4
        // MiB, a 2048x1024 image (8 MiB) goes alone, and of two 1024x1024 images (4 MiB each) one
        // goes now and one at a later call.
        if (n > 0 && freed + bytes > max_bytes) break;
        freed += bytes;
        ++n;
    }
    retired_.erase(retired_.begin(), retired_.begin() + std::ptrdiff_t(n));
    if (n > 0) note_held();
}

void TextureCache::upload_ahead(Renderer* renderer, std::size_t max_bytes) {
    if (preloads_.empty()) return;
    loader().pump(kDecodeSliceSeconds);
    for (auto& done : loader().take_finished()) {
        const std::string& file = done.first;
        auto p = std::find_if(preloads_.begin(), preloads_.end(),
                              [&](const Preload& q) { return q.file == file; });
        // A result is dropped when its preload has ended, or when the file got into the cache by
        // another way; adopting it would put a second texture in place of the one already shared.
        if (p == preloads_.end() || textures_.count(file) != 0) continue;
        if (done.second.image.empty()) continue;  // the scene's own request reports it
        p->texture = adopt(file, std::move(done.second.image), done.second.opaque);
    }
    // Decoded ahead, not shown yet: within the budget only if what is drawn
    // now stays (they are decoded again when asked for).
    if (held_bytes() > image_budget_) {
        const std::uint64_t now = this_frame();
        // Needs no new bytes, only a return to the budget. Images just adopted still have used_at_
        // 0, so they rank as the oldest and lose their pixels before anything drawn lately.
        make_room(0, now > 0 ? now - 1 : 0, nullptr);
    }
    note_held();
    if (renderer == nullptr) return;
    std::size_t sent = 0;
    for (Preload& p : preloads_) {
        if (!p.texture || p.uploaded || !p.texture->has_pixels()) continue;
        const std::size_t bytes = p.texture->image_.byte_size();
        // Stops at the first image that would pass the limit instead of looking for a smaller one,
        // which keeps the preload order. At least one image is sent per call, even if it alone is
        // over the limit.
        if (sent > 0 && sent + bytes > max_bytes) break;
        renderer->prepare(*p.texture);
        p.uploaded = true;
        sent += bytes;
    }
}

void TextureCache::lend_to_decoders(double seconds) {
    if (!preloads_.empty()) loader().lend(seconds);
}

// Waits for the loader, then adopts what it finished. Without a renderer nothing is uploaded; a
// later upload_ahead() call with one does that.
void TextureCache::finish_preloads() {
    loader().wait_idle();
    upload_ahead(nullptr, 0);
}

void TextureCache::stop_decoders() {
    finish_preloads();
    // What still waits for room in the budget is decoded when asked for.
    loader_ = std::make_unique<ImageLoader>(loader_->budget());
    // The new loader starts with only the decode budget of the old one, so its room has to be set
    // again here.
    note_held();
}

// Reads the record file on first need. Null means nothing is known of this screen, while an empty
// list means it is known to show no files. The pointer leads into use_ and must not outlive a
// change there.
const std::vector<std::string>* TextureCache::scene_images(const std::string& scene_class) {
    if (!use_loaded_) load_use_record();
    auto it = use_.find(scene_class);
    return it == use_.end() ? nullptr : &it->second.files;
}

// Reads "[Screen]" lines, each followed by one image name per line. Bad lines are passed over and,
// if asked for, listed in `skipped`; the result is true as soon as one section was found, even if
// some lines were bad.
bool TextureCache::read_use_record(const std::string& text, UseRecord& out,
                                   std::vector<std::string>* skipped) {
    out.clear();
    std::vector<std::string>* section = nullptr;
    std::size_t at = 0;
    int line_no = 0;
    auto skip = [&](const std::string& why) {
        if (skipped != nullptr) skipped->push_back("line " + std::to_string(line_no) + ": " + why);
    };
    // With `<=` the text after the last line break is read as a line too; at the end of the text
    // `at` becomes size + 1, which ends the loop.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines must leave here, since the code below reads the first and last characters.
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
            section = &out[line.substr(1, line.size() - 2)];
            // A screen named twice keeps only the files under its last heading.
            section->clear();
        } else if (section == nullptr) {
            skip("no [screen] line before it");
        } else if (!FileUtils::is_safe_asset_name(line)) {
            skip("not an image name of the art folder");
        } else if (!contains(*section, line)) {
            section->push_back(line);
        }
    }
    return !out.empty();
}

void TextureCache::load_use_record() {
    // Set before the read, so a missing or unreadable record is not looked for again at every
    // call.
    use_loaded_ = true;
    const std::optional<std::string> path = FileUtils::instance().resolve_asset(kUseRecordFile);
    std::string text;
    if (!path || !FileUtils::read_file(*path, text)) return;
    UseRecord record;
    read_use_record(text, record);
    for (auto& [scene_class, files] : record) {
        Use& use = use_[scene_class];
        // What this run saw wins over the record.
        if (!use.seen) use.files = std::move(files);
    }
}

// Writes the format read_use_record() reads, with only the screens this run has switched to; what
// came from the record alone is left out. Screens are sorted, while files keep the order in which
// they were asked for.
std::string TextureCache::use_record_text() const {
    std::vector<std::string> classes;
    for (const auto& [cls, use] : use_) {
        if (use.seen) classes.push_back(cls);
    }
    std::sort(classes.begin(), classes.end());
    std::string text;
    for (const std::string& cls : classes) {
        text += "[" + cls + "]\n";
        for (const std::string& f : use_.at(cls).files) text += f + "\n";
    }
    return text;
}

// Drops what this run saw as well as what the file gave; the next scene_images() call reads the
// file again.
void TextureCache::forget_use_record() {
    use_.clear();
    use_loaded_ = false;
}

void TextureCache::set_decode_budget(std::size_t bytes) { loader().set_budget(bytes); }

std::size_t TextureCache::decode_budget() const { return loader_->budget(); }

}  // namespace engine
