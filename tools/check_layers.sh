#!/bin/sh
# Checks that each folder of the program includes only its own folder and the folders below it,
# that the core includes no header of the terminal, the sound card or the host's system calls, and
# that the core's unit tests (tests/, not tests/platform/) include nothing of the platform.
# Usage: check_layers.sh SOURCE_DIR. Prints each offending line; fails if there is one.
cd "${1:-.}" || exit 2
layers="console recovery shell reference key program hostcommon platform web"  # bottom first
status=0
rank() { i=0; for l in $layers; do [ "$l" = "$1" ] && { echo $i; return; }; i=$((i + 1)); done; echo -1; }
for folder in $layers; do
  mine=$(rank "$folder")
  # A folder's own rooms (platform/ has some) are part of its layer; its tests are not.
  for file in $(find "$folder" -path "$folder/tests" -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sort); do
    [ -f "$file" ] || continue
    for used in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
      theirs=$(rank "$used")
      if [ "$theirs" -lt 0 ] || [ "$theirs" -gt "$mine" ]; then
        echo "$file includes $used/, a folder above it"
        status=1
      fi
    done
    if [ "$mine" -lt "$(rank program)" ] || [ "$folder" = program ]; then
      if grep -nE '^#include <(n?curses|term|termios|unistd|fcntl|poll|signal|alsa/|sys/)' "$file"; then
        echo "$file: the core includes a host header"
        status=1
      fi
    fi
  done
done
for file in $(grep -rlE '^#include "program/' console recovery shell reference key hostcommon platform web); do
  [ "$file" = platform/main.cpp ] || [ "$file" = web/main.cpp ] ||
    { echo "$file includes the state loop"; status=1; }
done
# The core's unit tests are linked without the platform; its headers stay out of them as well.
for file in $(grep -lE '^#include "platform/' tests/*.cpp tests/*.h 2>/dev/null); do
  echo "$file: a core test includes the platform"
  status=1
done
exit $status
