#!/usr/bin/env bash
# Makes the PNG icons of site/ from the SVG ones with headless Chromium: 192 and 512 for the web
# app manifest, a maskable 512 (the drawing inside the middle 72 %) and 180 for iOS home screens.
# The results are kept in the repository, so building the site does not need this.
set -euo pipefail
cd "$(dirname "$0")/site"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
shot() {  # shot SVG SIZE OUTPUT
  printf '<html><body style="margin:0;background:#000"><img src="%s" width="%s" height="%s"></body></html>' \
    "$1" "$2" "$2" >"$profile/icon.html"
  cp "$1" "$profile/"
  chromium --headless=new "${sandbox[@]}" --disable-gpu --user-data-dir="$profile/p" \
    --hide-scrollbars --window-size="$2,$2" --screenshot="$PWD/$3" "file://$profile/icon.html" \
    >/dev/null 2>&1
}
shot icon.svg 192 icon-192.png
shot icon.svg 512 icon-512.png
shot icon.svg 180 icon-180.png
shot icon-maskable.svg 512 icon-maskable-512.png
