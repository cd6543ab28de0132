#!/usr/bin/env bash
# scripts/check-package.sh BUILD: makes the Debian package from the build
# folder BUILD, unpacks it into a scratch root, checks that it holds what an
# installation needs, and starts the installed valto-cli --help and the
# installed valto (on the offscreen platform, stopped after a few seconds).
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B package >"$root/cpack.log" 2>&1) || { cat "$root/cpack.log" >&2; exit 1; }
deb=$(ls "$build"/package/valto_*.deb)
dpkg -x "$deb" "$root/install"

fail() { echo "package: $*" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "no computed dependency on Qt Widgets"
dpkg-deb -f "$deb" Recommends | grep -q "libqt6sql6-psql" || fail "Qt's PostgreSQL driver is not recommended"
for file in usr/bin/valto usr/bin/valto-cli usr/share/applications/valto.desktop \
    usr/share/icons/hicolor/48x48/apps/valto.png usr/share/valto/translations/valto_es.qm \
    usr/share/valto/ee/EE1_X800.ee usr/share/valto/ee/EE2_X2000.ee usr/share/doc/valto/manual/index.html \
    usr/share/doc/valto/manual/indice.html; do
  [ -s "$root/install/$file" ] || fail "$file is missing"
done

# The desktop entry by the freedesktop rules, where the checker is installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$root/install/usr/share/applications/valto.desktop" || fail "the desktop entry is not valid"
fi

part=no
for found in "$root"/install/usr/lib/valto/valto-cli-qt.so "$root"/install/usr/lib/*/valto/valto-cli-qt.so; do
  [ -s "$found" ] && part=yes
done
[ "$part" = yes ] || fail "valto-cli's Qt part (valto-cli-qt.so) is missing"
"$root/install/usr/bin/valto-cli" --help >"$root/help.txt" || fail "valto-cli --help failed"
grep -q "^Usage: valto-cli COMMAND" "$root/help.txt" || fail "valto-cli --help printed no usage"

# The desktop program answers --help and --version without any display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/install/usr/bin/valto" --help >"$root/valto-help.txt" ||
  fail "valto --help failed without a display"
grep -q "^Uso: valto" "$root/valto-help.txt" || fail "valto --help printed no usage"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/install/usr/bin/valto" --version | grep -q "^valto [0-9]" ||
  fail "valto --version printed no version"
# Without a display at all it says so in Spanish instead of aborting.
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/install/usr/bin/valto" 2>"$root/valto-nodisplay.txt"; then
  fail "valto started without a display"
fi
grep -q "^valto: no hay pantalla" "$root/valto-nodisplay.txt" || fail "valto without a display did not say why"
grep -q "^Exec=valto %F$" "$root/install/usr/share/applications/valto.desktop" ||
  fail "the desktop entry does not hand the files to valto"

# Run in a folder without the predesigned elements, the installed programs
# read them from their own share/valto/ee.
mkdir -p "$root/home" "$root/elsewhere"
picture=$(cd "$(dirname "$0")/.." && pwd)/tests/golden/apply/input.bmp
(cd "$root/elsewhere" && "$root/install/usr/bin/valto-cli" nuclei --magnification 800 "$picture") \
  >/dev/null 2>"$root/nuclei.err" || { cat "$root/nuclei.err" >&2; fail "the installed valto-cli nuclei failed"; }
if grep -q "No se encontro el Elemento Estructura" "$root/nuclei.err"; then
  fail "the installed valto-cli did not find the predesigned elements"
fi

# The records command lives in valto-cli's Qt part: the installed program
# finds the installed part.
mkdir -p "$root/home"
"$root/install/usr/bin/valto-cli" records --db "$root/home/records.db" list >"$root/records.txt" 2>&1 ||
  { cat "$root/records.txt" >&2; fail "the installed valto-cli did not load its Qt part"; }

# Started in a folder without the predesigned elements, with settings and
# data of its own. A program that starts runs until `timeout` stops it
# (status 124); one that fails at start ends sooner with another status.
status=0
(cd "$root/elsewhere" && HOME="$root/home" XDG_CONFIG_HOME="$root/home/config" XDG_DATA_HOME="$root/home/data" \
  QT_QPA_PLATFORM=offscreen timeout 4 "$root/install/usr/bin/valto") 2>"$root/valto.err" || status=$?
[ "$status" -eq 124 ] || { cat "$root/valto.err" >&2; fail "the installed valto ended at start with status $status"; }
if grep -q "translation .* was not found" "$root/valto.err"; then
  cat "$root/valto.err" >&2
  fail "the installed valto did not find its translations"
fi
echo "package $(basename "$deb"): installs and starts"
