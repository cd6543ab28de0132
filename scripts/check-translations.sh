#!/usr/bin/env bash
# scripts/check-translations.sh LUPDATE: runs lupdate over the desktop's
# sources into a copy of src/gui/translations/valto_es.ts and fails when a
# message has no finished Spanish translation or when the committed file is
# not what lupdate makes of the sources (`cmake --build --preset ci --target
# update_translations` brings it up to date).
set -euo pipefail
lupdate=$1
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp src/gui/translations/valto_es.ts "$work/valto_es.ts"
"$lupdate" -silent -no-obsolete -locations none -extensions cpp,h src/gui -ts "$work/valto_es.ts"
if grep -q 'type="unfinished"' "$work/valto_es.ts"; then
  echo "translations: messages without a finished Spanish translation:" >&2
  grep -B2 'type="unfinished"' "$work/valto_es.ts" | grep '<source>' >&2
  exit 1
fi
diff -u src/gui/translations/valto_es.ts "$work/valto_es.ts" >&2 ||
  { echo "translations: valto_es.ts is not up to date with the sources" >&2; exit 1; }
echo "translations: every message of the desktop has its Spanish translation"
