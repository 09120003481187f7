#!/usr/bin/env python3
"""The web player against the desktop player: the demo packaged for the web,
served from 127.0.0.1 by a small server of this test, played in headless
Chromium (software WebGL) with the recorded walk of tools/demo, for the same
frames and seed as a desktop headless run. The two state dumps must be equal
but for timings, and the picture of one frame must match the desktop's
within the golden pictures' tolerance. Then saved games cross over: the
game saved at the crystal in the browser loads in the desktop player, and
the desktop's save loads in the browser, each giving the state the desktop
gets from its own save. A browser without WebGL gets the page's message.
Prints the figures of the run (package size
gzipped, page load to the first frame, time per frame).

Needs build/ (tools/setup), build-web/ (tools/web) and chromium.
Environment: RW3D_WEB_FRAMES, RW3D_WEB_SHOT (frame numbers) override the run.
"""
import gzip
import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build")
WEB = os.path.join(ROOT, "build-web")
FRAMES = int(os.environ.get("RW3D_WEB_FRAMES", "1520"))
SHOT = int(os.environ.get("RW3D_WEB_SHOT", "1125"))
SEED = 8
# the golden pictures' tolerance: a pixel is off when a channel is more than
# 3 steps away; one pixel in 1000 may be off
CHANNEL_STEPS = 3
PIXELS_PER_OUTLIER = 1000
# keys of the dump that measure time rather than state
TIMING_KEYS = {"timings", "time_ms", "frame_ms", "elapsed_ms"}


def read_png(data):
    """RGBA rows of an 8-bit, non-interlaced PNG (as stb_image_write writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, width = 8, b"", 0
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise ValueError("PNG of an unread kind")
            channels = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def pixels_off(png_a, png_b):
    wa, ha, ca, ra = read_png(png_a)
    wb, hb, cb, rb = read_png(png_b)
    if (wa, ha) != (wb, hb):
        raise AssertionError("pictures of different sizes: %dx%d and %dx%d" % (wa, ha, wb, hb))
    off = 0
    for y in range(ha):
        la, lb = ra[y], rb[y]
        for x in range(wa):
            pa, pb = x * ca, x * cb
            if (abs(la[pa] - lb[pb]) > CHANNEL_STEPS or abs(la[pa + 1] - lb[pb + 1]) > CHANNEL_STEPS
                    or abs(la[pa + 2] - lb[pb + 2]) > CHANNEL_STEPS):
                off += 1
    return off, wa * ha // PIXELS_PER_OUTLIER


def without_timings(v):
    if isinstance(v, dict):
        return {k: without_timings(x) for k, x in v.items() if k not in TIMING_KEYS}
    if isinstance(v, list):
        return [without_timings(x) for x in v]
    return v


def differences(a, b, path=""):
    if isinstance(a, dict) and isinstance(b, dict):
        out = []
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                out.append("%s/%s: only in the %s dump" % (path, k, "desktop" if k in a else "browser"))
            else:
                out += differences(a[k], b[k], path + "/" + k)
        return out
    if isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        out = []
        for i, (x, y) in enumerate(zip(a, b)):
            out += differences(x, y, "%s[%d]" % (path, i))
        return out
    return [] if a == b else ["%s: desktop %r, browser %r" % (path or "/", a, b)]


class Results:
    def __init__(self):
        self.got = []
        self.event = threading.Condition()

    def add(self, r):
        with self.event:
            self.got.append(r)
            self.event.notify_all()

    def wait(self, pred, timeout):
        end = time.time() + timeout
        with self.event:
            while True:
                for r in self.got:
                    if pred(r):
                        return r
                left = end - time.time()
                if left <= 0:
                    return None
                self.event.wait(left)


def serve(folder, results):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=folder, **k)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.send_response(204)
            self.end_headers()
            if self.path == "/report":
                results.add(json.loads(body))

        def log_message(self, *a):
            pass

    Handler.extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    Handler.extensions_map[".wasm"] = "application/wasm"
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)   # a free port
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# Software WebGL: ANGLE over Mesa's llvmpipe through EGL without a display,
# the rasteriser the desktop's headless pictures come from (SwiftShader,
# "--use-angle=swiftshader --enable-unsafe-swiftshader", picks other texels
# at exact texel edges: about 0.4% of the pixels of a frame).
GL_FLAGS = os.environ.get("RW3D_WEB_GL_FLAGS", "--use-angle=gl-egl").split()


def chromium(url, profile, flags=()):
    cmd = ["chromium", "--headless=new", "--no-sandbox", "--no-first-run", "--disable-extensions",
           "--ignore-gpu-blocklist"] + GL_FLAGS + list(flags) + [
           "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + profile, url]
    return subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def stop(proc):
    if proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def desktop_run(project, frames, walk, dump, shot=None):
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", os.path.join(BUILD, "realmwright3d"),
           "--project", project, "--headless", "--frames", str(frames), "--input", walk, "--seed", str(SEED),
           "--dump-state", dump]
    if shot:
        cmd += ["--screenshot", "%d:%s" % shot]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SDL_AUDIODRIVER="dummy"))


def browser_run(port, results, query, profile, timeout=900):
    results.got.clear()
    browser = chromium("http://127.0.0.1:%d/index.html?%s&report=/report" % (port, query), profile)
    try:
        return results.wait(lambda r: "status" in r, timeout)
    finally:
        stop(browser)


def save_round_trip(work, pkg, port, results):
    """Failures of the crossing of saved games (a list of texts)."""
    save_frames, load_frames = 1340, 520
    save_walk = os.path.join(ROOT, "tests", "web", "save-walk.txt")
    load_walk = os.path.join(ROOT, "tests", "web", "load-walk.txt")
    for w in (save_walk, load_walk):
        shutil.copy(w, pkg)
    demo = os.path.join(BUILD, "demo")

    def project_with(name, save):
        p = os.path.join(work, name)
        shutil.copytree(demo, p)
        os.makedirs(os.path.join(p, "save"), exist_ok=True)
        if save is not None:
            with open(os.path.join(p, "save", "save_1.save"), "wb") as f:
                f.write(save)
        return p

    failures = []
    r = browser_run(port, results, "frames=%d&input=save-walk.txt&seed=%d" % (save_frames, SEED),
                    os.path.join(work, "profile-save"))
    import base64
    web_save = base64.b64decode(r["saves"]["save_1.save"]) if r and "save_1.save" in r.get("saves", {}) else None
    if web_save is None:
        return ["the browser wrote no save_1.save at the crystal (%s)" % (r.get("stderr", "") if r else "no result")]
    desk_project = project_with("desktop-saves", None)
    desktop_run(desk_project, save_frames, save_walk, os.path.join(work, "desktop-save.json"))
    with open(os.path.join(desk_project, "save", "save_1.save"), "rb") as f:
        desk_save = f.read()
    if len(desk_save) != len(web_save):
        failures.append("the saves differ in size: desktop %d bytes, browser %d" % (len(desk_save), len(web_save)))

    def loaded_on_desktop(name, save):
        dump = os.path.join(work, name + ".json")
        desktop_run(project_with(name, save), load_frames, load_walk, dump)
        with open(dump) as f:
            return without_timings(json.load(f))

    want = loaded_on_desktop("desktop-loads-desktop", desk_save)
    if want["map"]["file"] != "haz.map":
        failures.append("the desktop's own save did not load: %r" % want["map"])
    for what, got in (("the desktop loading the browser's save", loaded_on_desktop("desktop-loads-web", web_save)),):
        diff = differences(want, got)
        if diff:
            failures.append(what + " differs:\n  " + "\n  ".join(diff[:20]))
    with open(os.path.join(pkg, "save_1.save"), "wb") as f:
        f.write(desk_save)
    r = browser_run(port, results, "frames=%d&input=load-walk.txt&seed=%d&dump=1&saves=save_1.save"
                    % (load_frames, SEED), os.path.join(work, "profile-load"))
    try:
        got = without_timings(json.loads(r["dump"])) if r else None
    except ValueError:
        got = None
    if got is None:
        failures.append("the browser loading the desktop's save gave no dump")
    else:
        diff = differences(want, got)
        if diff:
            failures.append("the browser loading the desktop's save differs:\n  " + "\n  ".join(diff[:20]))
    return failures


def main():
    for need in (os.path.join(BUILD, "realmwright3d"), os.path.join(BUILD, "rw3d_webpack"),
                 os.path.join(BUILD, "demo"), os.path.join(WEB, "rw3d.wasm")):
        if not os.path.exists(need):
            print("web test: %s is missing (tools/setup, tools/web)" % need)
            return 1
    work = tempfile.mkdtemp(prefix="rw3d-web-")
    try:
        return run(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(work):
    pkg = os.path.join(work, "package")
    subprocess.run([os.path.join(BUILD, "rw3d_webpack"), os.path.join(BUILD, "demo"), pkg, WEB], check=True,
                   stdout=subprocess.DEVNULL)
    shutil.copy(os.path.join(ROOT, "tools", "demo-walk.txt"), os.path.join(pkg, "walk.txt"))
    gz = 0
    for name in os.listdir(pkg):
        if name != "walk.txt":
            with open(os.path.join(pkg, name), "rb") as f:
                gz += len(gzip.compress(f.read(), 6))

    desk_dump, desk_shot = os.path.join(work, "desktop.json"), os.path.join(work, "desktop.png")
    t0 = time.time()
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", os.path.join(BUILD, "realmwright3d"),
                    "--project", os.path.join(BUILD, "demo"), "--headless", "--frames", str(FRAMES),
                    "--input", os.path.join(ROOT, "tools", "demo-walk.txt"), "--seed", str(SEED),
                    "--screenshot", "%d:%s" % (SHOT, desk_shot), "--dump-state", desk_dump],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    desk_ms = (time.time() - t0) * 1000

    results = Results()
    server = serve(pkg, results)
    port = server.server_address[1]
    failures = []
    try:
        url = ("http://127.0.0.1:%d/index.html?frames=%d&input=walk.txt&seed=%d&dump=1&shot=%d&report=/report"
               % (port, FRAMES, SEED, SHOT))
        browser = chromium(url, os.path.join(work, "profile"))
        try:
            r = results.wait(lambda r: "status" in r, 900)
        finally:
            stop(browser)
        if r is None:
            print("web test: FAILED: the page sent no result within 15 minutes")
            return 1
        if r.get("status") != 0:
            failures.append("the browser's run ended with %r: %s %s" % (r.get("status"), r.get("error", ""),
                                                                        r.get("stderr", "")))
        with open(desk_dump) as f:
            want = without_timings(json.load(f))
        try:
            got = without_timings(json.loads(r.get("dump") or "null"))
        except ValueError as e:
            got = None
            failures.append("the browser's dump is no JSON: %s" % e)
        if got is not None:
            diff = differences(want, got)
            if diff:
                failures.append("the state dumps differ:\n  " + "\n  ".join(diff[:40]))
        web_shot = os.path.join(work, "browser.png")
        if r.get("shot"):
            import base64
            with open(web_shot, "wb") as f:
                f.write(base64.b64decode(r["shot"]))
            with open(desk_shot, "rb") as f:
                a = f.read()
            with open(web_shot, "rb") as f:
                b = f.read()
            off, allowed = pixels_off(a, b)
            print("web test: frame %d: %d pixels differ from the desktop's (at most %d)" % (SHOT, off, allowed))
            if off > allowed:
                keep = os.path.join(BUILD, "web-actual-frame-%d.png" % SHOT)
                shutil.copy(web_shot, keep)
                shutil.copy(desk_shot, os.path.join(BUILD, "web-desktop-frame-%d.png" % SHOT))
                failures.append("frame %d: %d pixels differ (at most %d); the browser's picture is in %s"
                                % (SHOT, off, allowed, keep))
        else:
            failures.append("the browser wrote no picture of frame %d" % SHOT)

        failures += save_round_trip(work, pkg, port, results)

        # a browser without WebGL 2 gets the page's message, not a blank canvas
        results.got.clear()
        browser = chromium("http://127.0.0.1:%d/index.html?report=/report" % port, os.path.join(work, "profile3"),
                           ["--disable-3d-apis"])
        try:
            nogl = results.wait(lambda r: "status" in r, 120)
        finally:
            stop(browser)
        if not nogl or "WebGL 2" not in nogl.get("error", ""):
            failures.append("without WebGL the page said %r" % (nogl.get("error") if nogl else None))

        # the time from the page's load to the game's first frame (the title
        # screen, the intro skipped), as a player meets it
        results.got.clear()
        browser = chromium("http://127.0.0.1:%d/index.html?skip-intro=1&report=/report" % port,
                           os.path.join(work, "profile2"))
        try:
            first = results.wait(lambda r: "firstFrameMs" in r, 120)
        finally:
            stop(browser)
    finally:
        server.shutdown()
        server.server_close()

    print("web test: package %.1f MB gzipped; %d frames: desktop %.0f ms in all, browser %.0f ms (%.2f ms a frame)"
          % (gz / 1e6, FRAMES, desk_ms, r.get("runMs", 0), r.get("runMs", 0) / max(FRAMES, 1)))
    print("web test: page load to the title screen: %s ms (%s)" % (("%.0f" % first["firstFrameMs"]) if first else "?",
                                                                 first.get("marks") if first else ""))
    if first is None:
        failures.append("the playing page showed no frame within 2 minutes")
    if failures:
        print("web test: FAILED:\n" + "\n".join(failures))
        return 1
    print("web test: passed (state dumps equal, frame %d within the tolerance, saves cross both ways)" % SHOT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
