#!/usr/bin/env bash
# Installs the build into a staging folder, checks the desktop metadata, and has the bot play a level
# headless from the installed copy, which must find its assets in its own prefix.
# Arguments: the build folder, a scratch folder, the application id. Exit 77: a checker is missing.
set -euo pipefail
build=$1 scratch=$2 id=$3
rm -rf "$scratch"
stage="$scratch/stage"
cmake --install "$build" --prefix "$stage" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/chiselry share/chiselry/models share/chiselry/sounds "share/applications/$id.desktop" \
         "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -e "$stage/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$stage/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "the ${size}px icon is $w x $h"
done

# The game itself, from the staged prefix: the assets found there, without --assets or CHISELRY_ASSETS.
unset CHISELRY_ASSETS
# In a sanitizer build, the GL driver's own allocations, left when SDL unloads it at exit, would be reported
# as leaks of no module; the game's code is checked for leaks by its unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
out=$("$stage/bin/chiselry" validate) || fail "validate: $out"
grep -qE "^[1-9][0-9]* pieces checked under $stage/share/chiselry/models: [0-9]+ ok, 0 refused$" <<<"$out" || fail "assets not taken from the prefix: $out"
"$stage/bin/chiselry" --headless --autoplay --levels 1 --draw-every 600 --seed 7 --data-dir "$scratch/data" \
  >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; fail "the installed game did not play a level"; }
grep -q "^Run over (levels played): 1 level sold" "$scratch/run.log" || { cat "$scratch/run.log"; fail "no sale"; }

# The metadata, with the checkers the desktop uses (scripts/install-deps installs them).
missing=()
command -v desktop-file-validate >/dev/null || missing+=(desktop-file-utils)
command -v appstreamcli >/dev/null || missing+=(appstream)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: the metadata checks need ${missing[*]}"
  exit 77
fi
desktop-file-validate "$stage/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml" || fail "metainfo"
echo "installed game: layout, level played, metadata valid"
