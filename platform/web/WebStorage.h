#pragma once
// The game's data folder in the browser: an IndexedDB-backed folder (IDBFS)
// read in before the game starts and written back after every settings flush
// and saved picture. A write that fails (storage full or refused) leaves what
// IndexedDB held before and the game plays on; the next save tries again.

#include <string>

namespace web {

/// Mounts `folder` over IndexedDB and reads it in; then calls the exported
/// lumetta_web_storage_ready() (at once, without saved data, where the page
/// has no IndexedDB).
void mount_storage(const std::string& folder);

/// Writes the folder back to IndexedDB (one write at a time; asked again while
/// one runs, it writes once more after it).
void persist_storage();

}  // namespace web
