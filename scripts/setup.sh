#!/usr/bin/env bash
# Shared set-up of ./run and ./test: install the Debian packages that are
# missing, configure once, build.  Quick when everything is in place.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${IDEABURST_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  # toolchain
  cmake ninja-build g++ pkg-config
  # Qt 6 widgets, printing, XML, tests
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # thesaurus data and spelling
  libmythes-dev mythes-en-us mythes-de mythes-fr mythes-es mythes-it
  mythes-pl  # lines longer than MyThes's buffer: the word source reads them whole
  libhunspell-dev hunspell-en-us hunspell-de-de hunspell-fr hunspell-es hunspell-it
  # offline translation for the language router: Apertium and the pairs that
  # connect the thesaurus languages (English, French, Italian, Portuguese
  # through Spanish)
  apertium apertium-eng-spa apertium-fr-es apertium-es-it apertium-es-pt
  # offline English rhymes: the CMU pronouncing dictionary
  festlex-cmu
  # HTTP and TLS, loopback test servers
  libcurl4-openssl-dev libssl-dev openssl libcpp-httplib-dev
  # metric-compatible fonts for Arial, Times New Roman, Courier New, Calibri
  fonts-liberation2 fonts-crosextra-carlito
  # a display for screenshots and the offscreen tests' fonts
  xvfb xauth
  # the Debian package: Depends from the shared libraries (dpkg-shlibdeps),
  # the validators of the menu entry and the software-centre metadata, and
  # man to check the manual pages render
  dpkg-dev desktop-file-utils appstream man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi
# A compiler cache, where one is installed, makes rebuilds of other clones quick.
if command -v ccache >/dev/null 2>&1; then GENERATOR+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Qt's moc step only rescans headers it has already seen; when files were
# added or removed since the last build, make it start afresh.
list_file="$BUILD_DIR/.source-list"
current="$(cd "$ROOT" && find src tests tools bench fuzz -name '*.h' -o -name '*.cpp' 2>/dev/null | sort | md5sum)"
if [ "$(cat "$list_file" 2>/dev/null)" != "$current" ]; then
  find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
echo "$current" > "$list_file"
