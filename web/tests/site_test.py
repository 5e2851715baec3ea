#!/usr/bin/env python3
"""The web site in headless Chromium, used as a person uses it: the page is served from the built
site, keys are typed through the browser and the screen is read from the page's 25 rows. One test
runs the terminal program in tmux beside it and compares the two hosts' screens.

Environment: INSECTS_SITE (the built site), INSECTS_BINARY and INSECTS_DATA (the terminal program
and its texts, for the comparison), INSECTS_TIME_LIMIT (seconds; past it the run cleans up and
fails, before the test runner would kill it and leave its browsers' files). Exits with 77, which
CTest reports as skipped, when the site has not been built or the browser or its driver is
missing."""
import atexit
import functools
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.environ.get("INSECTS_SITE", os.path.join(HERE, "..", "..", "build-web", "site"))
BINARY = os.environ.get("INSECTS_BINARY", "")
DATA = os.environ.get("INSECTS_DATA", os.path.join(HERE, "..", "..", "data"))
DOUBLE_RULE = "═" * 80


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIPPED)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
except ImportError:
    # Debian's selenium belongs to Debian's Python, which may not be the first python3 on PATH.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath(
            "/usr/bin/python3") and not os.environ.get("INSECTS_REEXEC"):
        os.environ["INSECTS_REEXEC"] = "1"
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    skip("Python's selenium is not installed (Debian: python3-selenium)")

sys.path.insert(0, os.path.join(HERE, ".."))
import serve  # noqa: E402  the site's own server

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser") or shutil.which(
    "google-chrome")
DRIVER = shutil.which("chromedriver")


class Site:
    """The site served on a free loopback port until stop()."""

    def __init__(self, directory=SITE):
        handler = functools.partial(serve.SiteHandler, directory=directory)
        self.server = serve.Server(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


# Installed before the page's own scripts: the page's uncaught errors, which fail a test at once
# (a blank page would otherwise only show as a wait that times out).
ERRORS_WATCH = """
window.__pageErrors = [];
addEventListener('error', (e) => window.__pageErrors.push(
  `${e.message} (${e.filename}:${e.lineno}:${e.colno})`));
addEventListener('unhandledrejection', (e) => window.__pageErrors.push(
  `unhandled rejection: ${e.reason && e.reason.stack || e.reason}`));
"""


class PageError(AssertionError):
    """The page logged an uncaught error."""


# What the run's browsers and panes keep (profiles, Chromium's crash reports and temporary folders,
# tmux sockets, copies of the site) goes into one folder of the run's own, the browsers' home and
# temporary folder: removed at the end, with the browsers and panes still open, however it ends.
SCRATCH = None
BROWSERS = []
PANES = []


def make_scratch():
    global SCRATCH
    SCRATCH = tempfile.mkdtemp(prefix="insects-web-test-")
    home = os.path.join(SCRATCH, "home")
    os.mkdir(home)
    for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                 "CHROME_CONFIG_HOME"):
        os.environ.pop(name, None)
    os.environ.update(HOME=home, TMPDIR=SCRATCH)
    tempfile.tempdir = SCRATCH
    atexit.register(clean_up)


def clean_up():
    for driver in BROWSERS:
        if driver.service.process is None or driver.service.process.poll() is not None:
            continue  # quit already
        try:
            driver.quit()
        except Exception:  # noqa: BLE001  a browser that does not answer is stopped below
            pass
        if driver.service.process and driver.service.process.poll() is None:
            driver.service.process.kill()
    BROWSERS.clear()
    for pane in PANES:
        pane.stop()
    if SCRATCH:
        shutil.rmtree(SCRATCH, True)


def time_limit(signum, frame):
    print(f"FAILED: not done within INSECTS_TIME_LIMIT ({os.environ['INSECTS_TIME_LIMIT']} s)",
          flush=True)
    clean_up()
    os._exit(1)


# Chromium refuses its sandbox as root, and it cannot build one where user namespaces are
# unavailable (chroots, some containers): there it runs without, found by a first start.
NO_SANDBOX = hasattr(os, "geteuid") and os.geteuid() == 0


def start_browser(width=1024, height=700, phone=False):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="insects-chromium-")
    for arg in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", f"--user-data-dir={profile}",
                f"--window-size={width},{height}"):
        options.add_argument(arg)
    if NO_SANDBOX:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    if phone:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": width, "height": height, "pixelRatio": 3, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 13) Mobile",
        })
    try:
        driver = webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)
    except Exception:
        shutil.rmtree(profile, True)
        raise
    driver.profile = profile
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": ERRORS_WATCH})
    BROWSERS.append(driver)
    return driver


class Page:
    """The program's page in a browser."""

    def __init__(self, driver):
        self.driver = driver

    def rows(self):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#screen > *'), r => r.textContent);")

    def row(self, r):
        return self.rows()[r - 1].rstrip()

    def wait_for(self, condition, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.check_errors()
            if condition():
                return True
            time.sleep(0.05)
        self.check_errors()
        return condition()

    def check_errors(self):
        """Raises PageError, with the page's console, once the page has an uncaught error."""
        errors = self.driver.execute_script("return window.__pageErrors || [];")
        if errors:
            console = [f"{e['level']}: {e['message']}" for e in self.driver.get_log("browser")]
            raise PageError("the page has an uncaught error:\n  " + "\n  ".join(errors) +
                            "\nits console:\n  " + "\n  ".join(console))

    def wait_for_row(self, r, text, timeout=20):
        return self.wait_for(lambda: text in self.row(r), timeout)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def line(self, text):
        self.keys(text + Keys.ENTER) if text else self.keys(Keys.ENTER)

    def ctrl(self, letter):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(letter).key_up(
            Keys.CONTROL).perform()

    def cursor(self):
        return self.driver.execute_script("""
            const c = document.getElementById('cursor');
            return [c.hidden ? 0 : +c.style.getPropertyValue('--row') + 1,
                    +c.style.getPropertyValue('--column') + 1, c.className];""")

    def to_main_menu(self, test):
        test.assertTrue(self.wait_for_row(10, "Z U Z U D E D"), self.rows())
        test.assertTrue(self.wait_for_row(6, "M O R V A N T E L I C"), self.rows())
        self.line("")
        test.assertTrue(self.wait_for_row(1, "MORVANTELIC INSECTS"), self.rows())
        test.assertTrue(self.wait_for_row(25, "☻ ENTER choice (number):"), self.rows())


class Tmux:
    """The terminal program in an 80 x 25 tmux pane."""

    def __init__(self):
        # The server's socket in a folder of this pane's own, removed with it: tmux's kill-server
        # leaves its socket file behind.
        self.folder = tempfile.mkdtemp(prefix="insects-web-tmux-")
        PANES.append(self)
        self.socket = os.path.join(self.folder, "socket")
        # The pane stays while this test lives, and goes with its server if the test is killed.
        script = f"cd '{DATA}' && LC_ALL=C.UTF-8 '{BINARY}'; exec tail --pid={os.getpid()} -f /dev/null"
        self.run("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "main",
                 script)

    def run(self, *args):
        # The pane's command is sh's whatever the user's login shell.
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True,
                              capture_output=True, text=True,
                              env={**os.environ, "SHELL": "/bin/sh"}).stdout

    def rows(self):
        rows = self.run("capture-pane", "-p", "-t", "main").split("\n")[:25]
        return [r.rstrip() for r in rows + [""] * (25 - len(rows))]

    def keys(self, *names):
        self.run("send-keys", "-t", "main", *names)

    def stop(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)


def open_page(test, site, width=1024, height=700, phone=False):
    """A browser of its own on the site's page, closed and its profile removed at the test's end."""
    driver = start_browser(width, height, phone=phone)
    test.addCleanup(shutil.rmtree, driver.profile, True)
    test.addCleanup(driver.quit)
    driver.get(site.url)
    return driver, Page(driver)


class BrowserTest(unittest.TestCase):
    size = (1024, 700)
    phone = False

    def setUp(self):
        self.site = Site()
        self.addCleanup(self.site.stop)
        self.driver, self.page = open_page(self, self.site, *self.size, phone=self.phone)


class DesktopTest(BrowserTest):
    def test_start_up_title_and_main_menu(self):
        p = self.page
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"), p.rows())
        rows = p.rows()
        self.assertEqual(len(rows), 25)
        self.assertTrue(all(len(r) == 80 for r in rows), [len(r) for r in rows])
        self.assertEqual(rows[0], "▒" * 80)
        self.assertTrue(p.wait_for_row(6, "M O R V A N T E L I C"))
        self.assertEqual(p.row(23), " " * 25 + "☻ Press ENTER to continue:")
        self.assertEqual(p.cursor(), [23, 54, "underline"])
        p.line("")
        self.assertTrue(p.wait_for_row(1, "MORVANTELIC INSECTS"))
        self.assertEqual(p.row(2), DOUBLE_RULE)
        self.assertEqual(p.row(4), "1) The Major Groups of Insects etc.")
        self.assertEqual(p.row(12), "5) Return to DOS.")
        self.assertTrue(p.wait_for(lambda: p.cursor() == [25, 27, "underline"]), p.cursor())
        p.keys(Keys.INSERT)  # insert mode: the block cursor
        self.assertTrue(p.wait_for(lambda: p.cursor() == [25, 27, "block"]), p.cursor())

    def test_a_groups_text_and_its_pages(self):
        p = self.page
        p.to_main_menu(self)
        p.line("1")
        self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
        p.line("")
        self.assertTrue(p.wait_for_row(4, "13) Order Dermaptera:  Earwigs"))
        p.line("5")
        self.assertTrue(p.wait_for_row(1, "DIPLOPODA"))
        self.assertTrue(p.wait_for_row(25, "Press ENTER to continue:"))
        self.assertEqual(p.row(24), DOUBLE_RULE)
        first_page = p.row(4)
        p.line("")
        self.assertTrue(p.wait_for(lambda: p.row(4) != first_page))
        p.line("0")
        self.assertTrue(p.wait_for_row(1, "MORVANTELIC INSECTS"))

    def test_the_key_to_an_outcome_and_on_to_the_groups_text(self):
        p = self.page
        p.to_main_menu(self)
        p.line("3")
        self.assertTrue(p.wait_for_row(1, "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)"))
        p.line("1")
        self.assertTrue(p.wait_for_row(7, "   INSECTS (Continue with key for further ID.)"))
        p.line("2")
        self.assertTrue(p.wait_for_row(
            4, "ID COMPLETE:   ARACHNIDS [SCORPIONS, SPIDERS, MITES, TICKS, ETC.] (2)"))
        p.line("26")
        self.assertTrue(p.wait_for_row(1, "DIPTERA"))

    def test_line_editing_keys_at_a_prompt(self):
        p = self.page
        p.to_main_menu(self)
        # Type 1 3, go left over the 3, insert a 2: "123"; Home, Del: "23"; End, Backspace: "2".
        p.keys("13", Keys.LEFT, Keys.INSERT, "2")
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  123"), p.row(25))
        p.keys(Keys.HOME, Keys.DELETE)
        self.assertTrue(p.wait_for(lambda: p.row(25).endswith(":  23")), p.row(25))
        p.keys(Keys.END, Keys.BACKSPACE)
        self.assertTrue(p.wait_for(lambda: p.row(25).endswith(":  2")), p.row(25))
        p.keys(Keys.ESCAPE)  # erases the line
        self.assertTrue(p.wait_for(lambda: p.row(25) == "☻ ENTER choice (number):"), p.row(25))
        # The browser's own meaning of the keys is kept from it: F5 does not reload the page, Tab
        # does not move the focus but types blanks up to the line's next multiple of eight, and
        # Ctrl-R switches the insert mode instead of reloading.
        focused = self.driver.execute_script("return document.activeElement;")
        p.keys("1", Keys.F5, Keys.TAB, "2")
        self.assertTrue(p.wait_for(lambda: p.row(25).endswith(":  1" + " " * 7 + "2")), p.row(25))
        p.ctrl("r")  # back to overwrite, from the insert mode above
        p.keys(Keys.HOME, "3")
        self.assertTrue(p.wait_for(lambda: p.row(25).endswith(":  3" + " " * 7 + "2")),
                        p.row(25))
        self.assertEqual(p.cursor()[2], "underline")
        self.assertEqual(self.driver.execute_script("return document.activeElement;"), focused)

    def test_ctrl_c_breaks_after_the_typed_text_and_the_program_can_start_again(self):
        p = self.page
        p.to_main_menu(self)
        p.keys("12")
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  12"))
        p.ctrl("c")
        self.assertTrue(p.wait_for_row(25, "☻ ENTER choice (number):  12*Break*"), p.row(25))
        offer = self.driver.find_element("id", "restart")
        self.assertTrue(p.wait_for(offer.is_displayed))
        self.assertIn("start it again", offer.text)
        p.line("")
        self.assertTrue(p.wait_for(lambda: not offer.is_displayed()))
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"), p.rows())

    def test_an_uncaught_page_error_fails_the_test_at_once_with_the_console(self):
        p = self.page
        p.to_main_menu(self)
        # As when the program's JavaScript calls a runtime function that the build left out.
        self.driver.execute_script(
            "Insects.terminal.setRow = () => { console.error('drawing'); leftOutFunction(); };")
        p.line("1")
        start = time.monotonic()
        with self.assertRaises(PageError) as raised:
            p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC.", timeout=120)
        self.assertLess(time.monotonic() - start, 60)
        self.assertIn("leftOutFunction is not defined", str(raised.exception))
        self.assertIn("drawing", str(raised.exception).split("its console:")[1])

    def test_answer_five_ends_and_pasted_text_types(self):
        p = self.page
        p.to_main_menu(self)
        # A paste types its text, its line end as ENTER.
        self.driver.execute_script("""
            const data = new DataTransfer();
            data.setData('text/plain', '5\\r\\n');
            document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));""")
        offer = self.driver.find_element("id", "restart")
        self.assertTrue(p.wait_for(offer.is_displayed), p.rows())

    def test_the_break_stand_in_ends_a_prompt_and_the_printer_key_collects_the_echo(self):
        p = self.page
        p.to_main_menu(self)
        p.ctrl("t")  # the printer echo on
        p.line("9")  # refused: asked again, and the echo has it on paper
        paper = lambda: self.driver.execute_script("return Insects.printer.text;")
        # The typed answer, its line end as one new line, and the prompt asked again.
        expected = "9\n\u263b ENTER choice (number):  "
        self.assertTrue(p.wait_for(lambda: paper().endswith("(number):  ")), repr(paper()))
        self.assertEqual(paper(), expected)
        self.assertTrue(self.driver.find_element("id", "printer-button").is_displayed())
        p.ctrl("\\")
        self.assertTrue(p.wait_for(self.driver.find_element("id", "restart").is_displayed))

    def test_a_text_missing_from_the_site_brings_the_error_traps_prompt(self):
        p = self.page
        p.to_main_menu(self)
        # The texts come with the first one opened; then one of them goes missing from the page.
        p.line("1")
        self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
        p.line("5")
        self.assertTrue(p.wait_for_row(1, "DIPLOPODA"), p.rows())
        p.line("0")
        self.assertTrue(p.wait_for_row(1, "MORVANTELIC INSECTS"))
        self.driver.execute_script("""
            window.away = Insects.texts.files.get('orders/o5');
            Insects.texts.files.delete('orders/o5');""")
        p.line("1")
        self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
        p.line("5")
        self.assertTrue(p.wait_for(lambda: any(
            "INSERT proper disk, and then Press ENTER to resume:" in r for r in p.rows())),
            p.rows())
        # With the text back, ENTER tries again and the text shows.
        self.driver.execute_script("Insects.texts.files.set('orders/o5', window.away);")
        p.line("")
        self.assertTrue(p.wait_for_row(1, "DIPLOPODA"), p.rows())

    def test_the_cricket_songs_are_scheduled_tick_by_tick(self):
        self.check_the_songs_schedule(audible=True)

    def test_without_web_audio_the_songs_keep_the_same_ticks_in_silence(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "delete window.AudioContext; delete window.webkitAudioContext;"})
        self.driver.refresh()
        self.check_the_songs_schedule(audible=False)

    def check_the_songs_schedule(self, audible):
        p = self.page
        p.to_main_menu(self)
        p.line("1")
        self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
        p.line("12")
        self.assertTrue(p.wait_for_row(1, "FIGHTING SONG OF A MALE FIELD CRICKET"))
        self.assertEqual(self.driver.execute_script("return Insects.sound.audible();"), audible)
        self.assertTrue(p.wait_for_row(1, "ORTHOPTERA", timeout=60), p.rows())
        # The text shows while the last pause still sounds: the run ends after it.
        log_script = "return Insects.sound.log;"
        self.assertTrue(p.wait_for(
            lambda: self.driver.execute_script(log_script)[-1].get("end"), timeout=5))
        log = self.driver.execute_script(log_script)
        self.assertEqual(scheduled_entries(log), songs_table())


def scheduled_entries(log):
    """(frequency, ticks) of every entry the page scheduled: an entry lasts until the next one of
    its run starts, or until the run ends."""
    entries = []
    for this, after in zip(log, log[1:]):
        if this.get("end"):
            continue
        if after["run"] != this["run"]:
            raise AssertionError(f"run {this['run']} has no end: {this}")
        entries.append((this["frequency"], after["tick"] - this["tick"]))
    return entries


def songs_table():
    """The songs' entries as the terminal program's music player hands them over, one
    "frequency ticks" a line from the tool built beside the tests."""
    output = subprocess.run([os.environ["INSECTS_SONG_SCHEDULE"]], check=True,
                            capture_output=True, text=True).stdout
    return [tuple(int(n) for n in line.split()) for line in output.splitlines()]


class PhoneTest(BrowserTest):
    size = (390, 844)
    phone = True

    def test_a_first_visit_on_a_phone_types_through_the_phone_keyboard_and_the_buttons(self):
        p = self.page
        self.assertTrue(p.wait_for_row(6, "M O R V A N T E L I C"))
        hint = self.driver.find_element("id", "hint")
        self.assertTrue(hint.is_displayed())
        self.assertIn("Tap the screen to type", hint.text)
        # Every control is at least 44 x 44 CSS px for a finger.
        small = self.driver.execute_script("""
            return [...document.querySelectorAll('button')].filter((b) => b.offsetParent)
              .map((b) => [b.textContent, b.getBoundingClientRect()])
              .filter(([, r]) => r.width < 44 || r.height < 44).map(([t]) => t);""")
        self.assertEqual(small, [])
        # A tap on the screen focuses the field that brings up the phone's keyboard.
        self.driver.find_element("id", "screen").click()
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"),
                         "keyboard")
        # The phone's keyboard sends text, not keys; the hint goes with the first.
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "\n"})
        self.assertTrue(p.wait_for_row(1, "MORVANTELIC INSECTS"), p.rows())
        self.assertFalse(hint.is_displayed())
        # A number is asked for: the digits' keyboard.
        self.assertTrue(p.wait_for(lambda: self.driver.execute_script(
            "return document.getElementById('keyboard').inputMode") == "numeric"))
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "47"})
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  47"), p.row(25))
        # The buttons for the keys a phone keyboard lacks.
        self.driver.find_element("css selector", "#keys [data-key=ArrowLeft]").click()
        self.driver.find_element("css selector", "#keys [data-key=Escape]").click()
        self.assertTrue(p.wait_for(lambda: p.row(25) == "☻ ENTER choice (number):"), p.row(25))
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "3"})
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  3"), p.row(25))
        self.driver.find_element("css selector", "#keys [data-key=Break]").click()
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  3*Break*"), p.row(25))
        # A tap on the ended program's screen starts it again; the hint stays away.
        offer = self.driver.find_element("id", "restart")
        self.assertTrue(p.wait_for(offer.is_displayed))
        self.driver.find_element("id", "screen").click()
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"), p.rows())
        self.assertFalse(offer.is_displayed())
        self.driver.refresh()
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"), p.rows())
        self.assertFalse(self.driver.find_element("id", "hint").is_displayed())

    def test_copy_takes_the_screen_as_text(self):
        p = self.page
        p.to_main_menu(self)
        # The page's clipboard, to read what the Copy button wrote.
        self.driver.execute_script("""
            window.copied = null;
            navigator.clipboard.writeText = (t) => { window.copied = t; return Promise.resolve(); };
            document.execCommand = (c) => { window.copied = document.activeElement.value; return true; };""")
        self.driver.find_element("id", "copy-button").click()
        self.assertTrue(p.wait_for(lambda: self.driver.execute_script("return window.copied")))
        copied = self.driver.execute_script("return window.copied").split("\n")
        self.assertEqual(copied[0], "MORVANTELIC INSECTS")
        self.assertEqual(copied[3], "1) The Major Groups of Insects etc.")
        self.assertEqual(copied[24], "☻ ENTER choice (number):")


class ReadingViewTest(unittest.TestCase):
    """An upright phone: text pages and index lists as lines that fit the width."""

    def reading(self, driver):
        """The reading view's lines: whether each lies whole within the viewport's width, their
        font size, and their words beside those of the grid's text window."""
        return driver.execute_script("""
            const view = document.getElementById('reading');
            if (view.hidden) return null;
            const inside = (e) => {
              const r = e.getBoundingClientRect();
              return r.left >= -0.5 && r.right <= innerWidth + 0.5 && e.scrollWidth <= e.clientWidth + 1;
            };
            const lines = [...view.querySelectorAll('#reading-title, #reading-body > p, ' +
                                                    '#reading-body .name, #reading-prompt')];
            const words = (t) => t.replace(/\\.{3,}/g, ' ').replace(/\\s+/g, ' ').trim();
            const body = [...document.querySelectorAll('#reading-body > p')].map((p) =>
              p.classList.contains('entry') ? p.querySelector('.name').textContent + ' ' +
                p.querySelector('.refs').textContent : p.textContent);
            const rows = [...document.querySelectorAll('#screen > .row')].map((r) => r.textContent);
            return {outside: lines.filter((e) => !inside(e)).map((e) => e.textContent),
                    font: Math.min(...lines.map((e) => parseFloat(getComputedStyle(e).fontSize))),
                    lines: lines.length,
                    words: words(body.join(' ')), cells: words(rows.slice(3, 23).join(' ')),
                    title: document.getElementById('reading-title').textContent,
                    grid: !document.getElementById('holder').hidden};""")

    def check_reading(self, driver, case):
        seen = self.reading(driver)
        self.assertIsNotNone(seen, case)
        self.assertFalse(seen["grid"], case)
        self.assertEqual(seen["outside"], [], case)
        self.assertGreaterEqual(seen["font"], 16, case)
        self.assertGreater(seen["lines"], 10, case)
        self.assertEqual(seen["words"], seen["cells"], case)

    def test_text_pages_and_index_lists_read_whole_on_an_upright_phone(self):
        site = Site()
        self.addCleanup(site.stop)
        for width, height in [(390, 844), (320, 568)]:
            with self.subTest(size=(width, height)):
                driver, p = open_page(self, site, width, height, phone=True)
                p.to_main_menu(self)
                driver.find_element("id", "screen").click()
                typed = lambda text: driver.execute_cdp_cmd("Input.insertText", {"text": text})
                typed("1\n")
                self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
                self.assertIsNone(self.reading(driver))  # a menu: the grid
                typed("5\n")
                self.assertTrue(p.wait_for_row(25, "Press ENTER to continue:"))
                self.assertTrue(p.wait_for(lambda: self.reading(driver) is not None))
                self.check_reading(driver, "a group's first page")
                self.assertIn("DIPLOPODA", self.reading(driver)["title"])
                # Once, the hint that the phone turned shows the whole screen.
                hint = driver.find_element("id", "turn-hint")
                self.assertTrue(hint.is_displayed())
                first = p.row(4)
                typed("\n")
                self.assertTrue(p.wait_for(lambda: p.row(4) != first))
                self.assertTrue(p.wait_for(lambda: self.reading(driver)["words"] ==
                                           self.reading(driver)["cells"]))
                self.check_reading(driver, "a group's second page")
                self.assertFalse(hint.is_displayed())
                typed("0\n")
                self.assertTrue(p.wait_for_row(1, "MORVANTELIC INSECTS"))
                typed("4\n")
                self.assertTrue(p.wait_for_row(1, "ALPHABETICAL INDEX"))
                typed("b\n")
                self.assertTrue(p.wait_for_row(4, "Babesiosis"))
                self.assertTrue(p.wait_for(lambda: self.reading(driver) is not None))
                self.check_reading(driver, "an index list's first page")
                typed("\n")
                self.assertTrue(p.wait_for(lambda: "Babesiosis" not in p.row(4)))
                self.assertTrue(p.wait_for(lambda: self.reading(driver)["words"] ==
                                           self.reading(driver)["cells"]))
                self.check_reading(driver, "an index list's second page")
                # The grid a tap away: it opens at its first column, although the prompt's
                # cursor is beyond the edge, and follows the cursor once the user types there.
                driver.find_element("id", "view-button").click()
                holder = driver.find_element("id", "holder")
                self.assertTrue(p.wait_for(holder.is_displayed))
                scroll = lambda: driver.execute_script(
                    "return document.getElementById('holder').scrollLeft")
                self.assertEqual(scroll(), 0)
                typed("1")
                self.assertTrue(p.wait_for(lambda: p.row(25).endswith(":  1")), p.row(25))
                self.assertTrue(p.wait_for(lambda: driver.execute_script("""
                    const c = document.getElementById('cursor').getBoundingClientRect();
                    return c.left >= 0 && c.right <= innerWidth;""")), scroll())


def set_viewport(driver, width, height, mobile):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 3 if mobile else 1,
        "mobile": mobile})


SIZES = [(1280, 800, False), (1024, 600, False), (844, 390, True), (390, 844, True),
         (320, 568, True)]


class TextSizeTest(BrowserTest):
    def text_and_cursor(self):
        return self.driver.execute_script("""
            const font = parseFloat(getComputedStyle(document.getElementById('frame')).fontSize);
            const c = document.getElementById('cursor').getBoundingClientRect();
            const h = document.getElementById('holder').getBoundingClientRect();
            const inside = (r) => r.left >= Math.max(0, h.left) - 0.5 &&
              r.right <= Math.min(innerWidth, h.right) + 0.5 &&
              r.top >= Math.max(0, h.top) - 0.5 && r.bottom <= Math.min(innerHeight, h.bottom) + 0.5;
            const rows = document.querySelectorAll('#screen > .row');
            const prompt = rows[24].getBoundingClientRect();
            return {font, cursor: inside(c) && c.width > 0,
                    prompt: prompt.top >= Math.max(0, h.top) - 0.5 &&
                            prompt.bottom <= Math.min(innerHeight, h.bottom) + 0.5};""")

    def test_the_text_is_readable_at_every_size_and_the_prompt_in_view(self):
        p = self.page
        p.to_main_menu(self)
        p.keys("1234")  # the cursor well along the prompt row
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  1234"))
        for width, height, mobile in SIZES:
            # As it is, and with a phone's keyboard up (the layout viewport 40 % shorter).
            for keyboard_up in (False, True):
                case = (width, height, "keyboard up" if keyboard_up else "")
                set_viewport(self.driver, width, int(height * 0.6) if keyboard_up else height,
                             mobile)
                self.assertTrue(p.wait_for(lambda: self.text_and_cursor()["cursor"], 5),
                                (case, self.text_and_cursor()))
                seen = self.text_and_cursor()
                self.assertGreaterEqual(seen["font"], 12, case)
                self.assertTrue(seen["prompt"], case)

    def test_the_size_buttons_change_the_text_and_the_choice_is_remembered(self):
        p = self.page
        set_viewport(self.driver, 390, 844, True)
        p.to_main_menu(self)
        font = lambda: self.text_and_cursor()["font"]
        before = font()
        self.driver.find_element("id", "larger").click()
        self.driver.find_element("id", "larger").click()
        self.assertTrue(p.wait_for(lambda: font() > before * 1.3), (before, font()))
        larger = font()
        self.driver.refresh()
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"))
        self.assertTrue(p.wait_for(lambda: abs(font() - larger) < 0.1), (larger, font()))
        self.driver.find_element("id", "smaller").click()
        self.assertTrue(p.wait_for(lambda: font() < larger), font())

    def test_shading_has_no_seams_at_the_row_joins(self):
        p = self.page
        for width, height, mobile in [(1024, 700, False), (844, 390, True)]:
            set_viewport(self.driver, width, height, mobile)
            self.driver.refresh()
            self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"))
            rows = p.rows()
            # Column 3 is shaded on every row of the maker screen.
            self.assertTrue(all(r[2] == "▒" for r in rows), rows)
            time.sleep(0.3)
            shot = self.driver.get_screenshot_as_base64()
            values = self.driver.execute_async_script("""
                const [shot, done] = arguments;
                const image = new Image();
                image.onload = () => {
                  const canvas = document.createElement('canvas');
                  canvas.width = image.width;
                  canvas.height = image.height;
                  const g = canvas.getContext('2d');
                  g.drawImage(image, 0, 0);
                  const scale = image.width / innerWidth;
                  const s = document.getElementById('screen').getBoundingClientRect();
                  const x = Math.round((s.left + s.width * 2.5 / 80) * scale);
                  const top = Math.ceil(Math.max(0, s.top) * scale);
                  const bottom = Math.floor(Math.min(innerHeight, s.bottom) * scale);
                  const data = g.getImageData(x, top, 1, bottom - top).data;
                  const values = [];
                  for (let i = 0; i < data.length; i += 4) values.push(data[i]);
                  done(values);
                };
                image.src = 'data:image/png;base64,' + shot;""", shot)
            self.assertGreater(len(values), 100)
            self.assertLessEqual(max(values) - min(values), 2, (width, height, sorted(set(values))))


class ReducedMotionTest(BrowserTest):
    def cursor_phases(self):
        phases = set()
        end = time.monotonic() + 1.5
        while time.monotonic() < end:
            phases.add(self.driver.execute_script(
                "return document.getElementById('cursor').classList.contains('off');"))
            time.sleep(0.05)
        return phases

    def test_the_cursor_blinks_unless_the_user_asks_for_reduced_motion(self):
        p = self.page
        p.to_main_menu(self)
        self.assertEqual(self.cursor_phases(), {False, True})
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        p.keys("1")  # the cursor moves: shown, and no longer blinking
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  1"))
        self.assertEqual(self.cursor_phases(), {False})


class CopyAndKeysTest(BrowserTest):
    size = (1280, 800)

    def test_a_mouse_drag_selects_two_rows_and_ctrl_c_copies_instead_of_breaking(self):
        p = self.page
        p.to_main_menu(self)
        rows = self.driver.find_elements("css selector", "#screen > .row")
        # From the start of row 4 to the middle of row 5 (offsets from the rows' middles).
        start = -rows[3].rect["width"] / 2 + 2
        ActionChains(self.driver).move_to_element_with_offset(rows[3], start, 0).click_and_hold() \
            .move_to_element_with_offset(rows[4], 0, 0).release().perform()
        selected = lambda: self.driver.execute_script("return getSelection().toString();")
        self.assertIn("The Major Groups", selected())
        self.assertIn("Poisonous", selected())
        # What the browser's copy and the Copy button put on the clipboard.
        self.driver.execute_script("""
            window.copied = [];
            window.addEventListener('copy', (e) => window.copied.push(
              e.clipboardData.getData('text/plain')));
            navigator.clipboard.writeText = (t) => { window.copied.push(t); return Promise.resolve(); };""")
        copied = lambda: self.driver.execute_script("return window.copied")
        p.ctrl("c")
        self.assertTrue(p.wait_for(lambda: len(copied()) == 1), copied())
        self.assertIn("Poisonous", selected())  # the selection survives the copy
        self.driver.find_element("id", "copy-button").click()
        self.assertTrue(p.wait_for(lambda: len(copied()) == 2), copied())
        for text in copied():  # two rows, neither with the blanks that pad it to 80 columns
            lines = text.split("\n")
            self.assertEqual(len(lines), 2, text)
            self.assertTrue(lines[0].startswith("1) The Major Groups"), text)
            self.assertEqual(lines, [line.rstrip() for line in lines], text)
        self.assertNotIn("*Break*", p.row(25))
        # With nothing selected, Ctrl-C is the program's again.
        p.keys("9")  # typing goes on to the program meanwhile
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  9"), p.row(25))
        self.driver.execute_script("getSelection().removeAllRanges();")
        p.ctrl("c")
        self.assertTrue(p.wait_for_row(25, "9*Break*"), p.row(25))

    def test_the_page_keys_and_the_browser_keys(self):
        p = self.page
        p.to_main_menu(self)
        self.driver.execute_script("""
            window.kept = [];
            window.addEventListener('keydown', (e) => window.kept.push([e.key, e.defaultPrevented]));""")
        # Alt-P is the PrtSc key: the echo goes on, and its button says so.
        ActionChains(self.driver).key_down(Keys.ALT).send_keys("p").key_up(Keys.ALT).perform()
        echo = self.driver.find_element("id", "echo-button")
        self.assertTrue(p.wait_for(lambda: echo.get_attribute("aria-pressed") == "true"))
        self.assertIn("on", echo.text)
        # The zoom keys are the browser's; Ctrl-F is the old editor's word to the right.
        for key in ("=", "-", "0"):
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key).key_up(
                Keys.CONTROL).perform()
        p.ctrl("f")
        kept = {k: prevented for k, prevented in self.driver.execute_script("return window.kept")}
        self.assertEqual([kept["="], kept["-"], kept["0"], kept["f"]], [False, False, False, True])
        self.driver.execute_cdp_cmd("Emulation.setPageScaleFactor", {"pageScaleFactor": 1})
        # Shift-Tab leaves the screen for the buttons, Tab goes along them, Escape comes back.
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(
            Keys.SHIFT).perform()
        active = lambda: self.driver.execute_script(
            "const a = document.activeElement; return a.id || a.textContent;")
        first = active()
        self.assertEqual(self.driver.execute_script(
            "return document.activeElement.closest('#keys') !== null"), True)
        p.keys(Keys.TAB)
        self.assertNotEqual(active(), first)
        p.keys(Keys.ESCAPE)
        self.assertEqual(active(), "keyboard")
        p.keys("3")
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):  3"), p.row(25))


class PrinterPanelTest(unittest.TestCase):
    def test_the_panels_controls_stay_in_view_and_escape_closes_it(self):
        site = Site()
        self.addCleanup(site.stop)
        for width, height, phone in [(1280, 800, False), (844, 390, True), (320, 568, True)]:
            with self.subTest(size=(width, height)):
                driver, p = open_page(self, site, width, height, phone=phone)
                p.to_main_menu(self)
                # Two screens printed through the echo.
                ActionChains(driver).key_down(Keys.ALT).send_keys("p").key_up(Keys.ALT).perform()
                p.line("1")
                self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
                p.line("")
                self.assertTrue(p.wait_for_row(4, "13) Order Dermaptera:  Earwigs"))
                self.assertGreaterEqual(driver.execute_script(
                    "return Insects.printer.text.split('\\n').length"), 40)
                button = driver.find_element("id", "printer-button")
                button.click()
                close = driver.find_element("id", "printer-close")
                self.assertTrue(p.wait_for(close.is_displayed))
                self.assertEqual(driver.execute_script("return document.activeElement.id"),
                                 "printer-close")
                r = close.rect
                viewport = driver.execute_script("return [innerWidth, innerHeight]")
                self.assertTrue(r["x"] >= 0 and r["y"] >= 0 and r["x"] + r["width"] <= viewport[0]
                                and r["y"] + r["height"] <= viewport[1], (r, viewport))
                # Keys typed while it is open are not the hidden program's.
                shown = p.row(25)
                p.keys("7")
                time.sleep(0.3)
                self.assertEqual(p.row(25), shown)
                # On a narrow screen the paper's lines wrap to the panel.
                paper = driver.execute_script("""
                    const paper = document.getElementById('printer-text');
                    return [paper.scrollWidth, paper.clientWidth];""")
                if width < 700:
                    self.assertLessEqual(paper[0], paper[1], paper)
                p.keys(Keys.ESCAPE)
                self.assertTrue(p.wait_for(lambda: not close.is_displayed()))
                # The focus goes back to the button, or on a touch screen to the screen's field
                # that holds the phone's keyboard.
                self.assertEqual(driver.execute_script("return document.activeElement.id"),
                                 "keyboard" if phone else "printer-button")
                # Back to the program, which takes keys.
                p.keys("7") if phone else p.keys(Keys.ESCAPE, "7")
                self.assertTrue(p.wait_for_row(25, "7"), p.row(25))


class ScreenReaderTest(BrowserTest):
    def test_one_announcement_per_screen_and_the_end_is_announced(self):
        p = self.page
        p.to_main_menu(self)
        self.assertEqual(self.driver.execute_script(
            "return document.querySelectorAll('[aria-live]').length"), 1)
        time.sleep(0.5)
        self.driver.execute_script("""
            window.said = [];
            new MutationObserver(() => window.said.push(document.getElementById('announce')
              .textContent)).observe(document.getElementById('announce'),
                                     {childList: true, characterData: true, subtree: true});""")
        said = lambda: self.driver.execute_script("return window.said")
        p.line("1")
        self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
        self.assertTrue(p.wait_for(lambda: len(said()) > 0))
        time.sleep(0.5)
        self.assertEqual(len(said()), 1, said())
        self.assertIn("THE MAJOR GROUPS OF INSECTS ETC.", said()[0])
        self.assertIn("1) Order", said()[0].replace("  ", " "))
        self.assertNotIn("═", said()[0])
        # Typing is not re-read.
        p.keys("12")
        self.assertTrue(p.wait_for(lambda: p.row(25).endswith("12")), p.row(25))
        time.sleep(0.5)
        self.assertEqual(len(said()), 1, said())
        p.ctrl("c")
        self.assertTrue(p.wait_for(lambda: len(said()) == 2), said())
        # As the accessibility tree has it: the live region's text.
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        by_id = {n["nodeId"]: n for n in nodes}
        live = [n for n in nodes if any(pr["name"] == "live" and pr["value"]["value"] == "polite"
                                        for pr in n.get("properties", []))]
        self.assertEqual(len(live), 1, live)

        def text_of(node):
            return " ".join([node.get("name", {}).get("value", "")] +
                            [text_of(by_id[c]) for c in node.get("childIds", []) if c in by_id])
        text = text_of(live[0])
        self.assertIn("Break. The program has ended", text)
        landmarks = {n.get("role", {}).get("value") for n in nodes}
        self.assertTrue({"main", "navigation"} <= landmarks, landmarks)


    def test_spelled_out_titles_are_words_and_a_break_at_a_long_prompt_is_said_as_break(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.said = [];
            document.addEventListener('DOMContentLoaded', () => new MutationObserver(() =>
              window.said.push(document.getElementById('announce').textContent)).observe(
                document.getElementById('announce'),
                {childList: true, characterData: true, subtree: true}));"""})
        self.driver.refresh()
        p = self.page
        said = lambda: self.driver.execute_script("return window.said")
        heading = lambda: self.driver.execute_script(
            "const h = document.querySelector('h1'); return h && h.textContent;")
        self.assertTrue(p.wait_for(lambda: any("MORVANTELIC INSECTS" in t for t in said())),
                        said())
        self.assertEqual(heading(), "Insects: MORVANTELIC INSECTS")
        # No run of single letters: "Z U Z U D E D" is one word, as "M O R V A N T E L I C" is.
        self.assertEqual([t for t in said() if re.search(r"(?<!\S)\S( \S){2,}(?!\S)", t)], [])
        self.assertIn("ZUZUDED", said()[0])
        p.line("")
        self.assertTrue(p.wait_for_row(25, "ENTER choice (number):"))
        p.line("1")
        self.assertTrue(p.wait_for_row(1, "THE MAJOR GROUPS OF INSECTS ETC."))
        p.line("5")
        self.assertTrue(p.wait_for_row(25, "Press ENTER to continue:"))
        self.assertTrue(p.wait_for(lambda: "DIPLOPODA" in (heading() or "")), heading())
        # Ctrl-C at the text's long prompt: *Break* wraps onto a new last row.
        p.ctrl("c")
        self.assertTrue(p.wait_for(lambda: "The program has ended" in said()[-1]), said())
        self.assertTrue(said()[-1].startswith("Break. The program has ended"), said()[-1])
        # The page's own keys were told once, with the first screen.
        told = [t for t in said() if "Shift-Tab" in t]
        self.assertEqual(len(told), 1, said())
        self.assertIn("Escape comes back to the screen", told[0])

    def test_the_ordinary_end_on_a_cleared_screen_is_not_said_as_a_break(self):
        p = self.page
        p.to_main_menu(self)
        p.line("5")
        offer = self.driver.find_element("id", "restart")
        self.assertTrue(p.wait_for(offer.is_displayed), p.rows())
        said = lambda: self.driver.execute_script(
            "return document.getElementById('announce').textContent")
        self.assertTrue(p.wait_for(lambda: "The program has ended" in said()), said())
        self.assertFalse(said().startswith("Break"), said())


class PasteTest(BrowserTest):
    def test_a_long_paste_types_in_slices_and_the_break_button_acts_between_them(self):
        p = self.page
        p.to_main_menu(self)
        pending = lambda: self.driver.execute_script("return Insects.input.pasted.length")
        # 4 MB: far longer than a line takes; the rest is refused a character at a time.
        self.driver.execute_script("""
            window.ticks = 0;
            setInterval(() => ++window.ticks, 10);
            const data = new DataTransfer();
            data.setData('text/plain', '1'.repeat(4000000));
            document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));""")
        at_first = pending()
        # The page goes on with its own tasks while the paste types.
        ticks = self.driver.execute_script("return window.ticks")
        self.assertTrue(p.wait_for(lambda: self.driver.execute_script(
            "return window.ticks") > ticks + 5 and pending() < at_first))
        self.driver.find_element("css selector", "#keys [data-key=Break]").click()
        self.assertTrue(p.wait_for(lambda: "*Break*" in p.row(25)), p.row(25))
        # Much of the paste was still waiting when the break came.
        self.assertGreater(pending(), 0)


# The key's longest road: the answers from the first couplet, and the couplets they show.
LONGEST_ROAD = ["1", "1", "1", "2", "2", "2", "1", "1", "2", "1", "2", "1", "1"]
LONGEST_ROAD_COUPLETS = [1, 2, 3, 4, 7, 9, 12, 13, 14, 16, 17, 19, 20, 21]


def key_view(driver):
    """What the key's panel shows: its heading, each lead's drawing (its lead, text alternative,
    caption and where it can still go) and the road's items."""
    return driver.execute_script("""
        const view = document.getElementById('key-view');
        const box = (e) => { const r = e.getBoundingClientRect();
                             return {left: r.left, right: r.right, top: r.top, bottom: r.bottom,
                                     width: r.width}; };
        return {
          shown: !view.hidden && view.offsetParent !== null,
          heading: document.getElementById('key-heading').textContent,
          leads: [...view.querySelectorAll('.key-lead')].map((f) => ({
            lead: f.dataset.lead, alt: f.querySelector('svg[role=img]').getAttribute('aria-label'),
            caption: f.querySelector('figcaption').textContent,
            way: f.querySelector('.key-way').textContent, box: box(f.querySelector('svg'))})),
          road: [...view.querySelectorAll('.key-road li')].map((li) => ({
            lead: li.dataset.lead, words: li.textContent.trim(),
            drawn: !!li.querySelector('svg[role=img][aria-label]')})),
          screen: box(document.getElementById('holder')),
          width: innerWidth,
        };""")


class KeyDrawingsTest(BrowserTest):
    size = (1280, 800)

    def test_every_lead_has_a_drawing_and_every_drawing_belongs_to_a_lead(self):
        # The drawings' scripts come after the first screen.
        self.assertTrue(self.page.wait_for(lambda: self.driver.execute_script(
            "return typeof InsectsKeyDrawings !== 'undefined' && typeof InsectsKey !== 'undefined'")))
        drawings = self.driver.execute_script("""
            return Object.entries(InsectsKeyDrawings).map(([k, d]) => [k, d.words, d.alt, d.svg]);""")
        leads = self.driver.execute_script("""
            return InsectsKey.couplets.flatMap((c) => c.leads.map((l) => `${c.couplet}.${l.lead}`));""")
        self.assertEqual(len(leads), 84)
        self.assertEqual(sorted(k for k, *_ in drawings), sorted(leads))
        for key, words, alt, svg in drawings:
            self.assertTrue(words and len(alt) > len(words), key)
            self.assertNotRegex(svg, r"NaN|undefined", key)

    def test_the_longest_road_shows_each_couplets_drawings_and_the_outcome_the_road(self):
        p = self.page
        p.to_main_menu(self)
        self.assertFalse(key_view(self.driver)["shown"])
        p.line("3")
        self.assertTrue(p.wait_for_row(1, "IDENTIFICATION KEY FOR INSECTS ETC. (AS ADULTS)"))
        seen_alts = None
        for step, couplet in enumerate(LONGEST_ROAD_COUPLETS):
            expected = [f"{couplet}.1", f"{couplet}.2"]
            self.assertTrue(p.wait_for(lambda: [l["lead"] for l in key_view(self.driver)["leads"]]
                                       == expected), (couplet, key_view(self.driver)))
            view = key_view(self.driver)
            self.assertTrue(view["shown"])
            alts = [l["alt"] for l in view["leads"]]
            self.assertTrue(all(alts), couplet)
            self.assertNotEqual(alts, seen_alts, couplet)
            seen_alts = alts
            for number, lead in enumerate(view["leads"], 1):
                self.assertTrue(lead["caption"].startswith(str(number)), lead)
                self.assertRegex(lead["way"], r"^(This way|Ends at): \S", lead)
                # Beside the screen on a wide window.
                self.assertGreaterEqual(lead["box"]["left"], view["screen"]["right"] - 1, lead)
            if couplet == 1:
                self.assertIn("Arachnids (2)", view["leads"][0]["way"])
                self.assertIn("Centipedes (4)", view["leads"][1]["way"])
            if step < len(LONGEST_ROAD):
                p.line(LONGEST_ROAD[step])
        # A drawing enlarges; a key closes it and goes on to the program.
        self.driver.find_element("css selector", ".key-lead button.key-picture").click()
        dialog = self.driver.find_element("id", "key-enlarged")
        self.assertTrue(p.wait_for(dialog.is_displayed))
        self.assertTrue(dialog.find_element("css selector", "svg[aria-label]").size["width"] > 400)
        p.keys(Keys.ESCAPE)
        self.assertTrue(p.wait_for(lambda: not dialog.is_displayed()))
        # The typing goes on at the page's keyboard once it has the focus again.
        self.assertTrue(p.wait_for(lambda: self.driver.execute_script(
            "return document.activeElement && document.activeElement.id;") == "keyboard"))
        p.line("1")
        self.assertTrue(p.wait_for_row(4, "ID COMPLETE:"), p.rows())
        self.assertTrue(p.wait_for(lambda: key_view(self.driver)["heading"] == "The road taken"))
        road = key_view(self.driver)["road"]
        self.assertEqual([r["lead"] for r in road],
                         [f"{c}.{a}" for c, a in zip(LONGEST_ROAD_COUPLETS, LONGEST_ROAD + ["1"])])
        self.assertTrue(all(r["drawn"] and len(r["words"]) > 2 for r in road), road)
        # Leaving the key takes the drawings away.
        p.line("30")
        self.assertTrue(p.wait_for_row(1, "MORVANTELIC INSECTS"))
        self.assertTrue(p.wait_for(lambda: not key_view(self.driver)["shown"]))

    def test_the_drawings_hide_and_the_choice_is_remembered(self):
        p = self.page
        p.to_main_menu(self)
        p.line("3")
        self.assertTrue(p.wait_for(lambda: len(key_view(self.driver)["leads"]) == 2))
        toggle = self.driver.find_element("id", "key-toggle")
        toggle.click()
        content = self.driver.find_element("id", "key-content")
        self.assertFalse(content.is_displayed())
        self.assertEqual(toggle.get_attribute("aria-expanded"), "false")
        p.line("2")  # the typing still goes to the program
        self.assertTrue(p.wait_for(lambda: "40.1" in self.driver.page_source))
        self.driver.refresh()
        p.to_main_menu(self)
        p.line("3")
        self.assertTrue(p.wait_for(lambda: key_view(self.driver)["shown"]))
        self.assertFalse(self.driver.find_element("id", "key-content").is_displayed())
        self.driver.find_element("id", "key-toggle").click()
        self.assertTrue(p.wait_for(lambda: len(key_view(self.driver)["leads"]) == 2))


class PhoneKeyDrawingsTest(BrowserTest):
    size = (390, 844)
    phone = True

    def test_on_a_phone_the_drawings_stand_under_the_screen_and_fit_the_width(self):
        p = self.page
        p.to_main_menu(self)
        p.line("3")
        self.assertTrue(p.wait_for(lambda: len(key_view(self.driver)["leads"]) == 2))
        for answer in ("1", "1"):  # K1, K2, K3
            view = key_view(self.driver)
            for lead in view["leads"]:
                box = lead["box"]
                self.assertTrue(box["width"] > 100 and box["left"] >= 0 and
                                box["right"] <= view["width"] + 0.5, (lead["lead"], box))
                self.assertGreaterEqual(box["top"], view["screen"]["bottom"] - 1, lead)
            shown = [l["lead"] for l in view["leads"]]
            p.line(answer)
            self.assertTrue(p.wait_for(
                lambda: [l["lead"] for l in key_view(self.driver)["leads"]] != shown))


class ServerTest(unittest.TestCase):
    def test_the_server_sends_the_compressed_copies(self):
        import gzip
        import urllib.request
        site = Site()
        self.addCleanup(site.stop)
        brotli = shutil.which("brotli") if os.path.exists(
            os.path.join(SITE, "insects.wasm.br")) else None
        for name in ("insects.wasm", "texts.pack", ""):
            with open(os.path.join(SITE, name or "index.html"), "rb") as f:
                original = f.read()
            request = urllib.request.Request(site.url + name, headers={"Accept-Encoding": "gzip"})
            with urllib.request.urlopen(request) as response:
                self.assertEqual(response.headers["Content-Encoding"], "gzip", name)
                self.assertEqual(gzip.decompress(response.read()), original, name)
            if brotli:
                request = urllib.request.Request(site.url + name,
                                                 headers={"Accept-Encoding": "gzip, br"})
                with urllib.request.urlopen(request) as response:
                    self.assertEqual(response.headers["Content-Encoding"], "br", name)
                    decoded = subprocess.run([brotli, "-d", "-c"], input=response.read(),
                                             capture_output=True, check=True).stdout
                self.assertEqual(decoded, original, name)
            with urllib.request.urlopen(site.url + name) as response:
                self.assertIsNone(response.headers["Content-Encoding"], name)
        with urllib.request.urlopen(site.url + "insects.wasm") as response:
            self.assertEqual(response.headers["Content-Type"], "application/wasm")

    def test_a_file_written_again_within_the_second_is_sent_again(self):
        # A rebuilt service worker can follow the copy a browser asked for within one second:
        # the answer to the browser's validators of the earlier copy is the new file, not 304.
        import urllib.error
        import urllib.request
        copy = copy_of_site(self)
        site = Site(copy)
        self.addCleanup(site.stop)

        def ask(name, **validators):
            request = urllib.request.Request(site.url + name, headers=validators)
            try:
                with urllib.request.urlopen(request) as response:
                    return response.status, response.headers, response.read()
            except urllib.error.HTTPError as error:
                return error.code, error.headers, b""

        worker = os.path.join(copy, "sw.js")
        for packed in (worker + ".gz", worker + ".br"):
            if os.path.exists(packed):
                os.remove(packed)
        with open(worker, "ab") as f:
            f.write(b"// first\n")
        status, headers, first = ask("sw.js")
        self.assertEqual(status, 200)
        # Younger than a second: no date, whose second a rewrite could share; its ETag still
        # spares the same file.
        self.assertIsNone(headers["Last-Modified"])
        tag = headers["ETag"]
        self.assertEqual(ask("sw.js", **{"If-None-Match": tag})[0], 304)
        with open(worker, "wb") as f:
            f.write(first + b"// rebuilt\n")
        status, _, body = ask("sw.js", **{"If-None-Match": tag})
        self.assertEqual(status, 200)
        self.assertTrue(body.endswith(b"// rebuilt\n"))
        # A file older than a second has its date, and a browser that asks by the date alone
        # (as Chromium's service worker does) is spared it.
        old = os.path.join(copy, "style.css")
        os.utime(old, (time.time() - 60, time.time() - 60))
        status, headers, _ = ask("style.css")
        self.assertEqual(status, 200)
        self.assertIsNotNone(headers["Last-Modified"])
        self.assertEqual(ask("style.css", **{"If-Modified-Since": headers["Last-Modified"]})[0],
                         304)

    def test_the_copies_go_only_where_the_q_values_take_them(self):
        import urllib.request
        site = Site()
        self.addCleanup(site.stop)
        with_brotli = os.path.exists(os.path.join(SITE, "insects.wasm.br"))
        # The coding sent for each header, with both copies built and with the gzip copy alone.
        for header, both, gzip_alone in (
                ("gzip", "gzip", "gzip"), ("GZIP", "gzip", "gzip"), ("x-gzip", "gzip", "gzip"),
                ("deflate, gzip;q=0.5", "gzip", "gzip"),
                ("gzip, deflate, br, zstd", "br", "gzip"), ("BR", "br", None),
                ("br;q=1.0, gzip ; q=0.001", "br", "gzip"), ("br;q=0.5, gzip", "gzip", "gzip"),
                ("br;q=0, gzip", "gzip", "gzip"), ("br;q=0, *", "gzip", "gzip"),
                ("*", "br", "gzip"), ("gzip;q=0, *", "br", None), ("gzip;q=0", None, None),
                ("gzip;q=0.000", None, None), ("x-gzip-not", None, None), ("*;q=0", None, None),
                ("identity", None, None), ("gzip;q=nonsense", None, None)):
            request = urllib.request.Request(site.url + "insects.wasm",
                                             headers={"Accept-Encoding": header})
            with urllib.request.urlopen(request) as response:
                self.assertEqual(response.headers["Content-Encoding"],
                                 both if with_brotli else gzip_alone, header)

    def test_a_path_with_a_nul_is_a_bad_request_and_the_server_says_no_traceback(self):
        import http.client
        server = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "..", "serve.py"), SITE, "0"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env={**os.environ, "PYTHONDONTWRITEBYTECODE": "1"})
        self.addCleanup(server.wait, 10)
        self.addCleanup(server.kill)
        port = int(server.stdout.readline().split(" port ")[1].split(";")[0])
        for path in ("/%00", "/a%00b/index.html", "/index.html%00.gz", "/%2500"):
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            connection.request("GET", path, headers={"Accept-Encoding": "gzip"})
            status = connection.getresponse().status
            connection.close()
            self.assertEqual(status, 404 if path == "/%2500" else 400, path)
        # The server still serves, and has said nothing on its error output.
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        connection.request("GET", "/")
        self.assertEqual(connection.getresponse().status, 200)
        connection.close()
        server.send_signal(signal.SIGINT)
        _, errors = server.communicate(timeout=10)
        self.assertNotIn("Traceback", errors)
        self.assertEqual(errors, "")


class OfflineTest(BrowserTest):
    def test_after_one_visit_the_program_runs_without_the_network(self):
        p = self.page
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"))
        self.assertTrue(p.wait_for(lambda: self.driver.execute_script(
            "return !!navigator.serviceWorker.controller;"), timeout=20))
        # Everything the worker keeps is in its cache before the network goes.
        self.driver.execute_async_script("""
            const done = arguments[0];
            navigator.serviceWorker.ready.then(() => done());""")
        self.site.stop()
        self.driver.refresh()
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"), p.rows())
        p.to_main_menu(self)
        p.line("3")  # the key's drawings come from the cache too
        self.assertTrue(p.wait_for(lambda: [l["lead"] for l in key_view(self.driver)["leads"]] ==
                                   ["1.1", "1.2"]), p.rows())
        p.line("5")
        self.assertTrue(p.wait_for_row(1, "MORVANTELIC INSECTS"))
        p.line("2")
        self.assertTrue(p.wait_for_row(1, "FIRST AID"), p.rows())


def copy_of_site(test):
    """A copy of the built site, removed when the test ends, for a test to rebuild."""
    copy = tempfile.mkdtemp(prefix="insects-site-")
    test.addCleanup(shutil.rmtree, copy, True)
    shutil.copytree(SITE, copy, dirs_exist_ok=True)
    return copy


def open_under_its_worker(test, copy):
    """The site in `copy`, served and loaded until its service worker controls the page."""
    site = Site(copy)
    test.addCleanup(site.stop)
    driver, p = open_page(test, site)
    test.assertTrue(p.wait_for(lambda: driver.execute_script(
        "return !!navigator.serviceWorker.controller;"), timeout=20))
    return driver, p


class RebuiltSiteTest(unittest.TestCase):
    def test_a_rebuilt_site_shows_at_the_first_reload(self):
        copy = copy_of_site(self)
        driver, p = open_under_its_worker(self, copy)
        # A new build: another page.
        retitle_page(copy)
        driver.refresh()
        self.assertTrue(p.wait_for(lambda: driver.title == "Insects rebuilt", timeout=10),
                        driver.title)
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"), p.rows())


def retitle_page(site):
    """Gives the site's page another title, as a new build would (its compressed copies gone, as
    a build without it would be)."""
    index = os.path.join(site, "index.html")
    with open(index, encoding="utf-8") as f:
        page = f.read()
    with open(index, "w", encoding="utf-8") as f:
        f.write(page.replace("<title>Insects</title>", "<title>Insects rebuilt</title>"))
    for packed in (index + ".gz", index + ".br"):
        if os.path.exists(packed):
            os.remove(packed)


# The worker of the site's first builds: everything from its cache, the network only for what the
# cache lacks.
FIRST_WORKER = """'use strict';
const CACHE = 'insects-first';
const FILES = [%s];
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
"""


class FirstBuildVisitorTest(unittest.TestCase):
    def test_a_visitor_of_the_first_build_gets_the_new_site_at_the_next_load(self):
        copy = copy_of_site(self)
        worker = os.path.join(copy, "sw.js")
        with open(worker, encoding="utf-8") as f:
            built = f.read()
        files = built[built.index("const FILES = [") + len("const FILES = ["):built.index("];")]
        with open(worker, "w", encoding="utf-8") as f:
            f.write(FIRST_WORKER % files)
        for packed in (worker + ".gz", worker + ".br"):
            if os.path.exists(packed):
                os.remove(packed)
        driver, p = open_under_its_worker(self, copy)
        driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]());")
        # The new build, with its own worker.
        with open(worker, "w", encoding="utf-8") as f:
            f.write(built)
        retitle_page(copy)
        # One load: the first build's worker shows its copy, and the new site follows on its own.
        driver.refresh()
        self.assertTrue(p.wait_for(lambda: driver.title == "Insects rebuilt", timeout=20),
                        driver.title)
        self.assertTrue(p.wait_for_row(10, "Z U Z U D E D"), p.rows())


class BothHostsTest(BrowserTest):
    def test_the_two_hosts_show_the_same_screens(self):
        if not BINARY or not shutil.which("tmux"):
            self.skipTest("the terminal program or tmux is missing")
        tmux = Tmux()
        self.addCleanup(tmux.stop)
        p = self.page
        # The same screens, one step of the same key script at a time.
        steps = [
            ("maker", None, (10, "Z U Z U D E D")),
            ("title", None, (6, "M O R V A N T E L I C")),
            ("main menu", "", (1, "MORVANTELIC INSECTS")),
            ("groups", "1", (1, "THE MAJOR GROUPS OF INSECTS ETC.")),
            ("groups page 2", "", (4, "13) Order Dermaptera:  Earwigs")),
            ("a group", "5", (25, "Press ENTER to continue:")),
            ("main menu again", "0", (1, "MORVANTELIC INSECTS")),
            ("index", "4", (25, ":")),
        ]
        for name, typed, (row, text) in steps:
            if typed is not None:
                if typed:
                    tmux.keys("-l", typed)
                tmux.keys("Enter")
                p.line(typed)
            self.assertTrue(p.wait_for_row(row, text), (name, p.rows()))
            self.assertTrue(p.wait_for(lambda: text in tmux.rows()[row - 1]), (name, tmux.rows()))
            # Both settle on the same 25 rows.
            self.assertTrue(p.wait_for(lambda: [r.rstrip() for r in p.rows()] == tmux.rows(),
                                       timeout=5),
                            (name, [r.rstrip() for r in p.rows()], tmux.rows()))


if __name__ == "__main__":
    make_scratch()
    if os.environ.get("INSECTS_TIME_LIMIT"):
        signal.signal(signal.SIGALRM, time_limit)
        signal.alarm(int(os.environ["INSECTS_TIME_LIMIT"]))
    if not os.path.exists(os.path.join(SITE, "insects.wasm")):
        skip(f"the web site is not built ({SITE}; ./dev web builds it)")
    if not CHROMIUM or not DRIVER:
        skip("Chromium or its driver is not installed (Debian: chromium, chromium-driver)")
    for last_try in (NO_SANDBOX, True):
        try:
            probe = start_browser()
            probe.quit()
            shutil.rmtree(probe.profile, True)
            break
        except Exception as e:  # noqa: BLE001  whatever stops the browser stops the tests
            if last_try:
                skip("Chromium does not start here: "
                     + (str(e).strip().splitlines() or [type(e).__name__])[0])
            NO_SANDBOX = True
    unittest.main(verbosity=2)
