#!/usr/bin/env python3
"""Measures the web site in headless Chromium: the bytes a first visit downloads (as served
compressed with gzip), the time from navigation to the maker screen drawn (first visit, and a
second one answered by the service worker), the page's CPU over ten idle seconds at a prompt, the
time from a key to its echo on the screen, and the cricket songs' length in ticks and in time.
    python3 bench/measure_web.py [build-web/site]
Needs the built site (./dev web builds it), Chromium, chromedriver and Python's selenium."""
import gzip
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web", "tests"))
site_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(HERE, "..", "build-web", "site"))
os.environ["INSECTS_SITE"] = site_dir
sys.argv = sys.argv[:1]
import site_test  # noqa: E402  the tests' server, browser and page helpers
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
            if name == "LICENSE":
                continue  # beside the font, not downloaded by the page
            data = open(path, "rb").read()
            files.append((os.path.relpath(path, site_dir), len(data), len(gzip.compress(data, 9))))
    return sorted(files)


def main():
    files = site_bytes()
    print("site files (bytes, gzip -9 bytes):")
    for name, raw, packed in files:
        print(f"  {name:24} {raw:8} {packed:8}")
    print(f"  {'all':24} {sum(f[1] for f in files):8} {sum(f[2] for f in files):8}")

    site = site_test.Site()
    driver = site_test.start_browser(1024, 700)
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
        page = site_test.Page(driver)
        for visit in ("first visit", "second visit (service worker)"):
            driver.get(site.url)
            assert page.wait_for(lambda: driver.execute_script("return window.__marks.maker"))
            maker = driver.execute_script("return window.__marks.maker")
            print(f"{visit}: navigation to maker screen {maker:.0f} ms")
            page.wait_for(lambda: driver.execute_script(
                "return !!navigator.serviceWorker.controller"))

        page.to_main_menu(_Checks())
        time.sleep(1)
        driver.execute_cdp_cmd("Performance.enable", {})

        def task_seconds():
            metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
            return {m["name"]: m["value"] for m in metrics}["TaskDuration"]
        def idle(what):
            before, cpu_before, start = task_seconds(), browser_cpu(driver), time.monotonic()
            time.sleep(10)
            busy, elapsed = task_seconds() - before, time.monotonic() - start
            cpu = browser_cpu(driver) - cpu_before
            print(f"idle at the main menu's prompt, {what}: the page's main thread "
                  f"{busy * 1000:.1f} ms in {elapsed:.1f} s = {100 * busy / elapsed:.2f} % of a "
                  f"core; all of Chromium's processes {cpu * 1000:.0f} ms = "
                  f"{100 * cpu / elapsed:.2f} % of a core")
        idle("cursor blinking")
        # The same without the cursor, to tell the blink's share from the browser's own.
        driver.execute_script("Insects.terminal.setCursor(25, 27, 0);")
        idle("cursor hidden")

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
