#!/usr/bin/env bash
# Fails when one of our libraries uses a symbol that another of our
# libraries defines without declaring it (directly, or through what it
# declares) in src/CMakeLists.txt.  An edge the build does not know of is a
# layering slip: the next change would make it a cycle, or a test program
# that links only the library would not link.
#
#   scripts/check_dependencies.sh BUILD_DIR
set -euo pipefail
BUILD_DIR="${1:?usage: check_dependencies.sh BUILD_DIR}"
EDGES="$BUILD_DIR/library_dependencies.txt"
[ -f "$EDGES" ] || { echo "check_dependencies: $EDGES is missing (configure the build first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

: > "$work/defined"
: > "$work/undefined"
while IFS=: read -r lib deps; do
  [ -n "$lib" ] || continue
  archive="$(find "$BUILD_DIR/src" -maxdepth 1 -name "lib$lib.a" | head -n 1)"
  [ -n "$archive" ] || { echo "check_dependencies: lib$lib.a is not built" >&2; exit 2; }
  # Strong definitions only: inline functions and template instances are
  # weak and land in every library that uses them.
  nm -g --defined-only --format=posix "$archive" 2>/dev/null \
    | awk -v lib="$lib" 'NF >= 2 && $2 ~ /^[TDBRG]$/ { print $1, lib }' >> "$work/defined"
  nm -u --format=posix "$archive" 2>/dev/null \
    | awk -v lib="$lib" 'NF >= 2 && $2 == "U" { print lib, $1 }' >> "$work/undefined"
done < "$EDGES"

awk '
  FNR == 1 { file++ }
  file == 1 {
    split($0, parts, ":")
    lib = parts[1]
    libs[lib] = 1
    n = split(parts[2], ds, " ")
    for (i = 1; i <= n; i++) direct[lib, ds[i]] = 1
    next
  }
  file == 2 { if (!($1 in owner)) owner[$1] = $2; next }
  file == 3 {
    if (!(closureDone)) {
      # The closure of the declared edges.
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
    user = $1; sym = $2
    if (!(sym in owner)) next
    o = owner[sym]
    if ((user, o) in reach) next
    key = user " -> " o
    if (!(key in seen)) { seen[key] = sym; order[++count] = key }
    next
  }
  END {
    for (i = 1; i <= count; i++) print order[i], seen[order[i]]
    exit count > 0
  }
' "$EDGES" "$work/defined" "$work/undefined" > "$work/report" || {
  echo "Undeclared dependencies between libraries (user -> owner, one symbol each):"
  while read -r user arrow owner sym; do
    echo "  $user uses $owner: $(echo "$sym" | c++filt)"
  done < "$work/report"
  echo "Declare the dependency in src/CMakeLists.txt, or move the code to where it belongs."
  exit 1
}
echo "Dependencies: every library uses only the libraries it declares."
