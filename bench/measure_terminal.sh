#!/usr/bin/env bash
# Measures the program in a real terminal (tmux, 80 x 25): CPU time from the start to the main
# menu's prompt, CPU time over ten idle seconds at the prompt, and the bytes written to the
# terminal for the echo of one keystroke.
#   bench/measure_terminal.sh [path/to/insects]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(readlink -f "${1:-build/insects}")
# The tmux server's socket and the pane's output in a folder of this run's own, removed at the end
# (tmux's kill-server leaves its socket file behind).
scratch=$(mktemp -d "${TMPDIR:-/tmp}/insects-measure.XXXXXX")
socket=$scratch/socket
out=$scratch/out
: >"$out"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
ticks=$(getconf CLK_TCK)

cpu_ms() {  # user + system time of a process, in milliseconds
  local fields
  read -r -a fields < "/proc/$1/stat"
  echo $(( (fields[13] + fields[14]) * 1000 / ticks ))
}
wait_for() {  # text on the screen
  for _ in $(seq 1 200); do
    tmux -S "$socket" capture-pane -p -t m | grep -q "$1" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $1" >&2
  exit 1
}

tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -s m \
  "cd data && LC_ALL=C.UTF-8 exec $binary"
tmux -S "$socket" pipe-pane -t m -o "cat >> $out"
pid=$(tmux -S "$socket" display-message -p -t m '#{pane_pid}')
wait_for "Press ENTER to continue"
tmux -S "$socket" send-keys -t m Enter
wait_for "ENTER choice (number)"
sleep 0.2
start_to_menu=$(cpu_ms "$pid")
sleep 10
idle=$(( $(cpu_ms "$pid") - start_to_menu ))

before=$(stat -c %s "$out")
tmux -S "$socket" send-keys -t m 4
sleep 0.5
after=$(stat -c %s "$out")

echo "CPU time from start to the main menu prompt: ${start_to_menu} ms (of a 3-4 s start-up)"
echo "CPU time over 10 idle seconds at the prompt: ${idle} ms ($(awk "BEGIN{printf \"%.2f\", $idle/100}") % of a core)"
echo "bytes written to the terminal for one keystroke echo: $(( after - before ))"
