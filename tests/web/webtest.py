"""Drives the browser build in headless Chromium for the browser tests and the
web benchmark: a static file server on 127.0.0.1, Chromium over the DevTools
protocol (on a pipe, no port), the game's page hooks, and a small PNG reader.
Python's standard library only."""

import base64
import contextlib
import copy
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import sys
import time
import zlib

DESIGN_W, DESIGN_H = 768, 1024


def find_chromium():
    for name in ("chromium-headless-shell", "chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no headless Chromium found (scripts/deps.sh installs chromium-headless-shell)")


class _StaticHandler(http.server.SimpleHTTPRequestHandler):
    """A static host that serves a file's precompressed copy (.br, .gz beside
    it) to a browser that takes it, as nginx's brotli_static / gzip_static do."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".pack": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        for prefix, gate in list(self.server.holds.items()):
            if name.startswith(prefix):
                gate.wait(60)
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        served, encoding = path, None
        for ext, enc in ((".br", "br"), (".gz", "gzip")):
            if enc in accepted and os.path.isfile(path + ext):
                served, encoding = path + ext, enc
                break
        f = open(served, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(size))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        self.server.served.append((name, size))
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        self.server.requests.append(self.path)


class Server:
    """The served folder on 127.0.0.1 (a free port)."""

    def __init__(self, folder):
        handler = functools.partial(_StaticHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.httpd.requests = []
        self.httpd.served = []
        self.httpd.holds = {}
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    @property
    def requests(self):
        return self.httpd.requests

    @property
    def served(self):
        """(file name, bytes sent) of every answered request."""
        return self.httpd.served

    def hold(self, prefix):
        """Requests for files whose name starts with `prefix` wait until released."""
        self.httpd.holds[prefix] = threading.Event()

    def release(self, prefix):
        gate = self.httpd.holds.pop(prefix, None)
        if gate:
            gate.set()

    def close(self):
        for prefix in list(self.httpd.holds):
            self.release(prefix)
        self.httpd.shutdown()
        self.httpd.server_close()


@contextlib.contextmanager
def serve(folder):
    """Serves `folder` on 127.0.0.1; yields the Server (its .url is the base URL)."""
    server = Server(folder)
    try:
        yield server
    finally:
        server.close()


def files_table(folder):
    """The build's table of files that scripts/web_pack.py wrote into its
    index.html: {"version", "js", "wasm", "packs": [{"name", "size", "files",
    "screens", ...}]}."""
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
        page = f.read()
    start = page.index("const FILES = ") + len("const FILES = ")
    return json.JSONDecoder().raw_decode(page, start)[0]


class CdpError(RuntimeError):
    pass


class Browser:
    """One headless Chromium with its own fresh profile, one page in it."""

    def __init__(self, width=DESIGN_W, height=DESIGN_H, scale=1.0):
        self.profile = tempfile.mkdtemp(prefix="lumetta-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads)
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def child_fds():
            # The DevTools pipe: the browser reads fd 3 and writes fd 4.
            r, w = os.dup(to_browser_r), os.dup(from_browser_w)
            r, w = os.dup2(r, 100), os.dup2(w, 101)
            os.dup2(r, 3)
            os.dup2(w, 4)

        args = [find_chromium(), "--headless", "--no-sandbox", "--remote-debugging-pipe",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--user-data-dir=" + self.profile, "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-extensions", "--mute-audio",
                # As a phone's browser does: no sound before a gesture it counts.
                "--autoplay-policy=user-gesture-required",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows", "about:blank"]
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, preexec_fn=child_fds, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._replies = {}
        self.events = []
        self.console = []  # texts of the page's console lines
        self.console_entries = []  # (level, text) of each
        self.failed_requests = []  # (status, url) of every answer of 400 or more
        self._lock = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = self._attach()
        self.page_call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads)
        self.set_viewport(width, height, scale)

    def _attach(self):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Network", "Log"):
            self._send(domain + ".enable", session, {}, 30)
        self._send("Emulation.setTouchEmulationEnabled", session, {"enabled": True, "maxTouchPoints": 5}, 30)
        return session

    def new_tab(self):
        """A second page in the same browser (the same profile and storage)."""
        tab = copy.copy(self)
        tab.session = self._attach()
        tab.set_viewport(DESIGN_W, DESIGN_H, 1.0)
        return tab

    # ---- the protocol -------------------------------------------------------
    def _read(self):
        buf = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._replies[None] = True  # the browser is gone
                    self._lock.notify_all()
                return
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                with self._lock:
                    if "id" in msg:
                        self._replies[msg["id"]] = msg
                    else:
                        self.events.append(msg)
                        method = msg.get("method")
                        if method == "Runtime.consoleAPICalled":
                            params = msg["params"]
                            text = " ".join(str(a.get("value", a.get("description", "")))
                                            for a in params.get("args", []))
                            self.console.append(text)
                            self.console_entries.append((params.get("type"), text))
                        elif method == "Runtime.exceptionThrown":
                            details = msg["params"]["exceptionDetails"]
                            text = details.get("exception", {}).get("description") or details.get("text")
                            self.console_entries.append(("exception", text))
                        elif method == "Log.entryAdded":
                            entry = msg["params"]["entry"]
                            # The browser's own reports of deprecated APIs go to its
                            # issues list, not to the console a player's developer reads.
                            if entry.get("source") != "deprecation":
                                self.console_entries.append((entry.get("level"), entry.get("text")))
                        elif method == "Network.responseReceived":
                            response = msg["params"]["response"]
                            if response.get("status", 0) >= 400:
                                self.failed_requests.append((response["status"], response["url"]))
                    self._lock.notify_all()

    def _send(self, method, session, params, timeout):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        msg = {"id": ident, "method": method, "params": params}
        if session:
            msg["sessionId"] = session
        os.write(self._to_browser, json.dumps(msg).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                if None in self._replies:
                    raise CdpError("the browser exited during " + method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError("no answer to " + method)
                self._lock.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise CdpError("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def call(self, method, timeout=30, **params):
        return self._send(method, None, params, timeout)

    def page_call(self, method, timeout=30, **params):
        return self._send(method, self.session, params, timeout)

    def close(self):
        with contextlib.suppress(Exception):
            self.call("Browser.close", timeout=5)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self._to_browser, self._from_browser):
            with contextlib.suppress(OSError):
                os.close(fd)
        shutil.rmtree(self.profile, ignore_errors=True)

    # ---- the page -----------------------------------------------------------
    def set_viewport(self, width, height, scale=1.0):
        self.page_call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                       deviceScaleFactor=scale, mobile=False)

    def js(self, expression, await_promise=False, timeout=30):
        result = self.page_call("Runtime.evaluate", timeout=timeout, expression=expression,
                                returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError("page script failed: %s\n%s" % (text, expression))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, what=None):
        deadline = time.monotonic() + timeout
        while True:
            value = self.js(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s\nconsole:\n%s"
                                     % (what or expression, "\n".join(self.console[-20:])))
            time.sleep(0.05)

    def open(self, url):
        """Loads the game's page and waits until the game has drawn a frame."""
        self.console.clear()
        self.console_entries.clear()
        self.page_call("Page.navigate", url=url)
        self.wait_for("typeof Module === 'object' && Module.lumettaFirstFrame !== undefined",
                      what="the game's first frame")
        self.wait_for("!Module.lumettaHeld", what="the loading screen's frames")

    def reload(self):
        self.console.clear()
        self.js("location.reload()")
        time.sleep(0.1)
        self.wait_for("typeof Module === 'object' && Module.lumettaFirstFrame !== undefined",
                      what="the game's first frame after the reload")
        self.wait_for("!Module.lumettaHeld", what="the loading screen's frames")

    # ---- the game's hooks (platform/web/main.cpp) -----------------------------
    def screen(self):
        return self.js("Module.ccall('lumetta_web_screen', 'string', [], [])")

    def step(self, seconds):
        """With clock=manual: plays `seconds` of game time at once."""
        return self.js("Module._lumetta_web_step(%d)" % round(seconds * 60))

    def game_time(self):
        return self.js("Module._lumetta_web_time()")

    def sprite(self, image):
        """(x, y, w, h) in design points of the first shown sprite with `image`, or None."""
        text = self.js("Module.ccall('lumetta_web_sprite', 'string', ['string'], [%s])" % json.dumps(image))
        return tuple(float(v) for v in text.split()) if text else None

    def canvas_rect(self):
        return self.js("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")

    def to_page(self, x, y):
        left, top, width, height = self.canvas_rect()
        return left + x / DESIGN_W * width, top + (1.0 - y / DESIGN_H) * height

    def at(self, image):
        """The page point of the middle of the sprite showing `image`."""
        box = self.sprite(image)
        if box is None:
            raise AssertionError("no %s on the screen (%s)" % (image, self.screen()))
        return self.to_page(box[0] + box[2] / 2, box[1] + box[3] / 2)

    def touch_state(self):
        """(touching, x, y): whether the game is touched and its last touch's design point."""
        touching, x, y = self.js("Module.ccall('lumetta_web_touch', 'string', [], [])").split()
        return touching == "1", float(x), float(y)

    def mouse(self, kind, x, y):
        self.page_call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                       buttons=1 if kind != "mouseReleased" else 0, clickCount=1)
        self.settle()  # moves reach the page with the next repaint

    def fingers(self, kind, points):
        """A touch event: `points` are (id, x, y) of every finger down after it
        (a finger left out is lifted; touchEnd lifts them all and takes none)."""
        self.page_call("Input.dispatchTouchEvent", type=kind,
                       touchPoints=[{"x": x, "y": y, "id": i} for i, x, y in points])
        self.settle()

    def tap(self, image, touch=False):
        """Taps the middle of the sprite showing `image` with the mouse or a finger."""
        x, y = self.at(image)
        if touch:
            point = [{"x": x, "y": y, "id": 1}]
            self.page_call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
            self.page_call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        else:
            # SDL takes a button's place from the mouse's last move.
            self.page_call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
            for kind in ("mousePressed", "mouseReleased"):
                self.page_call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
        self.settle()

    def click_element(self, element_id):
        x, y = self.js("(() => { const r = document.getElementById(%s).getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(element_id))
        for kind in ("mousePressed", "mouseReleased"):
            self.page_call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def key(self, name, code):
        for kind in ("keyDown", "keyUp"):
            self.page_call("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                           windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)
        self.settle()

    def settle(self):
        """Lets the page run two repaints, so that queued input reaches the game."""
        self.js("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))", await_promise=True)

    def wait_storage_written(self, writes_before, timeout=20):
        """Waits until the saved data has been written to IndexedDB after `writes_before` writes."""
        self.wait_for("(s => s && !s.busy && s.done + s.failed > %d)(Module.lumettaStorage)" % writes_before,
                      timeout=timeout, what="the saved data to reach IndexedDB")
        return self.storage()

    def storage(self):
        """What the page's storage says of itself: writes done and failed, whether one runs, ..."""
        return self.js("(s => s && {done: s.done, failed: s.failed, busy: s.busy, error: s.error,"
                       " available: s.available, blocked: s.blocked, state: s.state, read: s.read,"
                       " waiting: s.dirty.size})(Module.lumettaStorage)")

    def stored_file(self, name, folder="/data"):
        """The bytes IndexedDB holds for `name` in the game's data folder, or None."""
        script = """new Promise((resolve, reject) => {
          const open = indexedDB.open(%s);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
            const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(%s);
            get.onerror = () => reject(get.error);
            get.onsuccess = () => {
              db.close();
              const entry = get.result;
              if (!entry || !entry.contents) { resolve(null); return; }
              const bytes = new Uint8Array(entry.contents);
              let text = '';
              for (let i = 0; i < bytes.length; i += 0x8000)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
              resolve(btoa(text));
            };
          };
        })""" % (json.dumps(folder), json.dumps(folder + "/" + name))
        value = self.js(script, await_promise=True)
        return None if value is None else base64.b64decode(value)

    def screenshot(self):
        """The canvas as the page shows it: (width, height, RGBA rows)."""
        left, top, width, height = self.canvas_rect()
        shot = self.page_call("Page.captureScreenshot", format="png",
                              clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})
        return decode_png(base64.b64decode(shot["data"]))


# ---- PNG ------------------------------------------------------------------------

def decode_png(data):
    """(width, height, bytes of RGBA rows) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(data[pos + 4:pos + 8 + length]) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError("bad CRC in " + kind.decode("latin-1"))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError("unsupported PNG (depth %d, colour type %d)" % (depth, color))
    channels = 4 if color == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if channels == 3:
            rgba = bytearray(width * 4)
            rgba[0::4], rgba[1::4], rgba[2::4] = row[0::3], row[1::3], row[2::3]
            rgba[3::4] = b"\xff" * width
            out += rgba
        else:
            out += row
        prev = row
    return width, height, bytes(out)


def encode_png(width, height, rgba):
    """A plain RGBA PNG of the rows (for pictures left after a failed test)."""
    stride = width * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    # python3 tests/web/webtest.py --serve FOLDER [--port N]: the static host
    # the tests use, for playing by hand (scripts/web.sh --serve).
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("--serve", required=True)
    ap.add_argument("--port", type=int, default=8080)
    a = ap.parse_args()
    handler = functools.partial(_StaticHandler, directory=a.serve)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    httpd.requests, httpd.served, httpd.holds = [], [], {}
    print("serving http://127.0.0.1:%d/ (Ctrl-C stops)" % a.port, flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)
