#pragma once
// The game's data folder in the browser: a folder in memory, read in from
// IndexedDB before the game starts, each file written back on its own after
// it is saved (library_lumetta.js). A write that fails (storage full,
// refused, a database another tab blocks) is told once in the page, keeps
// what IndexedDB held before, and is tried again at the next save; the game
// plays on. Without IndexedDB the game plays without saving, and says so.

#include <string>

namespace web {

/// Makes `folder`, reads the saved files into it; then calls the exported
/// lumetta_web_storage_ready() (at once, without saved data, where the page
/// has no IndexedDB or it does not answer).
void mount_storage(const std::string& folder);

/// `path` (in the data folder) was saved: written to IndexedDB.
void persist_file(const std::string& path);

}  // namespace web
