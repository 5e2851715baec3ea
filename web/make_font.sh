#!/usr/bin/env bash
# Makes site/font/screen.woff2: DejaVu Sans Mono (Debian's fonts-dejavu-core) cut down to the
# glyphs of code page 437, and copies its licence beside it. Needs python3-fonttools and
# python3-brotli. The result is kept in the repository, so building the site does not need this.
set -euo pipefail
cd "$(dirname "$0")"
codes=$(grep -o '0x[0-9A-F]\{4\}' ../hostcommon/cp437.cpp | sort -u | paste -sd, -)
python3 -m fontTools.subset /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf --unicodes="$codes" \
  --flavor=woff2 --layout-features='' --no-hinting --output-file=site/font/screen.woff2
cp /usr/share/doc/fonts-dejavu-core/copyright site/font/LICENSE
