#!/usr/bin/env bash
# Makes docs/batch-overlay.png: the overlay valto-cli batch draws for the
# smear chula-001 of the shared datasets beside the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -G Ninja >/dev/null
cmake --build --preset release --target valto-cli -j "$(nproc)" >/dev/null
smear=../shared/datasets/chula-rbc-12/chula-001.bmp
[ -f "$smear" ] || { echo "The smear image $smear is missing." >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd build/release && ./valto-cli batch --magnification 1000 --overlays "$out" "$OLDPWD/$smear" >/dev/null)
cp "$out/chula-001.overlay.png" docs/batch-overlay.png
echo "Wrote docs/batch-overlay.png"
