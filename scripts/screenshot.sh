#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window with a blood-smear image open
# (and its negative beside it), and docs/screenshot-histogram.png: the same
# smear with its histogram window, both rendered under a virtual X display;
# the user manual's principal.png and histograma.png are copies of them, and
# its historial.png and asistente.png show the clinical history form and the
# wizard as they first open.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -G Ninja >/dev/null
cmake --build --preset release --target valto-screenshot -j "$(nproc)" >/dev/null
smear=../shared/datasets/bccd/bccd-001.bmp
[ -f "$smear" ] || { echo "The smear image $smear is missing." >&2; exit 1; }
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# Settings of its own, so the user's are neither read nor changed.
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1600x1000x24" \
    build/release/valto-screenshot "$smear" docs/screenshot.png docs/screenshot-histogram.png \
    docs/manual/historial.png docs/manual/asistente.png
# The user manual shows the same two pictures, and the clinical history form
# and the wizard.
cp docs/screenshot.png docs/manual/principal.png
cp docs/screenshot-histogram.png docs/manual/histograma.png
echo "Wrote docs/screenshot.png and docs/screenshot-histogram.png, their copies in docs/manual/, and docs/manual/historial.png and asistente.png"
