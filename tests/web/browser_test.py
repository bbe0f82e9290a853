"""The browser build played in headless Chromium (scripts/test.sh runs it after
scripts/web.sh):

    python3 tests/web/browser_test.py --web build/web --native build/default/platform/desktop/lumetta-glowup

Each case starts a fresh browser profile (empty IndexedDB) on a page served
from 127.0.0.1. Pages opened with clock=manual move game time only through
the game's step hook, so a case plays exactly the frames it asks for."""

import argparse
import concurrent.futures
import fcntl
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402

WEB_DIR = None
NATIVE_EXE = None
URL = None
SERVER = None
FAILED_PICTURES = None  # where a failed comparison leaves its frames


def served_packs():
    """The build's art packs as the page fetches them (its table of files)."""
    return webtest.files_table(WEB_DIR)["packs"]


def wait_for_menu_popups(b):
    """Waits until the menu's popups have their art (they come after the menu's)."""
    popups = next(i for i, p in enumerate(served_packs()) if "LanguageSelection" in p["screens"])
    b.wait_for("Module.lumettaArt.packs[%d].complete" % popups, what="the menu popups' art")


def take_photo(b):
    """Taps the camera and plays 3 s: a quarter second at a time with two
    repaints between, for the picture comes back from the GPU between frames."""
    b.tap("Camera-Button.png")
    for _ in range(12):
        b.step(0.25)
        b.settle()


# Every pack up to the one that holds the main menu's art has arrived (the
# game's own test, library_lumetta.js lumetta_js_art_ready, for HelloWorld).
# The menu's own art is here: every pack before its titles (one pack a
# language, the game's own language's fetched first: to_menu waits for that
# one through the game's art gate).
MENU_ART_HERE = """(() => {
  const art = Module.lumettaArt;
  if (!art || !art.packs) return true;
  let need = art.packs.length;
  (art.screens || []).forEach((list, i) => { if (i < need && list.indexOf('HelloWorld') >= 0) need = i; });
  return art.packs.slice(0, need).every((p) => p.complete);
})()"""


def reach_menu(case, b, popups=True):
    """From the loading screen to the main menu (its 10 s, and the menu's
    opening) in the tab `b`. The menu's art streams in on the wall clock while
    the game's clock is stepped: it is waited for first, as a player's ten
    seconds would. Should the menu still wait for some of it (its title in the
    player's language comes in a pack of its own), the clock moves on in short
    steps until it is in; then (with `popups`) waits for the art of the menu's
    popups too."""
    case.assertEqual(b.screen(), "Loading_Screen")
    b.wait_for(MENU_ART_HERE, timeout=60, what="the menu's art")
    b.step(11.0)
    if b.screen() == "ArtWait":
        deadline = time.monotonic() + 20
        while b.screen() == "ArtWait" and time.monotonic() < deadline:
            time.sleep(0.05)
            b.step(0.05)
        b.step(1.0)  # the menu's opening
    case.assertEqual(b.screen(), "HelloWorld")
    if popups:
        wait_for_menu_popups(b)


class BrowserCase(unittest.TestCase):
    viewport = (webtest.DESIGN_W, webtest.DESIGN_H, 1.0)

    def setUp(self):
        self.browser = webtest.Browser(*self.viewport)
        self.addCleanup(self.browser.close)

    def open(self, query="lang=en&clock=manual"):
        self.browser.open(URL + "?" + query)

    def to_menu(self, popups=True):
        reach_menu(self, self.browser, popups)


class StartUp(BrowserCase):
    def test_the_loading_screen_leads_to_the_menu_in_real_time(self):
        b = self.browser
        self.open("lang=en")
        self.assertEqual(b.screen(), "Loading_Screen")
        self.assertTrue(b.js("document.getElementById('status').hidden"), "the loading text stays over the game")
        # No sound before the player's first touch: the browser would refuse it.
        self.assertEqual(b.js("Module._lumetta_web_audio()"), 0)
        self.assertFalse(b.js("!!(Module.SDL2 && Module.SDL2.audioContext)"))
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'HelloWorld'", timeout=30,
                   what="the main menu")
        # The frame loop keeps game time with the wall clock (the loading screen lasts 10 s).
        self.assertGreater(b.game_time(), 9.9)
        self.assertLess(b.game_time(), 11.0)
        b.wait_for("Module._lumetta_web_time() > 11", what="the menu's opening")  # it zooms in from twice its size
        # One tap of a finger (down and up) and the sound runs: the browser
        # grants it at the finger's lifting, not at its landing.
        b.tap("Multi_Button.png", touch=True)
        self.assertEqual(b.js("Module._lumetta_web_audio()"), 1)
        b.wait_for("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'",
                   timeout=5, what="the audio context to run after one tap")

    def test_the_page_shows_how_far_the_download_is_before_the_first_frame(self):
        b = self.browser
        SERVER.hold("art-0")  # the loading screen's art
        try:
            b.page_call("Page.navigate", url=URL + "?lang=en&clock=manual")
            b.wait_for("(e => e && !e.hidden && Number(e.getAttribute('aria-valuenow')) > 0)"
                       "(document.getElementById('bar'))", what="the progress bar moving")
            self.assertFalse(b.js("document.getElementById('status').hidden"))
            self.assertLess(int(b.js("document.getElementById('bar').getAttribute('aria-valuenow')")), 100)
            self.assertTrue(b.js("Module.lumettaFirstFrame === undefined"), "a frame before its art")
        finally:
            SERVER.release("art-0")
        b.wait_for("Module.lumettaFirstFrame !== undefined", what="the first frame")
        self.assertTrue(b.js("document.getElementById('status').hidden"), "the progress stays over the game")
        self.assertEqual(b.screen(), "Loading_Screen")

    def test_the_canvas_is_the_largest_3_by_4_box_in_device_pixels(self):
        cases = [  # viewport width, height, device pixel ratio -> canvas CSS size
            (768, 1024, 1.0, (768, 1024)),
            (1200, 800, 2.0, (600, 800)),   # landscape: bars left and right
            (390, 844, 3.0, (390, 520)),    # a tall phone: bars above and below
        ]
        b = self.browser
        self.open()
        self.to_menu()
        for width, height, ratio, (css_w, css_h) in cases:
            with self.subTest(viewport=(width, height, ratio)):
                b.set_viewport(width, height, ratio)
                b.settle()
                b.settle()
                left, top, w, h = b.canvas_rect()
                self.assertAlmostEqual(w, css_w, delta=1)
                self.assertAlmostEqual(h, css_h, delta=1)
                self.assertAlmostEqual(left, (width - w) / 2, delta=1)  # centred
                self.assertAlmostEqual(top, (height - h) / 2, delta=1)
                backing = b.js("[document.getElementById('canvas').width, document.getElementById('canvas').height]")
                self.assertAlmostEqual(backing[0], w * ratio, delta=ratio)
                self.assertAlmostEqual(backing[1], h * ratio, delta=ratio)
                # Taps still land where the game shows its buttons.
                b.tap("Multi_Button.png")
                b.step(1.5)
                self.assertIsNotNone(b.sprite("Language_7.png"), "the language popup did not open")
                b.tap("Language_7.png")
                b.step(1.0)
                self.assertIsNotNone(b.sprite("Language_title_7.png"), "the language was not chosen")


class SavedData(BrowserCase):
    def choose_language(self, n):
        b = self.browser
        b.tap("Multi_Button.png")
        b.step(1.0)
        b.tap("Language_%d.png" % n)
        b.step(1.0)

    def take_photo(self):
        take_photo(self.browser)

    def to_photo_view(self):
        b = self.browser
        b.tap("Play-Button.png")
        b.step(1.0)
        b.tap("Level-5.png")
        b.step(1.5)
        self.assertEqual(b.screen(), "photo_view_playarea")

    def notes(self):
        return self.browser.js("window.lumettaNotes")

    def test_a_chosen_language_survives_a_reload(self):
        b = self.browser
        self.open()
        self.to_menu()
        self.assertIsNone(b.sprite("Language_title_7.png"))
        writes = b.js("Module.lumettaStorage.done")
        self.choose_language(7)
        state = b.wait_storage_written(writes)
        self.assertEqual(state["failed"], 0, state)
        settings = b.stored_file("settings.txt")
        self.assertIsNotNone(settings, "no settings in IndexedDB")
        self.assertIn(b"language=7", settings)

        b.reload()
        self.to_menu()
        self.assertIsNotNone(b.sprite("Language_title_7.png"), "the menu forgot the language")
        self.assertEqual(self.notes(), [], "a note where nothing went wrong")

    def test_a_full_storage_is_told_once_the_game_plays_on_and_a_later_save_writes_it(self):
        b = self.browser
        # A real quota, room for the settings but far below a photo's size
        # (without the offline copy, whose files would fill it first).
        origin = URL.rstrip("/")
        b.page_call("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=40000)
        self.open("lang=en&clock=manual&no-offline")
        self.to_menu()
        self.to_photo_view()
        writes = b.js("Module.lumettaStorage.done + Module.lumettaStorage.failed")
        self.take_photo()
        state = b.wait_storage_written(writes)
        self.assertGreater(state["failed"], 0, (state, b.js("Module.FS.stat('/data/Image_Save.png').size")))
        self.assertIn("QuotaExceeded", state["error"])
        self.assertEqual(self.notes(), ["full"])
        self.assertIn("storage is full", b.js("document.getElementById('note').textContent"))
        self.assertIsNone(b.stored_file("Image_Save.png"))
        # The game plays on; a second failed save is not told again.
        b.tap("Setting_close.png")
        b.step(1.0)
        writes = state["done"] + state["failed"]
        self.take_photo()
        state = b.wait_storage_written(writes)
        self.assertGreater(state["failed"], 1, state)
        self.assertEqual(self.notes(), ["full"])
        # Room again: the next save writes what the failed ones could not.
        b.page_call("Storage.overrideQuotaForOrigin", origin=origin)
        b.tap("Setting_close.png")
        b.step(1.0)
        writes = state["done"] + state["failed"]
        self.take_photo()
        state = b.wait_storage_written(writes)
        self.assertEqual(state["waiting"], 0, state)
        png = b.stored_file("Image_Save.png")
        self.assertIsNotNone(png, "the later save did not write the photo")
        self.assertEqual(webtest.decode_png(png)[:2], (768, 1024))

    def test_two_tabs_keep_each_others_files(self):
        b = self.browser
        self.open()
        other = b.new_tab()
        other.open(URL + "?lang=en&clock=manual")
        reach_menu(self, other)
        # This tab saves the photo, the other the language; then this one
        # saves again: both files stay.
        self.to_menu()
        self.to_photo_view()
        writes = b.js("Module.lumettaStorage.done")
        self.take_photo()
        b.wait_storage_written(writes)
        writes = other.js("Module.lumettaStorage.done")
        other.tap("Multi_Button.png")
        other.step(1.0)
        other.tap("Language_5.png")
        other.step(1.0)
        other.wait_storage_written(writes)
        b.tap("Setting_close.png")
        b.step(1.0)
        writes = b.js("Module.lumettaStorage.done")
        self.take_photo()
        b.wait_storage_written(writes)
        self.assertIn(b"set_language=5", b.stored_file("settings.txt") or b"", "the photo's tab lost the language")
        self.assertIsNotNone(b.stored_file("Image_Save.png"), "the language's tab lost the photo")

    def test_without_indexeddb_the_game_plays_without_saving_and_says_so(self):
        b = self.browser
        b.page_call("Page.addScriptToEvaluateOnNewDocument",
                    source="Object.defineProperty(window, 'indexedDB', { value: undefined });")
        self.open()
        self.to_menu()
        self.assertFalse(b.storage()["available"])
        self.assertEqual(self.notes(), ["none"])
        self.choose_language(7)
        self.assertIsNotNone(b.sprite("Language_title_7.png"), "the game stopped without storage")
        b.tap("Play-Button.png")
        b.step(1.0)
        self.assertEqual(b.screen(), "level_screen")

    def test_a_database_another_tab_blocks_is_told_and_written_once_it_is_free(self):
        b = self.browser
        # Another tab of this origin holds the database open at an older
        # version and does not let go when asked.
        blocker = b.new_tab()
        blocker.page_call("Page.navigate", url=URL + "favicon.png")
        blocker.wait_for("document.readyState === 'complete'")
        blocker.js("new Promise((resolve, reject) => { const r = indexedDB.open('/data', 1);"
                   " r.onsuccess = () => { window.held = r.result; resolve(true); }; r.onerror = reject; })",
                   await_promise=True)
        self.open()  # it starts all the same
        self.assertTrue(b.storage()["blocked"])
        self.assertEqual(self.notes(), ["blocked"])
        self.to_menu()
        self.choose_language(7)
        self.assertGreater(b.storage()["waiting"], 0, "nothing waits to be written")
        blocker.js("window.held.close()")
        b.wait_for("Module.lumettaStorage.state === 'open' && !Module.lumettaStorage.busy"
                   " && Module.lumettaStorage.dirty.size === 0", what="the saves once the database is free")
        self.assertIn(b"set_language=7", b.stored_file("settings.txt") or b"")

    def test_the_camera_saves_image_save_png_into_indexeddb_and_the_share_offers_it(self):
        b = self.browser
        self.open()
        self.to_menu()
        b.tap("Play-Button.png")
        b.step(1.0)
        self.assertEqual(b.screen(), "level_screen")
        b.tap("Level-5.png")
        b.step(1.5)
        self.assertEqual(b.screen(), "photo_view_playarea")
        writes = b.js("Module.lumettaStorage.done")
        b.tap("Camera-Button.png")
        # Without threads the picture is read back and encoded over frames: it
        # is not written in the frame that took it.
        b.step(1 / 60)
        self.assertIsNone(b.js("(() => { try { return Module.FS.stat('/data/Image_Save.png').size; }"
                               " catch (e) { return null; } })()"))
        for _ in range(12):
            b.step(0.25)
            b.settle()
        b.wait_storage_written(writes)
        png = b.stored_file("Image_Save.png")
        self.assertIsNotNone(png, "no Image_Save.png in IndexedDB")
        width, height, pixels = webtest.decode_png(png)
        self.assertEqual((width, height), (768, 1024))
        self.assertGreater(len(set(pixels[i:i + 4] for i in range(0, len(pixels), 4 * 997))), 20,
                           "the picture is blank")

        # No share sheet in a headless browser: the picture is downloaded.
        b.tap("FaceBook_sharing.png")
        path = os.path.join(b.downloads, "Image_Save.png")
        b.wait_for("true", timeout=1)
        for _ in range(100):
            if os.path.exists(path) and os.path.getsize(path) == len(png):
                break
            b.settle()
        with open(path, "rb") as f:
            self.assertEqual(f.read(), png)


class BackAndExit(BrowserCase):
    DIALOG = "!document.getElementById('dialog').hidden"

    def test_escape_and_the_browser_back_gesture_ask_in_the_page_and_quit_stops_the_game(self):
        b = self.browser
        self.open()
        self.to_menu()
        b.key("Escape", 27)
        b.step(0.1)
        self.assertTrue(b.js(self.DIALOG), "Escape on the menu asks nothing")
        b.click_element("stay")
        self.assertFalse(b.js(self.DIALOG))
        self.assertEqual(b.screen(), "HelloWorld")

        # The back gesture from the hub leads back to the menu, as the back key does.
        b.tap("Play-Button.png")
        b.step(1.0)
        self.assertEqual(b.screen(), "level_screen")
        b.js("history.back()")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'HelloWorld'", what="back to the menu")
        b.step(1.0)
        b.js("history.back()")
        b.wait_for(self.DIALOG, what="the exit dialog after the back gesture")
        b.click_element("quit")
        b.wait_for("document.getElementById('status-text').textContent.includes('stopped')",
                   what="the stopped message")
        before = b.game_time()
        b.step(1.0)
        b.settle()
        self.assertEqual(b.game_time(), before, "the game plays on after Quit")

    def test_the_dialog_answers_the_keyboard_and_the_game_waits_beneath_it(self):
        b = self.browser
        self.open("lang=en")  # the game's own clock
        b.wait_for("Module._lumetta_web_time() > 11.2", timeout=30, what="the menu")
        b.key("Escape", 27)
        b.wait_for(self.DIALOG, what="the dialog")
        self.assertEqual(b.js("document.activeElement.id"), "stay")
        paused_at = b.game_time()
        b.js("new Promise(r => setTimeout(r, 500))", await_promise=True)
        self.assertEqual(b.game_time(), paused_at, "the game runs under the dialog")
        # Escape again stays, and its release does not ask again.
        b.key("Escape", 27)
        self.assertFalse(b.js(self.DIALOG), "a second Escape keeps the dialog")
        b.settle()
        b.settle()
        self.assertFalse(b.js(self.DIALOG), "the released Escape asked again")
        # Space on Stay stays; Tab then Enter quits. (The game asks again
        # only half a second of play after it last asked.)
        for keys, stopped in (([(" ", 32)], False), ([("Tab", 9), ("Enter", 13)], True)):
            b.wait_for("Module._lumetta_web_time() > %f" % (b.game_time() + 0.6), what="the game going on")
            b.key("Escape", 27)
            b.wait_for(self.DIALOG, what="the dialog")
            for name, code in keys:
                b.key(name, code)
            self.assertFalse(b.js(self.DIALOG))
            self.assertEqual(b.js("document.getElementById('canvas').hidden"), stopped)

    def test_the_back_gesture_works_from_the_first_frame(self):
        b = self.browser
        self.open()
        self.assertEqual(b.screen(), "Loading_Screen")
        # Before any input: the page keeps the player (the game lets a back
        # in its screen's first quarter second go, as it does a key)...
        b.js("history.back()")
        b.wait_for("window.lumettaBacks === 1", what="the back gesture reaching the page")
        self.assertTrue(b.js("location.href.startsWith(%s)" % json.dumps(URL)), "the back gesture left the page")
        # ...and the next one asks.
        b.step(0.3)
        b.js("history.back()")
        b.wait_for(self.DIALOG, what="the exit dialog from the loading screen")
        self.assertTrue(b.js("location.href.startsWith(%s)" % json.dumps(URL)))

    def test_the_pages_words_follow_the_games_language(self):
        b = self.browser
        cases = [  # how the language is set -> the dialog's question (one profile: the choice stays)
            ("lang=fr", None, "Voulez-vous quitter le jeu ?", "fr"),
            ("lang=ar", None, "هل تريد الخروج من اللعبة؟", "ar"),
            ("lang=en", 7, "Vuoi uscire dal gioco?", "it"),  # chosen in the game
        ]
        for query, chosen, question, code in cases:
            with self.subTest(query=query, chosen=chosen):
                self.open(query + "&clock=manual")
                self.to_menu()
                if chosen:
                    b.tap("Multi_Button.png")
                    b.step(1.0)
                    b.tap("Language_%d.png" % chosen)
                    b.step(1.5)
                b.key("Escape", 27)
                b.step(0.1)
                self.assertEqual(b.js("document.getElementById('dialog-text').textContent"), question)
                self.assertEqual(b.js("document.documentElement.lang"), code)
                b.key("Escape", 27)


class Input(BrowserCase):
    viewport = (1280, 800, 1.0)  # bars left and right of the game

    def test_a_mouse_drag_that_leaves_the_canvas_reaches_the_game_and_ends_where_released(self):
        b = self.browser
        self.open()
        self.to_menu()
        left, top, width, height = b.canvas_rect()
        x, y = left + width / 2, top + height / 2
        b.mouse("mouseMoved", x, y)
        b.mouse("mousePressed", x, y)
        self.assertEqual(b.touch_state()[0], True)
        # Out into the bar on the right, then down below the window's middle.
        for dx, dy in ((width * 0.4, 0), (width * 0.6, 0), (width * 0.8, height * 0.25)):
            b.mouse("mouseMoved", x + dx, y + dy)
        touching, tx, ty = b.touch_state()
        self.assertTrue(touching, "the drag stopped reaching the game outside the canvas")
        self.assertAlmostEqual(tx, webtest.DESIGN_W, delta=1.5)  # held on the game's edge
        self.assertAlmostEqual(ty, webtest.DESIGN_H * 0.25, delta=3)
        b.mouse("mouseReleased", x + width * 0.9, y + height * 0.3)
        touching, tx, ty = b.touch_state()
        self.assertFalse(touching, "the release outside the canvas did not end the touch")
        self.assertAlmostEqual(tx, webtest.DESIGN_W, delta=1.5)
        self.assertAlmostEqual(ty, webtest.DESIGN_H * 0.2, delta=3)

    def test_a_second_finger_is_a_second_finger(self):
        b = self.browser
        self.open()
        self.to_menu()
        left, top, width, height = b.canvas_rect()
        a = (1, left + width * 0.25, top + height * 0.5)
        c = (2, left + width * 0.75, top + height * 0.25)
        b.fingers("touchStart", [a])
        b.fingers("touchStart", [a, c])
        b.fingers("touchMove", [a, (2, c[1], c[2] + height * 0.25)])
        touching, tx, ty = b.touch_state()
        self.assertTrue(touching)
        self.assertAlmostEqual(tx, webtest.DESIGN_W * 0.25, delta=2)  # the first finger's, unmoved
        self.assertAlmostEqual(ty, webtest.DESIGN_H * 0.5, delta=2)
        b.fingers("touchMove", [a])  # the second one lifted: the first still holds
        self.assertTrue(b.touch_state()[0])
        b.fingers("touchMove", [(1, a[1], a[2] - height * 0.25)])
        self.assertAlmostEqual(b.touch_state()[2], webtest.DESIGN_H * 0.75, delta=2)
        b.fingers("touchEnd", [])
        self.assertFalse(b.touch_state()[0])


class ArtStreaming(BrowserCase):
    def test_a_screen_whose_art_has_not_arrived_waits_for_it_with_the_progress_shown(self):
        b = self.browser
        rest = served_packs()[-1]["name"]  # everything after the menu and its popups
        SERVER.hold(rest)
        try:
            self.open()
            self.to_menu()
            b.tap("Play-Button.png")
            b.step(1.0)
            self.assertEqual(b.screen(), "ArtWait")
            self.assertTrue(b.js("!document.getElementById('status').hidden"
                                 " && !document.getElementById('bar').hidden"), "no progress shown")
            self.assertIsNone(b.sprite("Level-5.png"))
        finally:
            SERVER.release(rest)
        b.wait_for("Module.lumettaArt.complete", what="the rest of the art")
        b.step(0.5)
        self.assertEqual(b.screen(), "level_screen")
        self.assertIsNotNone(b.sprite("Level-5.png"))
        self.assertTrue(b.js("document.getElementById('status').hidden"))
        missing = [t for level, t in b.console_entries if "not found" in (t or "") or "missing" in (t or "")]
        self.assertEqual(missing, [], "art asked for before it arrived")


    def test_the_menu_waits_only_for_its_own_languages_title(self):
        b = self.browser
        packs = served_packs()
        french = 4  # the language popup's numbering
        others = [p["name"] for p in packs if p.get("language") not in (None, french)]
        self.assertEqual(len(others), 10)
        later = [p["name"] for p in packs[packs.index(next(p for p in packs if p.get("language"))):]
                 if not p.get("language")]
        for name in others + later:
            SERVER.hold(name)
        try:
            self.open("lang=fr&clock=manual")
            self.to_menu(popups=False)
            self.assertIsNotNone(b.sprite("Language_title_%d.png" % french))
            got = b.js("Module.lumettaArt.packs.map(p => p.complete)")
            self.assertFalse(any(got[i] for i, p in enumerate(packs) if p["name"] in others + later))
        finally:
            for name in others + later:
                SERVER.release(name)
        b.wait_for("Module.lumettaArt.complete", what="the rest of the art")


class Offline(BrowserCase):
    def test_after_one_visit_the_game_plays_offline_and_is_installable(self):
        b = self.browser
        self.open()
        b.js("navigator.serviceWorker.ready.then(r => new Promise(res => {"
             " const w = r.active; if (w.state === 'activated') res(true);"
             " else w.addEventListener('statechange', () => w.state === 'activated' && res(true)); }))",
             await_promise=True)
        errors = b.page_call("Page.getInstallabilityErrors")["installabilityErrors"]
        self.assertEqual(errors, [], "the browser would not install it")
        manifest = b.page_call("Page.getAppManifest")
        self.assertEqual(manifest.get("errors", []), [])
        b.page_call("Network.emulateNetworkConditions", offline=True, latency=0,
                    downloadThroughput=-1, uploadThroughput=-1)
        served = len(SERVER.served)
        b.reload()
        self.to_menu()
        self.assertEqual(len(SERVER.served), served, "the offline visit reached the server")


class PageHost(BrowserCase):
    def test_the_host_calls_have_a_browser_meaning_and_a_portal_can_replace_them(self):
        b = self.browser
        self.open("lang=de&clock=manual")
        # A portal's own advertisement: the game waits while it shows.
        b.js("window.adShown = null; lumettaHost.displayVideoAds = () => new Promise(r => { window.adShown = r; })")
        self.to_menu()
        b.tap("video_ads_button.png")
        b.wait_for("window.adShown !== null", what="the portal's advertisement")
        held = b.game_time()
        b.step(0.5)
        self.assertEqual(b.game_time(), held, "the game ran under the advertisement")
        b.js("window.adShown()")
        b.settle()
        b.step(1.0)  # the video button keeps the menu's input off for a moment
        # The settings panel's rating and more games: a note, in the game's language.
        b.tap("Setting-Button.png")
        b.step(1.0)
        b.tap("Rate-Us.png")
        b.step(1.0)
        self.assertEqual(b.js("document.getElementById('note').textContent"), "Im Browser nicht verfügbar")
        self.assertTrue(b.js("document.getElementById('note').classList.contains('shown')"))
        # Sharing the app: the page's address, copied where there is no share sheet.
        b.js("window.shared = []; navigator.share = undefined; navigator.canShare = undefined;"
             " navigator.clipboard.writeText = (t) => { shared.push(t); return Promise.resolve(); }")
        b.tap("main_Share-Button.png")
        b.step(1.0)
        b.wait_for("window.shared.length === 1", what="the copied address")
        self.assertEqual(b.js("window.shared[0]"), URL)
        self.assertEqual(b.js("document.getElementById('note').textContent"), "Der Link zum Spiel ist kopiert")
        # A portal replaces one call; the game calls its method by name.
        b.js("window.calls = []; lumettaHost.moreGames = () => calls.push('moreGames')")
        b.tap("More.png")
        b.step(1.0)
        self.assertEqual(b.js("window.calls"), ["moreGames"])

    def test_an_advertisement_on_show_pauses_the_game(self):
        b = self.browser
        self.open("lang=en")
        b.wait_for("Module._lumetta_web_time() > 11.2", timeout=30, what="the menu")
        b.js("window.adDone = null; lumettaHost.displayVideoAds = () => new Promise(r => { window.adDone = r; })")
        b.tap("video_ads_button.png")
        b.wait_for("window.adDone !== null", what="the advertisement")
        b.settle()
        held = b.game_time()
        b.js("new Promise(r => setTimeout(r, 400))", await_promise=True)
        self.assertEqual(b.game_time(), held, "the game ran under the advertisement")
        b.js("window.adDone()")
        b.wait_for("Module._lumetta_web_time() > %f" % (held + 0.1), what="the game after the advertisement")


class LostContext(BrowserCase):
    LOSE = ("(() => { const c = document.getElementById('canvas');"
            " window.loser = (c.getContext('webgl') || c.getContext('webgl2')).getExtension('WEBGL_lose_context');"
            " loser.loseContext(); return true; })()")

    def test_a_lost_context_comes_back_with_its_pictures(self):
        b = self.browser
        self.open()
        self.to_menu()
        b.settle()
        before = b.screenshot()
        b.js(self.LOSE)
        b.settle()
        self.assertTrue(b.js("Module.lumettaContextLost"))
        b.js("loser.restoreContext()")
        b.wait_for("Module.lumettaContextLost === false", what="the context back")
        b.settle()
        after = b.screenshot()
        differing, mean = compare(before, after)
        self.assertLess(differing, 0.02, "the restored canvas is not the menu")
        self.assertTrue(b.js("document.getElementById('trouble').hidden"))

    def test_a_context_that_stays_lost_is_told_with_a_reload(self):
        b = self.browser
        self.open()
        self.to_menu()
        b.js(self.LOSE)
        b.wait_for("!document.getElementById('trouble').hidden", timeout=10, what="the page telling")
        self.assertIn("lost", b.js("document.getElementById('trouble-text').textContent"))
        self.assertEqual(b.js("document.getElementById('reload').textContent"), "Reload")


class QuietConsole(BrowserCase):
    def test_a_visit_logs_no_warning_and_no_failed_request(self):
        b = self.browser
        self.open()
        self.to_menu()
        b.tap("Play-Button.png", touch=True)
        b.step(1.0)
        b.tap("Level-5.png", touch=True)
        b.step(1.5)
        b.tap("Camera-Button.png", touch=True)
        for _ in range(12):
            b.step(0.25)
            b.settle()
        loud = [(level, text) for level, text in b.console_entries
                if level in ("warning", "error", "exception", "assert")]
        self.assertEqual(loud, [], "warnings where nothing is wrong")
        self.assertEqual(b.failed_requests, [])
        self.assertTrue(any("canvas renderer" in t for t in b.console), "the info lines are gone")


class BuildScripts(unittest.TestCase):
    def test_two_web_library_builds_take_turns(self):
        root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        cache = os.environ.get("LUMETTA_WEB_CACHE") or os.path.join(
            os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "lumetta-glowup", "web")
        lock = open(os.path.join(cache, ".lock"), "a")
        fcntl.flock(lock, fcntl.LOCK_EX)  # another build at work
        env = {**os.environ, "NODE_PATH": "/usr/share/nodejs"}
        second = subprocess.Popen(["bash", os.path.join(root, "scripts", "web-libs.sh")], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            time.sleep(3)
            self.assertIsNone(second.poll(), "the second build did not wait")
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)
            lock.close()
        out, err = second.communicate(timeout=600)
        self.assertEqual(second.returncode, 0, err)
        self.assertIn("waiting for another build", err)
        self.assertTrue(os.path.exists(os.path.join(out.strip(), ".done")))


class SameFrameAsNative(BrowserCase):
    SECONDS = 12.0

    def test_a_menu_frame_matches_the_native_headless_frame(self):
        b = self.browser
        self.open()
        b.step(self.SECONDS)
        self.assertEqual(b.screen(), "HelloWorld")
        b.settle()
        web = b.screenshot()
        with tempfile.TemporaryDirectory() as tmp:
            shot = os.path.join(tmp, "native.png")
            subprocess.run([NATIVE_EXE, "--headless", "--seconds", str(self.SECONDS), "--lang", "en",
                            "--data-dir", tmp, "--screenshot", shot], check=True, timeout=120,
                           env={**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
            with open(shot, "rb") as f:
                native = webtest.decode_png(f.read())
        self.assertEqual(web[:2], native[:2])
        differing, mean = compare(web, native)
        if FAILED_PICTURES is not None and (differing >= 0.01 or mean >= 2.0):
            for name, (w, h, px) in (("web.png", web), ("native.png", native)):
                with open(os.path.join(FAILED_PICTURES, name), "wb") as f:
                    f.write(webtest.encode_png(w, h, px))
        # WebGL filters and rounds edges its own way; the picture is the same.
        # (The same menu a quarter second apart: 6% of blocks off, mean 4.8.)
        self.assertLess(differing, 0.01, "share of 8 x 8 blocks off by more than 24 levels")
        self.assertLess(mean, 2.0, "mean difference of an 8 x 8 block")


def native_pack_dir():
    """The art pack of the desktop player's build (its CMake cache names it)."""
    build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(NATIVE_EXE))))
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("LUMETTA_ART_DIR:INTERNAL="):
                return line.split("=", 1)[1].strip()
    raise RuntimeError("no LUMETTA_ART_DIR in %s/CMakeCache.txt" % build)


def decoded(data):
    """(width, height, RGBA) of a served image: a WebP through libwebp's
    dwebp, a squeezed PNG (any colour type) through cwebp's lossless copy."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in")
        with open(src, "wb") as f:
            f.write(data)
        if data[:4] != b"RIFF":
            subprocess.run(["cwebp", "-quiet", "-lossless", "-exact", "-z", "0", src, "-o", src + ".webp"],
                           check=True)
            src += ".webp"
        pam = subprocess.run(["dwebp", "-quiet", "-pam", src, "-o", "-"], check=True, capture_output=True).stdout
    end = pam.index(b"ENDHDR\n") + 7
    fields = dict(line.split(" ", 1) for line in pam[:end].decode().splitlines()[1:-1])
    return int(fields["WIDTH"]), int(fields["HEIGHT"]), pam[end:]


def image_error(job):
    """(name, largest, mean) difference of a served image from the native
    pack's: per pixel the largest of the alpha's and of each colour channel
    times its alpha, in levels of 255; the mean over the pixels that show in
    either."""
    name, data, native_path = job
    with open(native_path, "rb") as f:
        native = webtest.decode_png(f.read())
    served = decoded(data)
    if served[:2] != native[:2]:
        return name, 255, 255.0
    a, b = served[2], native[2]
    largest, total, shown = 0, 0, 0
    for i in range(0, len(a), 4):
        if a[i + 3] or b[i + 3]:
            shown += 1
        if a[i:i + 4] == b[i:i + 4]:
            continue
        e = abs(a[i + 3] - b[i + 3])
        for c in range(i, i + 3):
            e = max(e, abs(a[c] * a[i + 3] - b[c] * b[i + 3]) // 255)
        largest, total = max(largest, e), total + e
    return name, largest, total / max(1, shown)


class ServedArt(unittest.TestCase):
    def test_every_served_image_decodes_within_the_chosen_error_of_the_native_packs(self):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
        import web_pack
        native = native_pack_dir()
        jobs = []
        for pack in served_packs():
            with open(os.path.join(WEB_DIR, pack["name"]), "rb") as f:
                data = f.read()
            jobs += [(name, data[offset:offset + size], os.path.join(native, name))
                     for name, offset, size in pack["files"] if name.endswith(".png")]
        wanted = sorted(f for f in os.listdir(native) if f.endswith(".png") and not web_pack.NOT_SERVED.match(f))
        self.assertEqual(sorted(name for name, _, _ in jobs), wanted)
        with concurrent.futures.ProcessPoolExecutor(min(4, os.cpu_count() or 1)) as pool:
            errors = list(pool.map(image_error, jobs, chunksize=8))
        worst = [e for e in errors if e[1] > web_pack.MAX_ERROR or e[2] > web_pack.MEAN_ERROR]
        self.assertEqual(worst, [], "images further from the native pack's than the build allows")


def block_means(image, n=8):
    """The mean colour of each n x n block of an (width, height, RGBA) image."""
    width, height, px = image
    means = []
    for by in range(height // n):
        for bx in range(width // n):
            r = g = b = 0
            for y in range(by * n, (by + 1) * n):
                row = px[(y * width + bx * n) * 4:(y * width + (bx + 1) * n) * 4]
                r += sum(row[0::4])
                g += sum(row[1::4])
                b += sum(row[2::4])
            means.append((r / (n * n), g / (n * n), b / (n * n)))
    return means


def compare(a, b):
    """Compares two frames 8 x 8 pixels at a time, where edges drawn with
    another rasterizer's rounding average out: (share of blocks off by more
    than 24 levels in a channel, mean difference of a block)."""
    diffs = [max(abs(x - y) for x, y in zip(p, q)) for p, q in zip(block_means(a), block_means(b))]
    return sum(1 for d in diffs if d > 24) / len(diffs), sum(diffs) / len(diffs)


def main():
    global WEB_DIR, NATIVE_EXE, URL, SERVER, FAILED_PICTURES
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, help="the folder scripts/web.sh wrote (build/web)")
    parser.add_argument("--native", required=True, help="the desktop player, for the frame comparison")
    parser.add_argument("--pictures", help="where a failed frame comparison leaves both frames")
    args, rest = parser.parse_known_args()
    WEB_DIR, NATIVE_EXE, FAILED_PICTURES = args.web, args.native, args.pictures
    with webtest.serve(WEB_DIR) as server:
        URL, SERVER = server.url, server
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    result = program.result
    failed = len(result.failures) + len(result.errors)
    print("browser tests: %d passed, %d failed" % (result.testsRun - failed - len(result.skipped), failed))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
