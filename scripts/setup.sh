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
  # Qt's private text headers, for the one file that keeps long lists quick
  # (src/editor/rtf/linear_lists.cpp says why)
  qt6-base-private-dev
  # thesaurus data and spelling: every thesaurus and dictionary Debian ships
  # for a language of the thesaurus list (the same table as
  # src/thesaurus/language_table.cpp; a test keeps the two in step);
  # mythes-pl brings LibreOffice's core with it (about 220 MB more)
  libmythes-dev libhunspell-dev
  mythes-da mythes-de mythes-de-ch mythes-en-au mythes-en-us mythes-es mythes-fr
  mythes-it mythes-no mythes-pt-br mythes-pt-pt mythes-sv mythes-ca mythes-ru
  mythes-cs mythes-hu mythes-sl mythes-ar mythes-sk mythes-ro mythes-uk
  mythes-lv mythes-is mythes-bg mythes-pl
  hunspell-da hunspell-de-de hunspell-de-ch hunspell-en-au hunspell-en-gb
  hunspell-en-us hunspell-en-ca hunspell-en-za hunspell-es hunspell-fr hunspell-it
  hunspell-nl hunspell-no hunspell-pt-br hunspell-pt-pt hunspell-sv hunspell-ca
  hunspell-el hunspell-tr hunspell-ru hunspell-cs hunspell-hu hunspell-pl
  hunspell-sl hunspell-eu hunspell-ko hunspell-af hunspell-ar hunspell-he
  hunspell-sk hunspell-ro hunspell-hr hunspell-uk hunspell-be myspell-et
  hunspell-lv hunspell-sr hunspell-is hunspell-bg
  # offline translation for the language router: Apertium and the pairs that
  # connect the thesaurus languages (English, French, Italian, Portuguese
  # through Spanish)
  apertium apertium-eng-spa apertium-fr-es apertium-es-it apertium-es-pt
  # offline English rhymes: the CMU pronouncing dictionary
  festlex-cmu
  # meanings of English words (WordNet, then GCIDE), and the bilingual
  # dictionaries between English and each language with a thesaurus that
  # Debian has in both directions: the router translates with them where
  # Apertium has no pair, and the meanings of a foreign word come from them
  dict-wn dict-gcide
  # WordNet's own database: senses numbered by use, usage counts, and the
  # exception lists that give the base form of an irregular word (went, mice)
  wordnet-base
  dict-freedict-eng-ara dict-freedict-ara-eng dict-freedict-eng-ces
  dict-freedict-ces-eng dict-freedict-eng-dan dict-freedict-dan-eng
  dict-freedict-eng-deu dict-freedict-deu-eng dict-freedict-eng-fra
  dict-freedict-fra-eng dict-freedict-eng-hun dict-freedict-hun-eng
  dict-freedict-eng-ita dict-freedict-ita-eng dict-freedict-eng-pol
  dict-freedict-pol-eng dict-freedict-eng-por dict-freedict-por-eng
  dict-freedict-eng-spa dict-freedict-spa-eng dict-freedict-eng-swe
  dict-freedict-swe-eng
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

# One dpkg-query for the whole list keeps the check quick when all is there.
declare -A installed=()
while read -r name status; do
  [ "$status" = "installed" ] && installed["$name"]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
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
