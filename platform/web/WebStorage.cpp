/*
 * Hands both storage calls straight to JavaScript, each path as a C string owned by the caller's
 * std::string.
 */
#include "platform/web/WebStorage.h"

// library_lumetta.js
extern "C" void lumetta_js_storage_mount(const char* folder);
extern "C" void lumetta_js_storage_saved(const char* path);

namespace web {

void mount_storage(const std::string& folder) { lumetta_js_storage_mount(folder.c_str()); }

void persist_file(const std::string& path) { lumetta_js_storage_saved(path.c_str()); }

}  // namespace web
