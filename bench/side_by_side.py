#!/usr/bin/env python3
"""The command line and the program at rest, each beside the tool it stands with, run in turns
(interleaved, the order swapped every run) and given as medians and their ratio:

  - `--find tick` beside `grep -ri tick` on the index folder, on the bundled index and on one
    100 times larger (every list 100 times over);
  - `--topic 25` beside `iconv -f CP437 -t UTF-8` (and `cat`) on its text, the bundled one, one
    100 times larger (its body 100 times over) and one of some 17 MB;
  - the files opened and the directory reads of `--topics` (strace -c), with --data and without;
  - the peak resident memory at the main menu beside dialog's (tmux, 80 x 25);
  - the wake-ups a second of all the program's threads while the cricket songs play, with ALSA's
    file output into /dev/null for a sound card;
  - the page's CPU (all of Chromium's processes) over idle seconds at the main menu, beside a
    static page of the same text (needs the built site, Chromium and selenium; left out if not).

    bench/side_by_side.py path/to/insects [--before path/to/older/insects] [--runs N]
        [--site build-web/site] [--idle SECONDS]

With --before, every row of the program is measured for both builds in the same turns.
Outputs go to a file in a scratch folder (grep stops at the first match when its output is
/dev/null).
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Debian's selenium belongs to Debian's Python, which may not be the first python3 on PATH: run
# under that one, before anything here makes a file that the new program would not remove.
if __name__ == "__main__":
    try:
        import selenium  # noqa: F401
    except ImportError:
        if os.path.exists("/usr/bin/python3") and not os.environ.get("INSECTS_REEXEC"):
            os.environ["INSECTS_REEXEC"] = "1"
            os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import peers  # noqa: E402  the tmux session and the /proc readings of the peers' benchmark


def make_folders(scratch):
    """The bundled texts, and a copy whose index lists and topic 25 are 100 times larger."""
    small = os.path.join(ROOT, "data")
    large = os.path.join(scratch, "data100")
    shutil.copytree(small, large)
    index = os.path.join(large, "azarthro")
    for name in os.listdir(index):
        path = os.path.join(index, name)
        with open(path, "rb") as f:
            body = f.read()
        with open(path, "wb") as f:
            f.write(body * 100)
    path = os.path.join(large, "orders", "o25")
    with open(path, "rb") as f:
        text = f.read()
    title_end = text.index(b"\r\n", text.index(b"\r\n") + 2) + 2
    with open(path, "wb") as f:
        f.write(text[:title_end] + text[title_end:] * 100)
    # And a text of some 17 MB, the size the command line was first measured on.
    huge = os.path.join(scratch, "data17mb")
    os.makedirs(os.path.join(huge, "orders"))
    with open(os.path.join(huge, "orders", "o25"), "wb") as f:
        f.write(text[:title_end] + text[title_end:] * 1150)
    return small, large, huge


def timed(argv, out_path):
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        subprocess.run(argv, stdout=out, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        return (time.perf_counter() - start) * 1000


def interleaved(commands, runs, out_path):
    """Medians in ms of each command (name -> argv), run in turns."""
    times = {name: [] for name in commands}
    names = list(commands)
    for name in names:  # once each first: the files in the page cache
        timed(commands[name], out_path)
    for i in range(runs):
        order = names if i % 2 == 0 else names[::-1]
        for name in order:
            times[name].append(timed(commands[name], out_path))
    return {name: statistics.median(t) for name, t in times.items()}


def strace_counts(argv, cwd):
    """openat and getdents64 calls of a run."""
    with tempfile.NamedTemporaryFile(prefix="insects-strace-", delete=False) as f:
        log = f.name
    try:
        subprocess.run(["strace", "-f", "-c", "-o", log, *argv], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, cwd=cwd)
        counts = {}
        for line in open(log):
            fields = line.split()
            if len(fields) >= 5 and fields[-1] in ("openat", "open", "getdents64"):
                counts[fields[-1]] = counts.get(fields[-1], 0) + int(fields[3])
        return counts.get("openat", 0) + counts.get("open", 0), counts.get("getdents64", 0)
    finally:
        os.unlink(log)


def menu_rss(insects, data):
    t = peers.insects_at_menu(insects, data)
    try:
        time.sleep(0.5)
        return peers.status_field(t.pid, "VmHWM") / 1024
    finally:
        t.close()


def dialog_rss(cwd):
    t = peers.dialog_message_box(cwd)
    try:
        time.sleep(0.5)
        return peers.status_field(t.pid, "VmHWM") / 1024
    finally:
        t.close()


def song_wakeups(insects, data):
    """Wake-ups a second of all threads from the answer 12 to the text after the songs."""
    t = peers.insects_at_menu(insects, data)
    try:
        t.keys("1", "Enter")
        t.wait_for("THE MAJOR GROUPS")
        time.sleep(0.3)
        before, start = peers.switches(t.pid), time.monotonic()
        t.keys("1", "2", "Enter")
        t.wait_for("ORTHOPTERA", limit=180)
        return peers.wakeups_since(t.pid, before) / (time.monotonic() - start)
    finally:
        t.close()


def page_idle(site_dir, seconds):
    """Chromium's CPU ms over idle seconds at the main menu, and at a static page of its text."""
    argv, sys.argv = sys.argv, [sys.argv[0], site_dir]  # measure_web takes the site from there
    try:
        import measure_web  # noqa: E402  its browser CPU reading and its site helpers
    finally:
        sys.argv = argv
    site = measure_web.served_site()
    driver = measure_web.site_test.start_browser(1024, 700)
    try:
        page = measure_web.site_test.Page(driver)
        driver.get(site.url)
        page.to_main_menu(measure_web._Checks())
        time.sleep(2)
        text = driver.execute_script("return document.getElementById('screen').innerText")

        def idle():
            before, start = measure_web.browser_cpu(driver), time.monotonic()
            time.sleep(seconds)
            return (measure_web.browser_cpu(driver) - before) * 1000, time.monotonic() - start

        program = idle()
        import html
        import urllib.parse
        static = ("<!doctype html><body style='background:#000;color:#aaa'><pre>" +
                  html.escape(text) + "</pre></body>")
        driver.get("data:text/html;charset=utf-8," + urllib.parse.quote(static))
        time.sleep(2)
        plain = idle()
        return program, plain
    finally:
        driver.quit()
        shutil.rmtree(driver.profile, True)
        site.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("insects")
    parser.add_argument("--before")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--idle", type=float, default=30.0)
    args = parser.parse_args()
    builds = {"insects": os.path.abspath(args.insects)}
    if args.before:
        builds = {"before": os.path.abspath(args.before), "after": builds["insects"]}
    for tool in ("grep", "iconv", "strace", "tmux", "dialog"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed for this measure")

    scratch = tempfile.mkdtemp(prefix="insects-side-")
    out_path = os.path.join(scratch, "out")
    rows = []
    try:
        small, large, huge = make_folders(scratch)
        for label, data in (("1x", small), ("100x", large), ("17 MB", huge)):
            if data != huge:
                commands = {name: [b, "--data", data, "--find", "tick"]
                            for name, b in builds.items()}
                commands["grep -ri"] = ["grep", "-ri", "tick", os.path.join(data, "azarthro")]
                medians = interleaved(commands, args.runs, out_path)
                rows.append((f"--find tick, index {label}", medians, "grep -ri"))
            text = os.path.join(data, "orders", "o25")
            commands = {name: [b, "--data", data, "--topic", "25"] for name, b in builds.items()}
            commands["iconv"] = ["iconv", "-f", "CP437", "-t", "UTF-8", text]
            commands["cat"] = ["cat", text]
            medians = interleaved(commands, args.runs, out_path)
            size = os.path.getsize(text) / 1e6
            rows.append((f"--topic 25, text {label} ({size:.2f} MB)", medians, "iconv"))

        # --topics with its folder named, and found without --data from an empty folder (beside
        # the program: its build tree's data folder).
        empty = os.path.join(scratch, "empty")
        os.makedirs(empty)
        for name, b in builds.items():
            for how, argv in (("--data", [b, "--data", small, "--topics"]),
                              ("without --data", [b, "--topics"])):
                opens, reads = strace_counts(argv, empty)
                print(f"{name} --topics ({how}): {opens} opens, {reads} directory reads")
        commands = {}
        for name, b in builds.items():
            commands[f"{name} --data"] = [b, "--data", small, "--topics"]
            commands[f"{name} without"] = [b, "--topics"]
        old = os.getcwd()
        os.chdir(empty)
        try:
            medians = interleaved(commands, args.runs, out_path)
        finally:
            os.chdir(old)
        for name in builds:
            print(f"{name} --topics: {medians[name + ' --data']:.2f} ms with --data, "
                  f"{medians[name + ' without']:.2f} ms without")

        runs = max(3, args.runs // 4)
        rss = {name: [] for name in builds}
        rss["dialog"] = []
        for _ in range(runs):
            for name, b in builds.items():
                rss[name].append(menu_rss(b, small))
            rss["dialog"].append(dialog_rss(scratch))
        for name, values in rss.items():
            print(f"peak RSS at the main menu, {name}: {statistics.median(values):.2f} MB "
                  f"(min {min(values):.2f})")

        for name, b in builds.items():
            values = [song_wakeups(b, small) for _ in range(max(2, runs // 2))]
            print(f"wake-ups a second while the songs play, {name}: "
                  f"{statistics.median(values):.1f} (runs {', '.join(f'{v:.1f}' for v in values)})")

        if os.path.isdir(args.site):
            try:
                (program, elapsed), (plain, plain_elapsed) = page_idle(args.site, args.idle)
                print(f"idle page, Chromium CPU: the program's page {program:.0f} ms in "
                      f"{elapsed:.0f} s, a static page of its text {plain:.0f} ms in "
                      f"{plain_elapsed:.0f} s (x{program / max(plain, 1):.2f})")
            except Exception as error:  # no browser here: the row is left out
                print(f"idle page: not measured ({error})")
        else:
            print(f"idle page: not measured (no site at {args.site}; ./dev web builds it)")
    finally:
        for t in list(peers.Tmux.open_sessions):
            t.close()
        shutil.rmtree(scratch, ignore_errors=True)

    print()
    for label, medians, peer in rows:
        parts = [f"{name} {ms:.2f} ms" for name, ms in medians.items()]
        ratios = [f"{name}/{peer} x{medians[name] / medians[peer]:.2f}" for name in builds]
        print(f"{label}: " + ", ".join(parts) + "; " + ", ".join(ratios))


if __name__ == "__main__":
    main()
