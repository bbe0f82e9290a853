// The game's calls into the page (linked with --js-library): saved data over
// IndexedDB, sound at the first gesture, the pointer, the WebGL context, the
// host object and the console. The page itself (index.html) draws the
// progress, the notes and the dialogs; it is reached through
// globalThis.lumettaPage when it is there, and nothing breaks when it is not.

var LibraryLumetta = {
  $Lumetta__deps: ['$FS'],
  $Lumetta: {
    page: function (name) {
      const page = globalThis.lumettaPage;
      return page && typeof page[name] === 'function' ? page[name].bind(page) : null;
    },
    // (Written without destructuring or spreading: the build's minifier
    // does not take them.)
    tell: function (name, arg) {
      const fn = Lumetta.page(name);
      if (fn) {
        try { fn(arg); } catch (e) { console.error('page: ' + name + ': ' + e); }
      }
    },

    // ---- saved data ---------------------------------------------------------
    // The folder lives in memory (MEMFS) and every file the game saves is
    // written to IndexedDB on its own, in the layout IDBFS uses (database
    // named after the folder, store FILE_DATA, key = path, value
    // {timestamp, mode, contents}), so saved data of earlier versions reads
    // as it is. Only the files this tab saved are written: another tab's
    // files are never touched.
    DB_VERSION: 21,
    STORE: 'FILE_DATA',
    OPEN_WAIT_MS: 4000,
    storage: null,

    storageProblem: function (kind, error) {
      const st = Lumetta.storage;
      st.error = error ? String(error && error.name ? error.name + ': ' + error.message : error) : kind;
      if (st.reported) return;  // once until a write succeeds again
      st.reported = true;
      console.warn('saved data: ' + kind + (error ? ' (' + st.error + ')' : ''));
      Lumetta.tell('storageProblem', kind);
    },

    openDatabase: function (onOpen) {
      const st = Lumetta.storage;
      let request;
      try {
        request = indexedDB.open(st.folder, Lumetta.DB_VERSION);
      } catch (e) {
        st.state = 'refused';
        Lumetta.storageProblem('refused', e);
        onOpen(null);
        return;
      }
      st.state = 'opening';
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(Lumetta.STORE)) {
          db.createObjectStore(Lumetta.STORE).createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onblocked = () => {
        // Another tab holds an older database open: play on, and use it
        // once that tab lets go.
        st.blocked = true;
        Lumetta.storageProblem('blocked');
        onOpen(null);
      };
      request.onerror = (event) => {
        event.preventDefault();
        st.state = 'refused';
        Lumetta.storageProblem('refused', request.error);
        onOpen(null);
      };
      request.onsuccess = () => {
        const db = request.result;
        st.db = db;
        st.state = 'open';
        st.blocked = false;
        // A newer version in another tab wants the database: let it go,
        // and open it again at the next save.
        db.onversionchange = () => { db.close(); if (st.db === db) { st.db = null; st.state = 'closed'; } };
        db.onclose = () => { if (st.db === db) { st.db = null; st.state = 'closed'; } };
        onOpen(db);
      };
    },

    readAll: function (db, done) {
      const st = Lumetta.storage;
      let tx;
      try {
        tx = db.transaction([Lumetta.STORE], 'readonly');
      } catch (e) {
        Lumetta.storageProblem('unreadable', e);
        done();
        return;
      }
      const entries = [];
      const cursor = tx.objectStore(Lumetta.STORE).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        if (typeof c.key === 'string' && c.key.startsWith(st.folder + '/')) entries.push([c.key, c.value]);
        c.continue();
      };
      tx.oncomplete = () => {
        for (const entry of entries) {
          const path = entry[0], value = entry[1];
          try {
            if (value && FS.isDir(value.mode)) {
              FS.mkdirTree(path);
            } else if (value && value.contents) {
              FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
              FS.writeFile(path, new Uint8Array(value.contents), { canOwn: true });
            }
          } catch (e) {
            console.warn('saved data: cannot restore ' + path + ' (' + e + ')');
          }
        }
        st.read = true;
        done();
      };
      tx.onerror = (event) => { event.preventDefault(); };
      tx.onabort = () => { Lumetta.storageProblem('unreadable', tx.error); done(); };
    },

    // Writes every file saved since the last successful write, one
    // transaction at a time; a failed one keeps them for the next save.
    writeDirty: function () {
      const st = Lumetta.storage;
      if (st.busy || st.dirty.size === 0 || !st.available) return;
      if (!st.db) {
        if (st.state === 'closed') {
          st.busy = true;
          Lumetta.openDatabase((db) => { st.busy = false; if (db) Lumetta.writeDirty(); });
        }
        return;
      }
      const batch = new Map(st.dirty);  // path -> change count at this write
      let tx;
      try {
        tx = st.db.transaction([Lumetta.STORE], 'readwrite');
      } catch (e) {
        st.failed++;
        Lumetta.storageProblem('refused', e);
        return;
      }
      st.busy = true;
      const store = tx.objectStore(Lumetta.STORE);
      try {
        for (const path of batch.keys()) {
          let stat = null;
          try { stat = FS.stat(path); } catch (e) { /* removed since */ }
          if (stat && FS.isFile(stat.mode)) {
            store.put({ timestamp: new Date(), mode: stat.mode, contents: FS.readFile(path) }, path);
          } else if (!stat) {
            store.delete(path);
          }
        }
      } catch (e) {
        try { tx.abort(); } catch (ignored) { /* already over */ }
      }
      const finish = (ok, error) => {
        st.busy = false;
        if (ok) {
          st.done++;
          st.reported = false;
          batch.forEach((n, path) => { if (st.dirty.get(path) === n) st.dirty.delete(path); });
          if (st.dirty.size) Lumetta.writeDirty();  // saved again meanwhile
        } else {
          st.failed++;
          const full = error && error.name === 'QuotaExceededError';
          Lumetta.storageProblem(full ? 'full' : 'refused', error);
          // The next save opens the database afresh: the browser weighs the
          // room left again then.
          const db = st.db;
          st.db = null;
          st.state = 'closed';
          try { db.close(); } catch (e) { /* closed already */ }
        }
      };
      tx.oncomplete = () => finish(true);
      tx.onerror = (event) => { event.preventDefault(); };
      tx.onabort = () => finish(false, tx.error);
    },
  },

  lumetta_js_storage_mount: function (folderPtr) {
    const folder = UTF8ToString(folderPtr);
    const st = Lumetta.storage = Module.lumettaStorage = {
      folder: folder, done: 0, failed: 0, busy: false, loaded: false, read: false,
      available: true, blocked: false, state: 'none', error: '', reported: false,
      db: null, dirty: new Map(), changes: 0,
    };
    FS.mkdirTree(folder);
    performance.mark('lumetta:storage-asked');
    let started = false;
    const start = () => {
      if (started) return;
      started = true;
      st.loaded = true;
      performance.mark('lumetta:storage-ready');
      Lumetta.tell('storageReady', st.read);
      _lumetta_web_storage_ready();
    };
    let idb = null;
    try { idb = globalThis.indexedDB || null; } catch (e) { idb = null; }
    if (!idb) {
      st.available = false;
      Lumetta.storageProblem('none');
      start();
      return;
    }
    // A database that does not answer does not hold the game back.
    const waiting = setTimeout(() => {
      if (!started) { Lumetta.storageProblem('slow'); start(); }
    }, Lumetta.OPEN_WAIT_MS);
    Lumetta.openDatabase((db) => {
      if (!db) {
        clearTimeout(waiting);
        start();
        return;
      }
      if (started) {  // opened late: what this visit saved goes in now
        Lumetta.writeDirty();
        return;
      }
      Lumetta.readAll(db, () => { clearTimeout(waiting); start(); Lumetta.writeDirty(); });
    });
  },

  lumetta_js_storage_saved: function (pathPtr) {
    const st = Lumetta.storage;
    if (!st || !st.available) return;
    const path = UTF8ToString(pathPtr);
    if (!path.startsWith(st.folder + '/')) return;
    st.dirty.set(path, ++st.changes);
    Lumetta.writeDirty();
  },

  // ---- the page's hooks -----------------------------------------------------
  lumetta_js_first_frame: function () {
    Module.lumettaFirstFrame = performance.now();
    performance.mark('lumetta:first-frame');
    Lumetta.tell('firstFrame');
  },

  lumetta_js_frame_time: function (ms) {
    if (Module.lumettaFrames) Module.lumettaFrames.push(ms);
  },

  // 0: debug, 1: info, 2: warning, 3: error.
  lumetta_js_log: function (level, textPtr) {
    const text = UTF8ToString(textPtr);
    if (level >= 3) console.error(text);
    else if (level === 2) console.warn(text);
    else if (level === 1) console.log(text);
    else console.debug(text);
  },

  // The host activity's ten calls go to window.lumettaHost (the page's
  // defaults, or a portal's own). A call that returns a promise pauses the
  // game until it settles (an advertisement on show).
  lumetta_js_host_call: function (methodPtr) {
    const method = UTF8ToString(methodPtr);
    const host = globalThis.lumettaHost;
    const fn = host && host[method];
    if (typeof fn !== 'function') return 0;
    let result;
    try {
      result = fn.call(host);
    } catch (e) {
      console.error('host: ' + method + ': ' + e);
      return 1;
    }
    if (result && typeof result.then === 'function') {
      _lumetta_web_pause(1);
      const resume = () => _lumetta_web_pause(0);
      result.then(resume, (e) => { console.error('host: ' + method + ': ' + e); resume(); });
    }
    return 1;
  },

  // ---- sound ------------------------------------------------------------------
  // Browsers start sound at a gesture they count (a finger lifted, a click,
  // a key), not at a finger put down: the device opens at the first such
  // gesture and the context is resumed at each one until it runs.
  lumetta_js_sound_watch: function () {
    Module.lumettaSoundWanted = true;
    const gesture = () => {
      if (!Module.lumettaSoundWanted) return;
      _lumetta_web_audio_gesture();
      const ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume().catch(() => {});
    };
    for (const type of ['pointerup', 'touchend', 'click', 'keydown', 'keyup']) {
      addEventListener(type, gesture, { capture: true, passive: true });
    }
  },

  // 0 suspends the page's sound, 1 resumes it.
  lumetta_js_sound: function (on) {
    Module.lumettaSoundWanted = !!on;
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx || ctx.state === 'closed') return;
    (on ? ctx.resume() : ctx.suspend()).catch(() => {});
  },

  // ---- the pointer -------------------------------------------------------------
  // Pointer events on the canvas, captured at the press, so that a drag that
  // leaves the canvas keeps reaching the game and ends where it is released.
  // kind: 0 mouse, 1 finger; phase: 0 down, 1 move, 2 up, 3 cancelled.
  lumetta_js_pointer_watch: function () {
    const canvas = Module.canvas;
    if (!canvas) return;
    const send = (e, phase) => {
      const r = canvas.getBoundingClientRect();
      const finger = e.pointerType === 'mouse' ? 0 : 1;
      _lumetta_web_pointer(finger, phase, e.pointerId, e.clientX - r.left, e.clientY - r.top,
                           r.width, r.height);
    };
    canvas.addEventListener('pointerdown', (e) => {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      try { canvas.setPointerCapture(e.pointerId); } catch (ignored) { /* gone already */ }
      if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
      send(e, 0);
    });
    canvas.addEventListener('pointermove', (e) => {
      const list = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      send(list.length ? list[list.length - 1] : e, 1);
    });
    canvas.addEventListener('pointerup', (e) => {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      send(e, 2);
    });
    canvas.addEventListener('pointercancel', (e) => send(e, 3));
  },

  // ---- the WebGL context ----------------------------------------------------
  lumetta_js_context_watch: function () {
    const canvas = Module.canvas;
    if (!canvas) return;
    let giveUp = null;
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();  // asks the browser to give it back
      console.warn('canvas: the WebGL context was lost');
      Module.lumettaContextLost = true;
      _lumetta_web_context(0);
      clearTimeout(giveUp);
      giveUp = setTimeout(() => Lumetta.tell('contextLost'), 3000);
    });
    canvas.addEventListener('webglcontextrestored', () => {
      clearTimeout(giveUp);
      if (_lumetta_web_context(1)) {
        Module.lumettaContextLost = false;
        console.log('canvas: the WebGL context is back; the pictures were uploaded again');
        Lumetta.tell('contextRestored');
      } else {
        Lumetta.tell('contextLost');
      }
    });
  },

  // ---- the art that streams in ------------------------------------------------
  // 1 once the art a screen of class `screen` shows is in /assets: the packs,
  // in the order the page fetches them, up to the first one that lists the
  // screen (a pack of one language lists it only for the game in that
  // language), or all of them (the page's loader writes each file there as
  // it arrives).
  lumetta_js_art_ready: function (screenPtr) {
    const art = Module.lumettaArt;
    if (!art || !art.packs) return 1;
    const screen = UTF8ToString(screenPtr);
    const order = art.order || art.packs.map((p, i) => i);
    const language = _lumetta_web_language();
    let need = order.length - 1;
    order.forEach((i, pos) => {
      const own = !(art.languages && art.languages[i]) || art.languages[i] === language;
      if (pos < need && own && (art.screens[i] || []).indexOf(screen) >= 0) need = pos;
    });
    for (let pos = 0; pos <= need; pos++) if (!art.packs[order[pos]].complete) return 0;
    return 1;
  },

  // A screen waits for its art (1) or has it (0): the page shows progress.
  lumetta_js_art_waiting: function (on) {
    Module.lumettaArtWaiting = !!on;
    Lumetta.tell('artWaiting', !!on);
  },
};

autoAddDeps(LibraryLumetta, '$Lumetta');
mergeInto(LibraryManager.library, LibraryLumetta);
