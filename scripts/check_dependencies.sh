#!/usr/bin/env bash
# Fails when one of our libraries uses another of our libraries that it does
# not declare (directly, or through what it declares) in src/CMakeLists.txt:
# by a symbol its objects need and the other defines, or by including a
# header from the other's folder.  An edge the build does not know of is a
# layering slip: the next change would make it a cycle, or a test program
# that links only the library would not link.
#
#   scripts/check_dependencies.sh BUILD_DIR
set -euo pipefail
BUILD_DIR="${1:?usage: check_dependencies.sh BUILD_DIR}"
SRC_DIR="$(cd "$(dirname "$0")/.." && pwd)/src"
EDGES="$BUILD_DIR/library_dependencies.txt"
[ -f "$EDGES" ] || { echo "check_dependencies: $EDGES is missing (configure the build first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

: > "$work/defined"
: > "$work/used"
while IFS='|' read -r lib folder deps; do
  [ -n "$lib" ] || continue
  archive="$BUILD_DIR/src/lib$lib.a"
  [ -f "$archive" ] || { echo "check_dependencies: $archive is not built" >&2; exit 2; }
  # Strong definitions only: inline functions and template instances are
  # weak and land in every library that uses them.
  nm -g --defined-only --format=posix "$archive" 2>/dev/null \
    | awk -v lib="$lib" 'NF >= 2 && $2 ~ /^[TDBRG]$/ { print "sym", $1, lib }' >> "$work/defined"
  nm -u --format=posix "$archive" 2>/dev/null \
    | awk -v lib="$lib" 'NF >= 2 && $2 == "U" { print "sym", lib, $1 }' >> "$work/used"
  # The folder's own files (subfolders are libraries of their own).
  for f in "$SRC_DIR/$folder"/*.cpp "$SRC_DIR/$folder"/*.h; do
    # main.cpp is the program's entry point, built into the executable.
    [ -f "$f" ] && [ "$(basename "$f")" != main.cpp ] || continue
    sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(.*\)/[^/]*"|\1|p' "$f" \
      | awk -v lib="$lib" -v file="${f#"$SRC_DIR"/}" '{ print "inc", lib, $1, file }' >> "$work/used"
  done
done < "$EDGES"

awk '
  FNR == 1 { file++ }
  file == 1 {
    split($0, parts, "|")
    lib = parts[1]
    libs[lib] = 1
    libOfFolder[parts[2]] = lib
    n = split(parts[3], ds, " ")
    for (i = 1; i <= n; i++) direct[lib, ds[i]] = 1
    next
  }
  file == 2 { if (!($2 in owner)) owner[$2] = $3; next }
  file == 3 {
    if (!closureDone) {
      for (a in libs) reach[a, a] = 1
      for (k in direct) { split(k, p, SUBSEP); reach[p[1], p[2]] = 1 }
      changed = 1
      while (changed) {
        changed = 0
        for (k in reach) {
          split(k, p, SUBSEP)
          for (c in libs)
            if (((p[2], c) in reach) && !((p[1], c) in reach)) { reach[p[1], c] = 1; changed = 1 }
        }
      }
      closureDone = 1
    }
    user = $2
    if ($1 == "sym") {
      if (!($3 in owner)) next
      o = owner[$3]; what = "symbol " $3
    } else {
      if (!($3 in libOfFolder)) next
      o = libOfFolder[$3]; what = "header of " $3 "/ in " $4
    }
    if ((user, o) in reach) next
    key = user " -> " o
    if (!(key in seen)) { seen[key] = what; order[++count] = key }
    next
  }
  END {
    for (i = 1; i <= count; i++) print order[i] "\t" seen[order[i]]
    exit count > 0
  }
' "$EDGES" "$work/defined" "$work/used" > "$work/report" || {
  echo "Undeclared dependencies between libraries (user -> owner, one use each):"
  while IFS=$'\t' read -r edge what; do
    case "$what" in
      "symbol "*) what="symbol $(echo "${what#symbol }" | c++filt)" ;;
    esac
    echo "  $edge: $what"
  done < "$work/report"
  echo "Declare the dependency in src/CMakeLists.txt, or move the code to where it belongs."
  exit 1
}
echo "Dependencies: every library uses only the libraries it declares."
