#!/usr/bin/env python3
"""Measures the web site in headless Chromium: the bytes web/serve.py sends (the brotli copies, to
Chromium) up to the first screen and for a whole first visit (the texts and the service worker's
copy included), the time from navigation to the maker screen drawn (first visit, and a second one
answered by the service worker), the text's size in CSS px at five window sizes with and without
a phone's keyboard up, the view of a group's text page at each size (the grid or the reading
view, its text size and the columns shown), the page's CPU over 30 idle seconds at a prompt
(cursor blinking in the first 30 s after the page came and in the 30 s after those, still for
reduced motion, hidden) beside a static page of the same screen (without the cursor, and with it
blinking in its first 30 s and the next), the
time from a key to its echo on the screen, and the cricket songs' length in ticks and in time.
    python3 bench/measure_web.py [build-web/site]
Needs the built site (./dev web builds it), Chromium, chromedriver and Python's selenium."""
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web", "tests"))
site_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(HERE, "..", "build-web", "site"))
os.environ["INSECTS_SITE"] = site_dir
sys.argv = sys.argv[:1]
import site_test  # noqa: E402  the tests' server, browser and page helpers
# Chromium's profile, crash reports and sound server files in a scratch home, removed at the end.
site_test.make_scratch()
from selenium.webdriver.common.keys import Keys  # noqa: E402

TICKS_PER_SECOND = 1193180 / 2048

# Installed before the page's own scripts: notes when the maker screen is first drawn and when
# each key's echo reaches the screen.
WATCH = """
window.__marks = {};
window.__echoes = [];
document.addEventListener('keydown', () => { window.__keyAt = performance.now(); }, true);
document.addEventListener('DOMContentLoaded', () => {
  new MutationObserver(() => {
    const rows = document.querySelectorAll('#screen > *');
    if (!window.__marks.maker && rows[9] && rows[9].textContent.includes('Z U Z U D E D'))
      window.__marks.maker = performance.now();
    if (window.__keyAt !== undefined) {
      window.__echoes.push(performance.now() - window.__keyAt);
      window.__keyAt = undefined;
    }
  }).observe(document.getElementById('screen'), {subtree: true, childList: true,
                                                  characterData: true});
});
"""


def site_bytes():
    files = []
    for root, _, names in os.walk(site_dir):
        for name in names:
            path = os.path.join(root, name)
            if name == "LICENSE" or name.endswith(".gz"):
                continue  # beside the font, not downloaded by the page
            data = open(path, "rb").read()
            files.append((os.path.relpath(path, site_dir), len(data), len(gzip.compress(data, 9))))
    return sorted(files)


class CountingHandler(site_test.serve.SiteHandler):
    """The site's own handler, noting the bytes it sends for each request."""
    sent = []  # (path, bytes with headers)

    def setup(self):
        super().setup()
        inner = self.wfile
        handler = self

        class Counting:
            def write(self, data):
                handler.bytes_out += len(data)
                return inner.write(data)

            def __getattr__(self, name):
                return getattr(inner, name)
        self.bytes_out = 0
        self.wfile = Counting()

    def handle_one_request(self):
        self.bytes_out = 0
        super().handle_one_request()
        if getattr(self, "path", None) and self.bytes_out:
            CountingHandler.sent.append((self.path, self.bytes_out))


def served_site():
    site = site_test.Site()
    site.stop()
    import functools
    import http.server
    import threading
    handler = functools.partial(CountingHandler, directory=site_dir)
    site.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    site.url = f"http://127.0.0.1:{site.server.server_address[1]}/"
    threading.Thread(target=site.server.serve_forever, daemon=True).start()
    return site


def text_sizes(driver, page):
    print("text size (CSS px), as it is / with a phone's keyboard up (40 % less height):")
    for width, height, mobile in site_test.SIZES:
        sizes = []
        for h in (height, int(height * 0.6)):
            site_test.set_viewport(driver, width, h, mobile)
            time.sleep(0.3)
            sizes.append(driver.execute_script(
                "return parseFloat(getComputedStyle(document.getElementById('frame')).fontSize)"))
        print(f"  {width} x {height}: {sizes[0]:.1f} / {sizes[1]:.1f}")
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def text_page_views(url):
    """The view of a group's text page at each size, in a fresh browser (a phone's where the size
    is one): the grid or the reading view, its text size and how many of the 80 columns a line
    shows (in the reading view, of its reflowed text)."""
    print("a group's text page (its words reflowed in the reading view):")
    for width, height, mobile in site_test.SIZES:
        driver = site_test.start_browser(width, height, phone=mobile)
        try:
            driver.get(url)
            page = site_test.Page(driver)
            page.to_main_menu(_Checks())
            page.line("1")
            page.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC.")
            page.line("5")
            page.wait_for_row(25, "Press ENTER to continue:")
            time.sleep(1)
            view = driver.execute_script("""
                const reading = document.getElementById('reading');
                const probe = document.createElement('span');
                probe.textContent = '0'.repeat(80);
                if (reading && !reading.hidden) {
                  const body = document.getElementById('reading-body');
                  body.appendChild(probe);
                  const column = probe.getBoundingClientRect().width / 80;
                  probe.remove();
                  const style = getComputedStyle(body);
                  const room = body.clientWidth - parseFloat(style.paddingLeft) -
                    parseFloat(style.paddingRight);
                  return ['reading view', parseFloat(style.fontSize), Math.floor(room / column)];
                }
                const holder = document.getElementById('holder');
                const frame = document.getElementById('frame');
                const column = document.getElementById('screen').getBoundingClientRect().width / 80;
                return ['grid', parseFloat(getComputedStyle(frame).fontSize),
                        Math.min(80, Math.floor(holder.clientWidth / column + 0.01))];""")
            print(f"  {width} x {height}: {view[0]}, {view[1]:.1f} px, {view[2]} columns")
        finally:
            driver.quit()
            shutil.rmtree(driver.profile, True)


def static_copy(driver):
    """A folder holding the page's screen as it stands, with its style and font and no program:
    the same text at rest, to measure the idle page beside; as cursor.html with the page's cursor
    blinking by the page's means (its class changed every 530 ms)."""
    folder = tempfile.mkdtemp(prefix="insects-static-")
    shutil.copy(os.path.join(site_dir, "style.css"), folder)
    shutil.copytree(os.path.join(site_dir, "font"), os.path.join(folder, "font"))
    screen, cursor, frame = driver.execute_script(
        "return ['screen', 'cursor', 'frame'].map((id) => document.getElementById(id))"
        ".map((e, i) => i < 2 ? e.outerHTML : e.getAttribute('style'));")
    blink = ("<script>setInterval(() => document.getElementById('cursor').classList"
             ".toggle('off'), 530);</script>")
    for name, extra in (("index.html", ""), ("cursor.html", cursor + blink)):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write('<!doctype html><html lang="en"><head><meta charset="utf-8">'
                    '<link rel="stylesheet" href="style.css"></head><body><main id="display">'
                    f'<div id="holder"><div id="frame" style="{frame}">{screen}{extra}</div>'
                    '</div></main></body></html>')
    return folder


def main():
    files = site_bytes()
    print("site files (bytes, gzip -9 bytes):")
    for name, raw, packed in files:
        print(f"  {name:24} {raw:8} {packed:8}")

    site = served_site()
    driver = site_test.start_browser(1024, 700)
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
        page = site_test.Page(driver)
        for visit in ("first visit", "second visit (service worker)"):
            driver.get(site.url)
            assert page.wait_for(lambda: driver.execute_script("return window.__marks.maker"))
            maker = driver.execute_script("return window.__marks.maker")
            print(f"{visit}: navigation to maker screen {maker:.0f} ms")
            if visit == "first visit":
                before = set(driver.execute_script(
                    "return performance.getEntriesByType('resource').filter((e) => "
                    "e.startTime < window.__marks.maker).map((e) => new URL(e.name).pathname)"
                    ".concat(['/'])"))
                # Each file's first answer: the service worker, started once the screen is
                # drawn, asks for them again (and is answered 304) while this is read.
                answered = {}
                for path, n in CountingHandler.sent:
                    answered.setdefault(path, n)
                first = sum(n for path, n in answered.items() if path in before)
                page.wait_for(lambda: driver.execute_script(
                    "return !!navigator.serviceWorker.controller"))
                page.to_main_menu(_Checks())
                page.line("2")  # a text: the pack comes
                page.wait_for_row(1, "FIRST AID")
                time.sleep(1)
                whole = sum(n for _, n in CountingHandler.sent)
                texts = next(n for path, n in CountingHandler.sent if path == "/texts.pack")
                print(f"bytes served (compressed, with headers): to the first screen {first} "
                      f"({len(before)} requests: {', '.join(sorted(before))}); the texts "
                      f"{texts}; whole first visit {whole} ({len(CountingHandler.sent)} requests, "
                      "the service worker's copy of the site included)")

        page.to_main_menu(_Checks())
        time.sleep(1)
        driver.execute_cdp_cmd("Performance.enable", {})

        def task_seconds():
            metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
            return {m["name"]: m["value"] for m in metrics}["TaskDuration"]
        def idle(what):
            before, cpu_before, start = task_seconds(), browser_cpu(driver), time.monotonic()
            time.sleep(30)
            busy, elapsed = task_seconds() - before, time.monotonic() - start
            cpu = browser_cpu(driver) - cpu_before
            print(f"idle at the main menu's prompt, {what}: the page's main thread "
                  f"{busy * 1000:.1f} ms in {elapsed:.1f} s = {100 * busy / elapsed:.2f} % of a "
                  f"core; all of Chromium's processes {cpu * 1000:.0f} ms = "
                  f"{100 * cpu / elapsed:.2f} % of a core")
        # The first seconds after a page comes hold the browser's own work on what it loaded
        # (the script engine's collection of what loading left, the service worker's check): the
        # blink's share shows in the 30 s after those, at rest.
        idle("cursor blinking, the first 30 s")
        idle("cursor blinking, at rest (the next 30 s)")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        idle("cursor still (reduced motion)")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        # The same without the cursor, to tell the blink's share from the browser's own.
        driver.execute_script("Insects.terminal.setCursor(25, 27, 0);")
        idle("cursor hidden")
        driver.execute_script("Insects.terminal.setCursor(25, 27, 1);")
        static = static_copy(driver)
        still_site = site_test.Site(static)
        try:
            driver.get(still_site.url)
            time.sleep(2)
            idle("(a static page of the same screen, no cursor)")
            driver.get(still_site.url + "cursor.html")
            time.sleep(2)
            idle("(the static page with the same cursor blinking), the first 30 s")
            idle("(the static page with the same cursor blinking), at rest (the next 30 s)")
        finally:
            still_site.stop()
            shutil.rmtree(static, True)
        driver.get(site.url)
        page.to_main_menu(_Checks())
        text_sizes(driver, page)
        text_page_views(site.url)

        driver.execute_script("window.__echoes = [];")
        for digit in "1234567890" * 2:
            page.keys(digit)
            time.sleep(0.1)
            page.keys(Keys.BACKSPACE)
            time.sleep(0.1)
        echoes = driver.execute_script("return window.__echoes;")
        print(f"key to echo on screen: median {statistics.median(echoes):.2f} ms, "
              f"max {max(echoes):.2f} ms over {len(echoes)} keys")

        driver.execute_script("""
            window.__soundWall = [];
            for (const name of ['entry', 'end']) {
              const f = Insects.sound[name].bind(Insects.sound);
              Insects.sound[name] = (...args) => {
                window.__soundWall.push(performance.now());
                return f(...args);
              };
            }""")
        page.line("1")
        page.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC.")
        page.line("12")
        page.wait_for(lambda: driver.execute_script(
            "const l = Insects.sound.log; return l.length > 0 && l[l.length - 1].end && "
            "document.querySelector('#screen').textContent.includes('ORTHOPTERA');"), 60)
        log = driver.execute_script("return Insects.sound.log;")
        wall = driver.execute_script("return window.__soundWall;")
        audible = driver.execute_script("return Insects.sound.audible();")
        # From the tick the first entry starts on to the tick the clock stops, run by run.
        ticks, run_start = 0, None
        for entry in log:
            if run_start is None:
                run_start = entry["tick"]
            if entry.get("end"):
                ticks += entry["tick"] - run_start
                run_start = None
        runs = len([e for e in log if e.get("end")])
        seconds = (wall[-1] - wall[0]) / 1000
        print(f"cricket songs: {ticks} ticks in {runs} run(s) (the table: 11847), "
              f"{seconds:.2f} s on the page's clock against {11847 / TICKS_PER_SECOND:.2f} s; "
              f"{'with' if audible else 'without'} Web Audio")
    finally:
        driver.quit()
        shutil.rmtree(driver.profile, True)
        site.stop()


def browser_cpu(driver):
    """User and system CPU seconds of every process of this browser (those with its profile)."""
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = open(f"/proc/{pid}/cmdline", "rb").read()
            if driver.profile.encode() not in cmdline:
                continue
            fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / ticks
        except OSError:
            continue
    return total


class _Checks:
    """What Page.to_main_menu asks of a test case, for a script."""

    def assertTrue(self, condition, message=None):
        if not condition:
            raise SystemExit(f"the page did not reach the main menu: {message}")


if __name__ == "__main__":
    main()
