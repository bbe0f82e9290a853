"""The browser build played in headless Chromium (scripts/test.sh runs it after
scripts/web.sh):

    python3 tests/web/browser_test.py --web build/web --native build/default/platform/desktop/lumetta-glowup

Each case starts a fresh browser profile (empty IndexedDB) on a page served
from 127.0.0.1. Pages opened with clock=manual move game time only through
the game's step hook, so a case plays exactly the frames it asks for."""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402

WEB_DIR = None
NATIVE_EXE = None
URL = None
FAILED_PICTURES = None  # where a failed comparison leaves its frames


class BrowserCase(unittest.TestCase):
    viewport = (webtest.DESIGN_W, webtest.DESIGN_H, 1.0)

    def setUp(self):
        self.browser = webtest.Browser(*self.viewport)
        self.addCleanup(self.browser.close)

    def open(self, query="lang=en&clock=manual"):
        self.browser.open(URL + "?" + query)

    def to_menu(self):
        """From the loading screen to the main menu (its 10 s, and the menu's opening)."""
        self.assertEqual(self.browser.screen(), "Loading_Screen")
        self.browser.step(11.0)
        self.assertEqual(self.browser.screen(), "HelloWorld")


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
        b.tap("Multi_Button.png", touch=True)  # the first touch opens the audio device
        self.assertEqual(b.js("Module._lumetta_web_audio()"), 1)
        self.assertTrue(b.js("!!(Module.SDL2 && Module.SDL2.audioContext)"))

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
    def test_a_chosen_language_survives_a_reload_and_a_failed_write_keeps_it(self):
        b = self.browser
        self.open()
        self.to_menu()
        self.assertIsNone(b.sprite("Language_title_7.png"))
        writes = b.js("Module.lumettaStorage.done")
        b.tap("Multi_Button.png")
        b.step(1.0)
        b.tap("Language_7.png")
        b.step(1.0)
        state = b.wait_storage_written(writes)
        self.assertEqual(state["failed"], 0, state)
        settings = b.stored_file("settings.txt")
        self.assertIsNotNone(settings, "no settings in IndexedDB")
        self.assertIn(b"language=7", settings)

        b.reload()
        self.to_menu()
        self.assertIsNotNone(b.sprite("Language_title_7.png"), "the menu forgot the language")

        # The browser's storage refuses every write from now on: the game plays
        # on and IndexedDB still holds the language saved before.
        b.js("IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); }")
        writes = b.js("Module.lumettaStorage.done + Module.lumettaStorage.failed")
        b.tap("Multi_Button.png")
        b.step(1.0)
        b.tap("Language_3.png")
        b.step(1.0)
        state = b.wait_storage_written(writes)
        self.assertGreater(state["failed"], 0, state)
        self.assertIsNotNone(b.sprite("Language_title_3.png"), "the game stopped at the failed write")
        b.tap("Play-Button.png")
        b.step(1.0)
        self.assertEqual(b.screen(), "level_screen")
        self.assertIn(b"language=7", b.stored_file("settings.txt"))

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
        # Without threads the picture is encoded a few rows a frame: it is not
        # written in the frame that took it.
        b.step(1 / 60)
        self.assertIsNone(b.js("(() => { try { return Module.FS.stat('/data/Image_Save.png').size; }"
                               " catch (e) { return null; } })()"))
        b.step(3.0)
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
    def test_escape_and_the_browser_back_gesture_ask_in_the_page_and_quit_stops_the_game(self):
        b = self.browser
        self.open()
        self.to_menu()
        dialog_shown = "!document.getElementById('dialog').hidden"
        b.key("Escape", 27)
        b.step(0.1)
        self.assertTrue(b.js(dialog_shown), "Escape on the menu asks nothing")
        b.click_element("stay")
        self.assertFalse(b.js(dialog_shown))
        self.assertEqual(b.screen(), "HelloWorld")

        # The back gesture from the hub leads back to the menu, as the back key does.
        b.tap("Play-Button.png")
        b.step(1.0)
        self.assertEqual(b.screen(), "level_screen")
        b.js("history.back()")
        b.wait_for("Module.ccall('lumetta_web_screen', 'string', [], []) === 'HelloWorld'", what="back to the menu")
        b.step(1.0)
        b.js("history.back()")
        b.wait_for(dialog_shown, what="the exit dialog after the back gesture")
        b.click_element("quit")
        b.wait_for("document.getElementById('status').textContent.includes('stopped')", what="the stopped message")
        before = b.game_time()
        b.step(1.0)
        b.settle()
        self.assertEqual(b.game_time(), before, "the game plays on after Quit")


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
    global WEB_DIR, NATIVE_EXE, URL, FAILED_PICTURES
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, help="the folder scripts/web.sh wrote (build/web)")
    parser.add_argument("--native", required=True, help="the desktop player, for the frame comparison")
    parser.add_argument("--pictures", help="where a failed frame comparison leaves both frames")
    args, rest = parser.parse_known_args()
    WEB_DIR, NATIVE_EXE, FAILED_PICTURES = args.web, args.native, args.pictures
    with webtest.serve(WEB_DIR) as url:
        URL = url
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    result = program.result
    failed = len(result.failures) + len(result.errors)
    print("browser tests: %d passed, %d failed" % (result.testsRun - failed - len(result.skipped), failed))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
