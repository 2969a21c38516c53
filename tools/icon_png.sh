#!/usr/bin/env bash
# Renders data/sulam32.svg to the PNG sizes in data/icons/, for the window's own icon (the Qt
# build has no SVG reader) and for desktops that want bitmap icons. Needs chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(--headless --disable-gpu --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$work/profile"
       --default-background-color=00000000)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
for size in 16 24 32 48 64 128 256; do
  cat > "$work/icon.html" <<HTML
<html><body style="margin:0"><img src="file://$PWD/data/sulam32.svg" width="$size" height="$size"
style="display:block"></body></html>
HTML
  chromium "${flags[@]}" --window-size="$size,$size" --screenshot="$PWD/data/icons/sulam32-$size.png" \
    "file://$work/icon.html" > /dev/null 2>&1
done
