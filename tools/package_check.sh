#!/usr/bin/env bash
# Builds the Debian packages (tools/setup.sh package, which runs lintian on them), installs them as
# a user would, runs the installed command-line tool and the input methods' end-to-end tests against
# the installed IBus component and fcitx5 addon, and removes the packages again, also when a step fails. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh package
packages=(sulam-data sulam sulam32 ibus-sulam fcitx5-sulam)
remove() { DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge "${packages[@]}" >/dev/null; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y ./build-deb/sulam-data_*.deb ./build-deb/sulam_*.deb \
  ./build-deb/sulam32_*.deb ./build-deb/ibus-sulam_*.deb ./build-deb/fcitx5-sulam_*.deb
dpkg -L sulam | grep -qx /usr/bin/sulam
/usr/bin/sulam help >/dev/null
echo 'bis#####mi' | /usr/bin/sulam unicode
# ibus-daemon finds the installed component among the system's own.
dbus-run-session -- /usr/bin/python3 tests/ime/ibus_end_to_end.py \
  --components /usr/share/ibus/component --sulam /usr/bin/sulam --daemon "$(command -v ibus-daemon)"
# fcitx5 finds the installed addon where it looks for its own; the test program comes from this tree.
addon=$(dpkg -L fcitx5-sulam | grep '/fcitx5/sulam\.so$')
cmake -S . -B build-deb/fcitx5-test -DCMAKE_BUILD_TYPE=Release -DSULAM_BUILD_WEB=OFF >/dev/null
cmake --build build-deb/fcitx5-test --target fcitx5_end_to_end -j4 >/dev/null
build-deb/fcitx5-test/tests/ime/fcitx5_end_to_end --sulam /usr/bin/sulam \
  --addon-dir "$(dirname "$addon")" --data-dir /usr/share/fcitx5
/usr/libexec/sulam-ime-setup --help >/dev/null
echo "packages: built, lintian-clean, installed and tried; removed on exit"
