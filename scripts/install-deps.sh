#!/usr/bin/env bash
# Installs the Debian packages VALTO needs to build, test and run, where missing,
# and generates the Spanish locale the tests run under once more.
set -euo pipefail

packages=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libpng-dev libtiff-dev
          qt6-image-formats-plugins fonts-dejavu-core libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb
          xauth locales libxml2-utils)
# poppler-utils: the report tests read the PDF back (pdftotext, pdffonts,
# pdfimages) and render its first page (pdftoppm).
packages+=(poppler-utils)
# Spanish on the desktop: Qt's own translations, and lupdate/lrelease with
# their CMake functions for the program's; Liberation Sans, which
# fontconfig offers for "Arial", for the histogram window's texts; and
# dpkg-dev for the package's computed dependencies.
packages+=(qt6-translations-l10n qt6-l10n-tools qt6-tools-dev fonts-liberation2 dpkg-dev)
# libdeflate for the batch's overlay PNG files: several times faster than
# zlib at its fastest level, which Qt's PNG writer uses.
packages+=(libdeflate-dev)
# faketime, to run the date tests again with the system clock moved.
packages+=(faketime)
# A clinic's shared patient store: Qt's PostgreSQL driver, and the server
# whose throwaway clusters the store's tests start (openssl makes the
# certificate of the one that offers TLS).
packages+=(libqt6sql6-psql postgresql openssl)
packages+=("$@")

# The locale of a Spanish-speaking clinic, where numbers take a decimal comma.
test_locale=es_ES.UTF-8

sudo=""
as_root() {
  if [ "$(id -u)" -ne 0 ] && [ -z "$sudo" ]; then
    command -v sudo >/dev/null || { echo "Root is needed for: $*, and there is no sudo" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo "$@"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# "locale -a" names es_ES.UTF-8 as es_ES.utf8.
has_test_locale() { grep -qix "${test_locale%.UTF-8}.utf8" <<<"$(locale -a 2>/dev/null)"; }
if ! has_test_locale; then
  echo "Generating the locale $test_locale"
  # Enabled in /etc/locale.gen, so that a later locale-gen keeps it.
  if grep -qE "^[# ]*$test_locale UTF-8" /etc/locale.gen 2>/dev/null; then
    as_root sed -i -E "s/^[# ]*($test_locale UTF-8)/\1/" /etc/locale.gen
  else
    echo "$test_locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen --keep-existing >/dev/null
  has_test_locale || { echo "The locale $test_locale could not be generated" >&2; exit 1; }
fi
