#!/usr/bin/env bash
# Measures what the sound costs the program at rest, in a real terminal (tmux, 80 x 25), with a
# sound device that ALSA's file output into /dev/null stands in for (ALSA reads ALSA_CONFIG_PATH
# itself; the stream keeps such an output to real time):
#   - resident memory (now and peak) and shared libraries mapped at the main menu,
#   - wake-ups (context switches of all the program's threads) over idle seconds at the menu,
#   - the same over 10 seconds while the cricket songs play (from a second into the first song),
#   - the same after the cricket-song presentation, at the prompt of the text that follows it;
# and, without a sound device, the time from exec to the maker screen over many runs (the program
# on a pseudo-terminal of its own, ended by SIGTERM), which waits for no audio back end.
#   bench/measure_sound.sh [path/to/insects] [idle seconds, default 10] [start-up runs, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(readlink -f "${1:-build/insects}")
idle=${2:-10}
runs=${3:-30}
# The tmux server's socket and the ALSA configuration in a folder of this run's own, removed at the
# end (tmux's kill-server leaves its socket file behind).
scratch=$(mktemp -d "${TMPDIR:-/tmp}/insects-sound.XXXXXX")
socket=$scratch/socket
asoundrc=$scratch/asoundrc
echo 'pcm.!default { type file; slave.pcm { type null }; file "/dev/null"; format "raw" }' >"$asoundrc"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

wait_for() {  # text on the screen, within $2 seconds (default 10)
  local tries=$(( ${2:-10} * 20 ))
  for _ in $(seq 1 "$tries"); do
    tmux -S "$socket" capture-pane -p -t m | grep -q "$1" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $1" >&2
  exit 1
}
switches() {  # context switches of every thread of the process so far
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
report() {  # where [seconds, default the idle seconds]
  local rss hwm libs threads before after seconds=${2:-$idle}
  rss=$(awk '/^VmRSS/ { print $2 }' /proc/"$pid"/status)
  hwm=$(awk '/^VmHWM/ { print $2 }' /proc/"$pid"/status)
  libs=$(awk '$6 ~ /\.so/ { print $6 }' /proc/"$pid"/maps | sort -u | wc -l)
  threads=$(ls /proc/"$pid"/task | wc -l)
  before=$(switches "$pid")
  sleep "$seconds"
  after=$(switches "$pid")
  printf '%-34s RSS %6.2f MB  peak %6.2f MB  libraries %3d  threads %2d  wake-ups %5d in %ss (%.1f/s)\n' \
    "$1" "$(awk "BEGIN{print $rss/1024}")" "$(awk "BEGIN{print $hwm/1024}")" "$libs" "$threads" \
    $(( after - before )) "$seconds" "$(awk "BEGIN{print ($after-$before)/$seconds}")"
}

tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -s m \
  "cd data && ALSA_CONFIG_PATH=$asoundrc LC_ALL=C.UTF-8 exec $binary"
pid=$(tmux -S "$socket" display-message -p -t m '#{pane_pid}')
wait_for "Press ENTER to continue"
tmux -S "$socket" send-keys -t m Enter
wait_for "ENTER choice (number)"
sleep 0.5
echo "$binary"
report "at the main menu"

tmux -S "$socket" send-keys -t m 1 Enter
wait_for "THE MAJOR GROUPS OF INSECTS"
wait_for "ENTER choice"
tmux -S "$socket" send-keys -t m 1 2 Enter
wait_for "FIGHTING SONG" 20
sleep 1
report "during the songs" 10
wait_for "ORTHOPTERA" 60
sleep 3  # past the end of the last pause and any lingering of the stream
report "after the presentation"

python3 - "$binary" "$runs" <<'EOF'
import fcntl, os, pty, select, signal, statistics, struct, sys, termios, time
binary, runs = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(runs):
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir("data")
        os.environ.update(LC_ALL="C.UTF-8", TERM="xterm")
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execv(binary, [binary])
    out = b""
    while "▒".encode() * 10 not in out:  # the maker screen's shading
        if not select.select([fd], [], [], 5)[0]:
            break
        out += os.read(fd, 65536)
    times.append((time.monotonic() - start) * 1000)
    os.kill(pid, signal.SIGTERM)
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)
print(f"exec to the maker screen, {runs} runs:  min {min(times):.1f} ms  "
      f"median {statistics.median(times):.1f} ms  max {max(times):.1f} ms")
EOF
