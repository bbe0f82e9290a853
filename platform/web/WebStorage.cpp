#include "platform/web/WebStorage.h"

#include <emscripten.h>

// Module.lumettaStorage counts the writes (done, failed) for the page and its
// tests; `busy` is true while one runs.
// JavaScript: clang-format would break its arrows apart.
// clang-format off
EM_JS(void, lumetta_storage_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    const st = Module.lumettaStorage = {
        path : path,
        done : 0,
        failed : 0,
        busy : false,
        again : false,
        loaded : false,
        error : ""
    };
    const start = () => {
        st.loaded = true;
        _lumetta_web_storage_ready();
    };
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        st.error = String(e);
        console.warn("saved data: cannot open the browser's storage (" + e +
                     "); playing without it");
        start();
        return;
    }
    FS.syncfs(
        true, (err) => {
            if (err) {
                st.error = String(err);
                console.warn("saved data: cannot read it (" + err + "); playing without it");
            }
            start();
        });
});

EM_JS(void, lumetta_storage_persist, (), {
    const st = Module.lumettaStorage;
    if (!st || !st.loaded) return;
    if (st.busy) {
        st.again = true;
        return;
    }
    const write = () => {
        st.busy = true;
        st.again = false;
        FS.syncfs(
            false, (err) => {
                if (err) {
                    st.failed++;
                    st.error = String(err);
                    console.warn("saved data: cannot write it (" + err +
                                 "); the last saved data is kept");
                } else {
                    st.done++;
                }
                st.busy = false;
                if (st.again) write();
            });
    };
    write();
});
// clang-format on

namespace web {

void mount_storage(const std::string& folder) { lumetta_storage_mount(folder.c_str()); }

void persist_storage() { lumetta_storage_persist(); }

}  // namespace web
