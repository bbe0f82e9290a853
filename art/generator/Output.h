#pragma once
// Non-image outputs of the generator: particle descriptions, sounds, the contact sheet.

#include <string>
#include <vector>

#include "art/Manifest.h"

namespace artgen {

/// Writes the XML property list of a particle effect; false (err set) when unknown.
bool write_particle(const std::string& name, const std::string& out_path, std::string& err);
/// Makes a sound file in its named format (MP3 or WAV), using festival, sox,
/// espeak-ng and lame when present and falling back to our own synthesis and a plain MP3 writer.
bool write_sound(const lumetta::art::ManifestEntry& e, const std::string& out_path,
                 const std::string& tmp_dir, std::string& err);
/// One PNG showing every image of the pack with its name.
bool write_contact_sheet(const std::vector<lumetta::art::ManifestEntry>& entries,
                         const std::string& dir, const std::string& out_png);
/// One PNG of the full-length figure (and the makeup bust's hair) wearing items
/// 1 to 10 of every category, composed from the pack as the styling screens do.
bool write_figure_sheet(const std::string& dir, const std::string& out_png);

}  // namespace artgen

namespace artgen {
/// A screen put together from the pack at the scenes' design points (spa, hair,
/// nail, makeup, dress, photo, menu, hub, loading, language).
bool write_preview(const std::string& scene, const std::string& dir, const std::string& out_png);
/// The game's frames listed in `list` (lines of "file|screen|step", files
/// beside the list) side by side with their labels, in sheets of thirty:
/// OUT_PREFIX-1.png, -2.png, ...
bool write_review_sheets(const std::string& list, const std::string& out_prefix);
}  // namespace artgen
