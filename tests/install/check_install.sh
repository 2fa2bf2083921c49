#!/bin/sh
# Installs the build into a temporary DESTDIR, checks the files a desktop
# installation needs, and starts the installed program through bin/velmora:
# it must find its kel.dat and user guide, and F2 must list the 22 main classes.
# usage: check_install.sh CMAKE BUILD_DIR APP_ID
set -eu
cmake=$1 build=$2 app_id=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The one component, so that the build's install_manifest.txt stays the user's.
DESTDIR=$dest "$cmake" --install "$build" --prefix /usr --component velmora >/dev/null
root=$dest/usr

[ -L "$root/bin/velmora" ] || fail "bin/velmora is not a link"
[ "$(readlink "$root/bin/velmora")" = ../lib/velmora/velmora ] || fail "bin/velmora points elsewhere"
[ -x "$root/lib/velmora/velmora" ] || fail "lib/velmora/velmora missing"
[ -s "$root/lib/velmora/kel.dat" ] || fail "lib/velmora/kel.dat missing"
[ -x "$root/bin/kelimport" ] || fail "bin/kelimport missing"
for f in "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
         share/icons/hicolor/16x16/apps/velmora.png share/icons/hicolor/48x48/apps/velmora.png \
         share/icons/hicolor/256x256/apps/velmora.png share/icons/hicolor/scalable/apps/velmora.svg \
         share/velmora/help/index.html share/doc/velmora/main-table.LICENSE; do
    [ -s "$root/$f" ] || fail "$f missing"
done

out=$(cd / && VELMORA_START_CHECK=1 "$root/bin/velmora") || fail "the installed program did not open the browser: $out"
echo "$out"
echo "$out" | grep -qxF "kel.dat: $root/lib/velmora/kel.dat" || fail "kel.dat not found beside the program"
echo "$out" | grep -qxF "user guide: $root/share/velmora/help/index.html" || fail "user guide not found"
echo "$out" | grep -qxF "main classes: 22 A B C D E F G H I J K N O P Q R S T U V X Z" || fail "F2 did not list the 22 main classes"
echo "installed program works"
