#!/usr/bin/env bash
# The program side by side with dialog and less (see bench/peers.py).
#   bench/peers.sh [path/to/insects]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 bench/peers.py "${1:-build/insects}" ${PEERS_OPTIONS:-}
