#!/usr/bin/env python3
"""The program as run, side by side with dialog and less: start-up time, memory, libraries,
wake-ups, bytes on the wire and the CPU time of paging a large text.

    bench/peers.py path/to/insects [--runs N] [--idle SECONDS] [--pages-mb MB]

Start-up and the paging CPU are measured through a pseudo-terminal of 80 x 25 driven from here;
the rest in tmux (80 x 25), whose pane gives what a person sees and whose pipe gives every byte
the program writes. Each figure is the min and median of several runs.
"""
import argparse
import atexit
import functools
import os
import pty
import random
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENV = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
ENV.pop("TMUX", None)
# A sound output without a sound card: ALSA's file output into /dev/null, which the program's
# stream keeps to real time (ALSA reads ALSA_CONFIG_PATH itself).
with tempfile.NamedTemporaryFile("w", prefix="insects-peers-asoundrc-", delete=False) as _rc:
    _rc.write('pcm.!default { type file; slave.pcm { type null }; file "/dev/null"; format "raw" }\n')
ASOUNDRC = _rc.name
atexit.register(os.unlink, ASOUNDRC)


# ---- the texts ------------------------------------------------------------------------------

def make_data(size_bytes):
    """A copy of the bundled texts whose group 5 is a text of the given size; and the same body
    as a plain text file (LF line ends) for the peers."""
    root = tempfile.mkdtemp(prefix="insects-peers-")
    shutil.copytree(os.path.join(ROOT, "data"), os.path.join(root, "data"))
    # Prose-like lines of varying words and widths, so that one page differs from the next as
    # the pages of a real text do.
    rng = random.Random(5)
    words = ("the wings are membranous and held flat over the abdomen at rest; larvae live in "
             "water, soil or rotting wood, and the adults of many feed on nectar").split()
    body, size = [], 0
    while size < size_bytes:
        line = "A line of the body:" if not body else ""
        while len(line) < rng.randint(30, 76):
            line += (" " if line else "") + rng.choice(words)
        body.append(line[:79])
        size += len(body[-1]) + 2
    lines = len(body)
    with open(os.path.join(root, "data", "orders", "o5"), "wb") as out:
        out.write(b"BIG\r\nrev\r\n")
        out.write("".join(b + "\r\n" for b in body).encode())
    with open(os.path.join(root, "plain.txt"), "w") as out:
        out.write("".join(b + "\n" for b in body))
    return root, lines


# ---- a pseudo-terminal ----------------------------------------------------------------------

class Pty:
    def __init__(self, argv, cwd, env=ENV):
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = bytearray()  # the latest output only
        self.last_byte = None
        self.marker, self.marks = None, 0  # counts a byte string in all the output

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        if self.marker:
            joined = self.output[-(len(self.marker) - 1):] + data if len(self.marker) > 1 else data
            self.marks += joined.count(self.marker)
        self.output += data
        del self.output[:-65536]
        self.last_byte = time.monotonic()
        return True

    def until_quiet(self, quiet=0.15, limit=10.0):
        """Reads until nothing more comes for `quiet` seconds (after at least one byte)."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if not self.read(quiet) and self.last_byte is not None:
                return
        raise RuntimeError("no quiet moment")

    def until(self, pattern, limit=15.0):
        end = time.monotonic() + limit
        while pattern not in self.output:
            if time.monotonic() > end:
                raise RuntimeError(f"never saw {pattern!r}")
            self.read(0.05)

    def write(self, data):
        os.write(self.fd, data)

    def answer(self, keys, quiet=0.3):
        """Types the keys and waits until what they bring has been drawn."""
        self.write(keys)
        self.until_quiet(quiet)

    def end(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        _, status, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return usage


# ---- tmux -----------------------------------------------------------------------------------

class Tmux:
    open_sessions = set()

    def __init__(self, command, cwd, env_prefix=""):
        Tmux.open_sessions.add(self)
        # The server's socket and the pane's output in a folder of this session's own, removed
        # with it: tmux's kill-server leaves its socket file behind.
        self.folder = tempfile.mkdtemp(prefix="insects-peers-")
        self.socket = os.path.join(self.folder, "socket")
        self.log = os.path.join(self.folder, "out")
        open(self.log, "w").close()
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "m",
                  f"cd {cwd} && {env_prefix} TERM=tmux-256color LC_ALL=C.UTF-8 exec {command}")
        self.tmux("pipe-pane", "-t", "m", "-o", f"cat >> {self.log}")
        self.pid = int(self.tmux("display-message", "-p", "-t", "m", "#{pane_pid}"))

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], capture_output=True,
                              text=True).stdout.strip()

    def keys(self, *names):
        self.tmux("send-keys", "-t", "m", *names)

    def rows(self):
        text = subprocess.run(["tmux", "-S", self.socket, "capture-pane", "-p", "-t", "m"],
                              capture_output=True).stdout.decode("utf-8", "replace")
        rows = text.split("\n")[:25]
        return [r.ljust(80) for r in rows + [""] * (25 - len(rows))]

    def wait_for(self, text, limit=15.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if any(text in r for r in self.rows()):
                return
            time.sleep(0.05)
        raise RuntimeError(f"never saw {text!r}")

    def sent(self):
        return os.path.getsize(self.log)

    def wait_quiet(self, quiet=0.3):
        size, since = self.sent(), time.monotonic()
        while time.monotonic() - since < quiet:
            time.sleep(0.05)
            now = self.sent()
            if now != size:
                size, since = now, time.monotonic()
        return size

    def close(self):
        if self in Tmux.open_sessions:
            Tmux.open_sessions.discard(self)
            self.tmux("kill-server")
            shutil.rmtree(self.folder, ignore_errors=True)


def insects_at_menu(insects, data):
    """The program in tmux, at its main menu, with ALSA's file output for the songs."""
    t = Tmux(insects, data, "ALSA_CONFIG_PATH=" + ASOUNDRC)
    t.wait_for("Press ENTER", limit=8)
    t.keys("Enter")
    t.wait_for("ENTER choice (number)")
    return t


def dialog_message_box(cwd):
    """dialog's message box in tmux, the peer of the main menu at rest."""
    t = Tmux("dialog --msgbox 'A message of some length, in a box.' 8 50", cwd)
    t.wait_for("A message")
    return t


def changed_bytes(before, after):
    return sum(len(b.encode()) for r0, r1 in zip(before, after) for a, b in zip(r0, r1) if a != b)


# ---- /proc ----------------------------------------------------------------------------------

def status_field(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def switches(pid, main_thread_only=False):
    """Context switches of each thread (or of the main thread alone), by thread id: each is a
    wake-up of the thread or a preemption."""
    counts = {}
    for task in [str(pid)] if main_thread_only else os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                counts[task] = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except FileNotFoundError:
            pass
    return counts


def wakeups_since(pid, before, main_thread_only=False):
    """Wake-ups since `before` (a switches() reading) of the threads alive now; a thread that
    ended meanwhile takes its count with it, so this may count too few, never too many."""
    now = switches(pid, main_thread_only)
    return sum(n - before.get(task, 0) for task, n in now.items())


def cpu_ms(pid, main_thread_only=False):
    """Time on a CPU so far, of every thread or of the main thread alone."""
    total = 0
    for task in [str(pid)] if main_thread_only else os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e6


def libraries(pid):
    with open(f"/proc/{pid}/maps") as f:
        return len({line.split()[-1] for line in f if re.search(r"\.so[.\d]*$", line.strip())})


# ---- the measures ---------------------------------------------------------------------------

def first_screen_ms(argv, cwd):
    p = Pty(argv, cwd)
    p.until_quiet()
    ms = (p.last_byte - p.started) * 1000
    p.end()
    return ms


def at_rest(name, start, idle):
    """Starts in tmux; after `start` brings it to rest returns (peak RSS kB, libraries,
    wake-ups over the idle seconds of all threads and of the main thread, libraries at the end
    of them)."""
    t = start()
    try:
        time.sleep(0.5)
        rss, libs = status_field(t.pid, "VmHWM"), libraries(t.pid)
        w0, m0 = switches(t.pid), switches(t.pid, True)
        time.sleep(idle)
        return (rss, libs, wakeups_since(t.pid, w0), wakeups_since(t.pid, m0, True),
                libraries(t.pid))
    finally:
        t.close()


def log(message):
    print(message, file=sys.stderr, flush=True)


def summary(values, unit="", digits=0):
    values = sorted(values)
    fmt = f"{{:.{digits}f}}"
    med = statistics.median(values)
    return f"{fmt.format(values[0])} / {fmt.format(med)}{unit}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("insects")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--pages-mb", type=float, default=10.0)
    args = parser.parse_args()
    insects = os.path.abspath(args.insects)
    for tool in ("tmux", "dialog", "less"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed for this measure")

    root, lines = make_data(int(args.pages_mb * (1 << 20)))
    data = os.path.join(root, "data")
    plain = os.path.join(root, "plain.txt")
    small = os.path.join(root, "small.txt")
    with open(plain) as f, open(small, "w") as out:
        out.write("".join(next(f) for _ in range(2000)))
    rows = []
    try:
        # Exec to the first screen drawn, many runs: min / median, and the slowest.
        start = {}
        programs = {
            "insects": ([insects], data),
            "dialog": (["dialog", "--msgbox", "A message of some length, in a box.", "8", "50"],
                       root),
            "less": (["less", small], root),
        }
        for name, (argv, cwd) in programs.items():
            times = [first_screen_ms(argv, cwd) for _ in range(max(15, args.runs * 3))]
            start[name] = f"{summary(times, ' ms', 1)} (slowest {max(times):.1f})"
        rows.append(("exec to first screen (min / median)", start))
        log(f"start-up: {start}")

        # The start-up hold: wake-ups a second between the first screen and the title.
        hold, hold_main = [], []
        for _ in range(args.runs):
            t = Tmux(insects, data, "ALSA_CONFIG_PATH=" + ASOUNDRC)
            t.wait_for("Z U Z U D E D")
            w0, m0, t0 = switches(t.pid), switches(t.pid, True), time.monotonic()
            t.wait_for("Press ENTER", limit=8)
            hold.append(wakeups_since(t.pid, w0) / (time.monotonic() - t0))
            hold_main.append(wakeups_since(t.pid, m0, True) / (time.monotonic() - t0))
            t.close()
        pause = []
        for _ in range(args.runs):
            t = Tmux("dialog --pause Waiting 10 40 4", root)
            t.wait_for("Waiting")
            w0, t0 = switches(t.pid), time.monotonic()
            time.sleep(2.5)
            pause.append(wakeups_since(t.pid, w0) / (time.monotonic() - t0))
            t.close()
        log(f"hold: {hold} {hold_main} {pause}")
        rows.append(("wake-ups a second while holding a screen",
                     {"insects": summary(hold, "", 1) + " (the start-up hold; its main thread "
                      + summary(hold_main, "", 1) + ")",
                      "dialog": summary(pause, "", 1) + " (--pause)"}))

        # At rest: peak RSS, libraries mapped and wake-ups over idle seconds.
        insects_menu = functools.partial(insects_at_menu, insects, data)
        dialog_box = functools.partial(dialog_message_box, root)

        def less_page():
            t = Tmux(f"less {small}", root)
            t.wait_for("A line of the body")
            return t

        rss, libs, wake = {}, {}, {}
        for name, start_fn in (("insects", insects_menu), ("dialog", dialog_box),
                               ("less", less_page)):
            results = [at_rest(name, start_fn, args.idle) for _ in range(max(1, args.runs // 2))]
            rss[name] = summary([r[0] / 1024 for r in results], " MB", 1)
            libs[name] = summary([r[1] for r in results])
            wake[name] = summary([r[2] for r in results])
            if name == "insects":
                wake[name] += " (main thread " + summary([r[3] for r in results]) + ")"
        log(f"rest: {rss} {libs} {wake}")
        # The same at the main menu after the cricket songs have played (ALSA's file output).
        def insects_after_songs():
            t = insects_menu()
            t.keys("1", "Enter")
            t.wait_for("THE MAJOR GROUPS")
            t.keys("1", "2", "Enter")
            t.wait_for("ORTHOPTERA", limit=180)
            t.keys("0", "Enter")
            t.wait_for("ENTER choice (number)")
            return t

        after = at_rest("insects", insects_after_songs, args.idle)
        log(f"after the songs: {after}")
        rss["insects"] += f" (after the songs {after[0] / 1024:.1f} MB)"
        libs["insects"] += f" (after the songs {after[1]}, {after[4]} once idle)"
        wake["insects"] += f" (after the songs {after[2]}, main thread {after[3]})"
        rows.append(("peak RSS at rest (main menu)", rss))
        rows.append(("shared libraries mapped", libs))
        rows.append((f"wake-ups over {args.idle:g} idle seconds", wake))

        # Bytes for one keystroke echoed at a prompt, and per page against the changed cells.
        echo, page = {}, {}
        for name in ("insects", "dialog", "less"):
            echoes, ratios, sizes = [], [], []
            for _ in range(args.runs):
                if name == "insects":
                    t = insects_menu()
                    prompt_key = ["4"]
                elif name == "dialog":
                    t = Tmux("dialog --inputbox 'A line:' 8 50", root)
                    t.wait_for("A line:")
                    prompt_key = ["a"]
                else:
                    t = less_page()
                    t.keys("/")
                    prompt_key = ["a"]
                t.wait_quiet()
                before = t.sent()
                t.keys(*prompt_key)
                echoes.append(t.wait_quiet() - before)
                t.close()
            echo[name] = summary(echoes, " bytes")
            log(f"echo {name}: {echoes}")

            if name == "insects":
                t = Tmux(insects, data, "ALSA_CONFIG_PATH=" + ASOUNDRC)
                t.wait_for("Press ENTER", limit=8)
                t.keys("Enter")
                t.wait_for("ENTER choice (number)")
                t.keys("1", "Enter")
                t.wait_for("or Press ENTER to continue")
                t.keys("5", "Enter")
                t.wait_for("A line of the body")
                key = ["Enter"]
            elif name == "dialog":
                t = Tmux(f"dialog --textbox {small} 0 0", root)
                t.wait_for("A line of the body")
                key = ["NPage"]
            else:
                t = less_page()
                key = ["Space"]
            for _ in range(args.runs + 1):
                t.wait_quiet()
                shown, before = t.rows(), t.sent()
                t.keys(*key)
                sent = t.wait_quiet() - before
                ratios.append(sent / max(1, changed_bytes(shown, t.rows())))
                sizes.append(sent)
            t.close()
            page[name] = f"{summary(sizes, ' bytes')}, {summary(ratios, ' x', 2)}"
            log(f"page {name}: {sizes} {ratios}")
        rows.append(("bytes for one keystroke echo", echo))
        rows.append(("bytes per page, and against the UTF-8 bytes of the changed cells", page))

        # CPU time to page through the large text in the real program, through a pty.
        cpu = {}
        pages = lines // 20 + 1
        whole, main_thread = [], []
        for _ in range(max(1, args.runs // 2)):
            base, full = page_insects(insects, data, 0), page_insects(insects, data, pages)
            whole.append(full[0] - base[0])
            main_thread.append(full[1] - base[1])
        cpu["insects"] = (summary(whole, " ms") + f" ({pages} pages; main thread " +
                          summary(main_thread, " ms") + ")")
        runs = [page_less(plain, root, lines // 24 + 2) for _ in range(max(1, args.runs // 2))]
        cpu["less"] = summary(runs, " ms") + f" ({lines // 24 + 1} pages)"
        rows.append((f"CPU paging {args.pages_mb:g} MB", cpu))
    finally:
        for t in list(Tmux.open_sessions):
            t.close()
        shutil.rmtree(root, ignore_errors=True)

    width = max(len(r[0]) for r in rows)
    print(f"\n{'measure':<{width}} | insects | dialog | less")
    print("-" * width + "-|---------|--------|-----")
    for label, values in rows:
        print(f"{label:<{width}} | " + " | ".join(values.get(n, "") for n in
                                                   ("insects", "dialog", "less")))


def page_insects(insects, data, pages):
    """Start-up, the group 5 text paged `pages` times, then the way out; the CPU ms spent up to
    the last page by the whole program and by its main thread."""
    p = Pty([insects], data, dict(ENV, ALSA_CONFIG_PATH=ASOUNDRC))
    p.until(b"continue:", limit=8)
    p.answer(b"\r")
    p.answer(b"1\r")
    p.answer(b"5\r")
    p.marker = b"\x1b[?25h"  # each prompt after a page shows the cursor again
    p.marks = 0
    written, seen, progress = 0, 0, time.monotonic()
    while written < pages:
        while p.read(0):
            pass
        if p.marks != seen:
            seen, progress = p.marks, time.monotonic()
        # Typed ahead, but well within the keyboard buffer (or on after a second without a
        # prompt seen, should a page ever end without showing the cursor anew).
        if written - p.marks < 1000 or time.monotonic() - progress > 1:
            progress = time.monotonic()
            chunk = min(250, pages - written)
            p.write(b"\r" * chunk)
            written += chunk
        else:
            p.read(0.005)
    p.until_quiet(quiet=0.5, limit=120)
    spent = cpu_ms(p.pid), cpu_ms(p.pid, True)
    p.answer(b"0\r")
    p.write(b"5\r")
    wait_exit(p)
    return spent


def wait_exit(p, limit=60):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        p.read(0.05)
        pid, _, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            os.close(p.fd)
            return (usage.ru_utime + usage.ru_stime) * 1000
    return (lambda u: (u.ru_utime + u.ru_stime) * 1000)(p.end())


def page_less(path, cwd, pages):
    """less paging the same text `pages` times; its CPU ms up to the last page."""
    p = Pty(["less", path], cwd)
    p.until(b"body:")
    for i in range(0, pages, 50):
        p.write(b" " * min(50, pages - i))
        while p.read(0.001):
            pass
    p.until_quiet(quiet=0.5, limit=120)
    spent = cpu_ms(p.pid)
    p.write(b"q")
    wait_exit(p)
    return spent


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # so that the sessions are closed
    main()
