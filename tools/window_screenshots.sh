#!/usr/bin/env bash
# Takes the window's pictures in docs/ (window.png, window-narrow.png, window-zoom.png,
# help-transliteration.png) from build/sulam32, on a private Xvfb display with openbox. Needs
# xvfb, openbox, xdotool, x11-utils and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
display=:$((RANDOM % 500 + 300))
work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
pids=("$xvfb")
trap 'kill "${pids[@]}" 2> /dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_CONFIG_HOME=$work  # a first run: no zoom or size kept from before
sleep 1
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 0.5

visible() {  # visible SEARCH-OPTION PATTERN: the id of the window, once it is shown
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible "$1" "$2" 2> /dev/null | head -1) && [ -n "$id" ] && {
      echo "$id"; return; }
    sleep 0.1
  done
  echo "no window $2" >&2
  exit 1
}
shot() {  # shot ID FILE: the window with its frame
  sleep 0.5
  import -frame -window "$1" "$2"
}

# A short document of a few lines, one of them empty.
cat > "$work/basmala.txt" << 'TEXT'
bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi
[@l]hamdu lillaAHi rabbi [@l]'aalamiina

[@l]rrahmaAni [@l]rrahiimi maAliki yawmi [@l]ddiini
TEXT
(cd build && exec ./sulam32 "$work/basmala.txt") &
pids+=($!)
# The title, "basmala.txt — Sulam32", holds a dash that xdotool's name search does not match.
window=$(visible --class sulam32)
xdotool windowactivate --sync "$window" 2> /dev/null || true
xdotool mousemove 0 0
shot "$window" docs/window.png
xdotool windowsize --sync "$window" 280 "$(xwininfo -id "$window" | awk '/Height:/{print $2}')"
shot "$window" docs/window-narrow.png
xdotool windowsize --sync "$window" 760 560
xdotool key --window "$window" ctrl+equal
shot "$window" docs/window-zoom.png
xdotool key --window "$window" F1
help=$(visible --name '^Transliteration')
shot "$help" docs/help-transliteration.png
