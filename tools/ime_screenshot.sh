#!/usr/bin/env bash
# Takes docs/ime.png: the input method typing into a GTK text entry under Xvfb, through the IBus
# GTK module (ibus-gtk3), with one line committed and a word still in the preedit; and
# docs/ime-setup.png, its preferences window (sulam-ime-setup) on the same display.
# Usage: tools/ime_screenshot.sh [BUILD_DIR] [OUTPUT.png [SETUP.png]]
#   (needs xvfb, openbox, xdotool, imagemagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
output=${2:-docs/ime.png}
setup_output=${3:-docs/ime-setup.png}
[ -x "$build/ibus-engine-sulam" ] || { echo "no $build/ibus-engine-sulam: build first" >&2; exit 1; }
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- "$0" "$build" "$output" "$setup_output"
fi

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
export IBUS_ADDRESS="unix:path=$scratch/ibus.socket"
export DISPLAY=:87 GTK_IM_MODULE=ibus NO_AT_BRIDGE=1
Xvfb "$DISPLAY" -screen 0 760x400x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 1
openbox >/dev/null 2>&1 & pids+=($!)
IBUS_COMPONENT_PATH=$build/ibus/component ibus-daemon --panel=disable --emoji-extension=disable \
  --config=disable --cache=none --address="$IBUS_ADDRESS" >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do [ -S "$scratch/ibus.socket" ] && break; sleep 0.1; done

/usr/bin/python3 - <<'PY' & pids+=($!)
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
css = Gtk.CssProvider()
css.load_from_data(b"entry { font: 30px 'Noto Naskh Arabic'; padding: 14px; } window { background: #fff; }")
Gtk.StyleContext.add_provider_for_screen(__import__("gi.repository.Gdk", fromlist=["Gdk"]).Screen.get_default(),
                                         css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
window = Gtk.Window(title="Typing with the sulam input method")
window.set_default_size(740, 110)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6, margin=10)
entry = Gtk.Entry()
box.pack_start(entry, False, False, 0)
note = Gtk.Label(label="Typed: bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii    "
                       "(the last word, underlined, is still the preedit)", xalign=0)
box.pack_start(note, False, False, 0)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
PY
sleep 2
window=$(xdotool search --sync --name "Typing with the sulam" | head -1)
xdotool windowactivate --sync "$window" windowfocus --sync "$window"
sleep 0.5
# The engine keeps the user's layout ("default"), which the command then fails to hand to
# setxkbmap; the engine is set all the same.
ibus engine sulam || true
[ "$(ibus engine)" = sulam ]
sleep 0.5
# Typed into the entry: one line committed word by word, and "[@l]rrahii" left in the preedit.
xdotool type --delay 40 "bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii"
sleep 1
import -window "$window" -frame "$output"
echo "wrote $output"

# The preferences window, with a few choices other than the defaults, as the key file holds them.
mkdir -p "$XDG_CONFIG_HOME/sulam32"
printf '[Input method]\nvocalisation=light\nquranic=a\nlatin-preedit=false\n' > "$XDG_CONFIG_HOME/sulam32/ime.conf"
QT_QPA_PLATFORM=xcb "$build/sulam-ime-setup" >/dev/null 2>&1 & pids+=($!)
setup_window=$(xdotool search --sync --name '^Arabic \(Sulam32\) input method$' | head -1)
xdotool windowactivate --sync "$setup_window"
sleep 1.5
import -window "$setup_window" -frame "$setup_output"
echo "wrote $setup_output"
