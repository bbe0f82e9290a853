// lumetta-art-gen: draws the whole placeholder art pack from the manifest.
//
//   lumetta-art-gen --manifest FILE --out DIR [--jobs N] [--force] [--stamp FILE]
//   lumetta-art-gen --manifest FILE --out DIR --contact-sheet FILE.png
//   lumetta-art-gen --manifest FILE --out DIR --figure-sheet FILE.png
//   lumetta-art-gen --manifest FILE --out DIR --icon SIZE FILE.png   (the game's icon at any size)
//   lumetta-art-gen --review-sheet FRAMES.txt OUT_PREFIX
//
// Files whose manifest row, generator build and output are unchanged since the
// last run are kept (a record of hashes lives in DIR/.lumetta-art-state).

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "Gen.h"
#include "Output.h"
#include "art/Manifest.h"

namespace fs = std::filesystem;
using lumetta::art::AssetKind;
using lumetta::art::ManifestEntry;

namespace {

// Passing an earlier result as h continues that hash, so data can be fed in pieces or seeded with
// another value. hash_file chains its buffers this way, and main seeds each manifest row with the
// hash of the generator.
std::uint64_t fnv(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// A file that cannot be opened gives 0, while an empty one gives the starting value of h, so the
// two differ.
std::uint64_t hash_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return 0;
    std::uint64_t h = 1469598103934665603ull;
    char buf[1 << 16];
    while (f) {
        f.read(buf, sizeof buf);
        // The last read usually falls short and sets the stream's fail state, which ends the loop.
        // gcount() still tells how many bytes arrived, so the tail is hashed and stale buffer
        // bytes are not.
        h = fnv(buf, static_cast<std::size_t>(f.gcount()), h);
    }
    return h;
}

std::string hex64(std::uint64_t v) {
    // Sixteen digits and the terminating zero. The padding keeps the width fixed: 255 becomes
    // 00000000000000ff.
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// Both are hex64 strings: input covers the manifest row and the generator binary, output the bytes
// of the finished file.
struct Record {
    std::string input, output;
};

// A missing state file simply gives an empty map, and then no entry can be kept.
std::map<std::string, Record> read_state(const std::string& path) {
    std::map<std::string, Record> m;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        // A line is name, input hash and output hash with tabs between. Splitting at the first and
        // last tab needs two different tabs, so a line with none or just one is skipped.
        std::size_t a = line.find('\t'), b = line.rfind('\t');
        if (a == std::string::npos || a == b) continue;
        m[line.substr(0, a)] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    }
    return m;
}

// The text goes to a neighbour file first and is then renamed over the target, so a reader sees
// the old content or the new, not a half-written file.
bool write_text_atomic(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f << text;
        if (!f) return false;
    }
    // The inner block has ended, so the stream is flushed and closed before the rename.
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// err must be empty on entry, because an empty err is what lets the PNG be written. find_drawing
// also fills in index, which is handed on to the drawing through Ctx.
bool draw_image(const ManifestEntry& e, const std::string& out_path, std::string& err) {
    int index = 0;
    artgen::DrawFn fn = artgen::find_drawing(e.name, index);
    if (!fn) {
        err = "no drawing for this image";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    artgen::Ctx c{cr, e.width, e.height, e.name, index};
    fn(c);
    // A cairo context keeps its first error, so one check after the drawing covers every call made
    // on it, and a surface that could not be created as well.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) err = cairo_status_to_string(cairo_status(cr));
    cairo_destroy(cr);
    cairo_surface_flush(s);
    bool ok =
        err.empty() && cairo_surface_write_to_png(s, out_path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok && err.empty()) err = "cannot write PNG";
    cairo_surface_destroy(s);
    return ok;
}

// Makes one entry under .tmp and renames it into place only on success, so a failed attempt leaves
// an earlier file of that name untouched.
bool make_one(const ManifestEntry& e, const std::string& dir, std::string& err) {
    std::string final_path = (fs::path(dir) / e.name).string();
    // Hashing the name gives a flat file name whatever characters the entry's name holds, and
    // keeps threads working on different entries out of each other's way.
    std::string tmp =
        (fs::path(dir) / ".tmp" / ("part-" + std::to_string(fnv(e.name.data(), e.name.size()))))
            .string();
    bool ok = false;
    switch (e.kind) {
        case AssetKind::image:
            ok = draw_image(e, tmp, err);
            break;
        case AssetKind::particle:
            ok = artgen::write_particle(e.name, tmp, err);
            break;
        case AssetKind::sound:
        case AssetKind::music:
            ok = artgen::write_sound(e, tmp, (fs::path(dir) / ".tmp").string(), err);
            break;
    }
    if (!ok) {
        // The partial file may not exist at all, so the result of the removal is ignored and err
        // keeps the real cause.
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, final_path, ec);
    if (ec) {
        err = "cannot move into place: " + ec.message();
        return false;
    }
    return true;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: lumetta-art-gen --manifest FILE --out DIR [--jobs N] [--force] [--stamp FILE]\n"
        "       lumetta-art-gen --manifest FILE --out DIR --contact-sheet FILE.png\n"
        "       lumetta-art-gen --manifest FILE --out DIR --figure-sheet FILE.png\n"
        "       lumetta-art-gen --manifest FILE --out DIR --preview SCENE FILE.png\n"
        "       lumetta-art-gen --manifest FILE --out DIR --icon SIZE FILE.png\n"
        "       lumetta-art-gen --review-sheet FRAMES.txt OUT_PREFIX\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest, dir, stamp, sheet, figure_sheet, preview, preview_out, review_list,
        review_out, icon_out;
    int icon_size = 0;
    // hardware_concurrency may return 0 when the count is unknown; the clamp below turns that into
    // 1.
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it. At the end of the list it gives an
        // empty string, which atoi reads as 0.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--manifest")
            manifest = next();
        else if (a == "--out")
            dir = next();
        else if (a == "--jobs")
            jobs = std::atoi(next().c_str());
        else if (a == "--stamp")
            stamp = next();
        else if (a == "--contact-sheet")
            sheet = next();
        else if (a == "--figure-sheet")
            figure_sheet = next();
        else if (a == "--force")
            force = true;
        else if (a == "--icon") {
            icon_size = std::atoi(next().c_str());
            icon_out = next();
            if (icon_size < 16 || icon_size > 1024 || icon_out.empty()) return usage();
        } else if (a == "--preview") {
            preview = next();
            preview_out = next();
        } else if (a == "--review-sheet") {
            review_list = next();
            review_out = next();
        } else
            return usage();
    }
    // This mode works from its own list, so it is handled before the manifest and output directory
    // are required.
    if (!review_list.empty())
        return !review_out.empty() && artgen::write_review_sheets(review_list, review_out) ? 0 : 1;
    if (manifest.empty() || dir.empty()) return usage();
    if (jobs < 1) jobs = 1;
    if (jobs > 16) jobs = 16;

    std::vector<std::string> errors;
    auto entries = lumetta::art::load_manifest(manifest, &errors);
    for (const auto& e : errors)
        std::fprintf(stderr, "lumetta-art-gen: %s: %s\n", manifest.c_str(), e.c_str());
    // A single manifest error stops the run before anything is created or drawn.
    if (!errors.empty() || entries.empty()) return 1;

    std::error_code ec;
    // Creates the output directory as well, being the parent of .tmp.
    fs::create_directories(fs::path(dir) / ".tmp", ec);
    if (ec) {
        std::fprintf(stderr, "lumetta-art-gen: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    if (!sheet.empty()) return artgen::write_contact_sheet(entries, dir, sheet) ? 0 : 1;
    if (!figure_sheet.empty()) return artgen::write_figure_sheet(dir, figure_sheet) ? 0 : 1;
    if (!preview.empty()) return artgen::write_preview(preview, dir, preview_out) ? 0 : 1;

    // draw_image looks drawings up by name, so registration has to come before the icon mode and
    // before the worker threads start.
    artgen::register_scenes();
    artgen::register_girl();
    artgen::register_items();
    artgen::register_tools();
    artgen::register_ui();
    artgen::register_icon();
    if (icon_size > 0) {
        // The icon drawn at a size the pack does not hold (a web app's 192 and 512).
        ManifestEntry icon;
        // The name selects the drawing, while the width and height set below decide the size of
        // the canvas.
        icon.name = "Game_Icon-256.png";
        icon.width = icon.height = icon_size;
        std::string err;
        if (!draw_image(icon, icon_out, err)) {
            std::fprintf(stderr, "lumetta-art-gen: %s: %s\n", icon_out.c_str(), err.c_str());
            return 1;
        }
        return 0;
    }

    // Any change of the generator itself redraws everything.
    std::uint64_t build = hash_file("/proc/self/exe");
    const std::string state_path = (fs::path(dir) / ".lumetta-art-state").string();
    auto state = read_state(state_path);

    std::vector<std::size_t> todo;
    std::vector<std::string> input_hash(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // With the build hash as seed, a change in either the row or the binary gives a different
        // input hash.
        input_hash[i] = hex64(fnv(e.row.data(), e.row.size(), build));
        std::string path = (fs::path(dir) / e.name).string();
        auto it = state.find(e.name);
        // Keeping a file needs a matching record and a file whose present bytes still match it, so
        // one that was edited or deleted is made again. The costly read of the file comes last and
        // is skipped once an earlier test fails.
        bool keep = !force && it != state.end() && it->second.input == input_hash[i] &&
                    fs::exists(path) && it->second.output == hex64(hash_file(path));
        if (!keep) todo.push_back(i);
    }

    auto t0 = std::chrono::steady_clock::now();
    std::printf("lumetta-art-gen: %zu of %zu files to make in %s (%d threads)\n", todo.size(),
                entries.size(), dir.c_str(), jobs);
    std::fflush(stdout);

    std::atomic<std::size_t> next{0}, done{0};
    std::atomic<int> failures{0};
    std::mutex out_mutex;
    std::vector<std::string> output_hash(entries.size());
    auto worker = [&]() {
        for (;;) {
            // Each fetch_add yields a different k, so no two workers share an entry and each
            // writes its own output_hash slot without the lock. Values past the end just tell a
            // worker to stop.
            std::size_t k = next.fetch_add(1);
            if (k >= todo.size()) return;
            std::size_t i = todo[k];
            const auto& e = entries[i];
            std::string err;
            bool ok = make_one(e, dir, err);
            if (ok) output_hash[i] = hex64(hash_file((fs::path(dir) / e.name).string()));
            std::size_t n = done.fetch_add(1) + 1;
            // The lock covers reporting only, so drawing runs in parallel. As n was taken before
            // it, progress lines may appear slightly out of order.
            std::lock_guard<std::mutex> lock(out_mutex);
            if (!ok) {
                failures.fetch_add(1);
                std::fprintf(stderr, "lumetta-art-gen: %s: %s\n", e.name.c_str(), err.c_str());
            } else if (todo.size() <= 40 || n % 25 == 0 || n == todo.size()) {
                // Up to 40 files get a line each. With 60 to make, only the 25th, 50th and 60th to
                // finish do, and if one of those failed its error is printed instead.
                std::printf("[%zu/%zu] %s\n", n, todo.size(), e.name.c_str());
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> pool;
    // No more threads than files: 8 jobs and 3 files give 3 threads. With nothing to do, one
    // thread starts and returns at once.
    int nthreads = std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(1, todo.size())));
    for (int t = 0; t < nthreads; ++t) pool.emplace_back(worker);
    // output_hash and failures are final only after every worker has been joined.
    for (auto& t : pool) t.join();

    std::ostringstream st;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        std::string out;
        // A file just made records its new hash and a kept one carries its old hash over. A failed
        // one gets no line, so the next run tries it again, and names gone from the manifest drop
        // out.
        if (!output_hash[i].empty())
            out = output_hash[i];
        else if (auto it = state.find(e.name);
                 it != state.end() && std::find(todo.begin(), todo.end(), i) == todo.end())
            out = it->second.output;
        if (!out.empty()) st << e.name << '\t' << input_hash[i] << '\t' << out << '\n';
    }
    // Written even when some files failed, so the successful ones need not be redone next time.
    write_text_atomic(state_path, st.str());
    fs::remove_all(fs::path(dir) / ".tmp", ec);

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("lumetta-art-gen: made %zu, kept %zu, failed %d in %.1f s\n",
                todo.size() - failures.load(), entries.size() - todo.size(), failures.load(), secs);
    if (failures.load() > 0) return 1;
    // The stamp is written only when nothing failed, including a run in which every file was kept.
    if (!stamp.empty()) write_text_atomic(stamp, "ok\n");
    return 0;
}
