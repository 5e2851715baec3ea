#!/usr/bin/env bash
# The command line beside grep and iconv, and the program at rest beside dialog (see
# bench/side_by_side.py).
#   bench/side_by_side.sh [path/to/insects] [more options of side_by_side.py...]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/insects}
shift || true
exec python3 bench/side_by_side.py "$program" "$@"
