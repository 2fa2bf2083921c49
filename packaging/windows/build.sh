#!/usr/bin/env bash
# ./velmora.sh windows: Velmora cross-built for 64-bit Windows (10 and 11) with
# MinGW-w64, and packed as an NSIS installer and a portable .zip.
#
# Qt 6.4.2 and the libraries are built once into a cache folder outside the
# clone (VELMORA_WIN_CACHE, by default ~/.cache/velmora-windows) and reused;
# so is the compiler cache. Velmora itself is built in build-windows
# (VELMORA_WIN_BUILD_DIR), with the generators of a build for this machine in
# build-windows-host. Everything long runs under nice, leaving the cores to others.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"

cache=${VELMORA_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-windows}
build_dir=${VELMORA_WIN_BUILD_DIR:-build-windows}
host_dir=${VELMORA_WIN_HOST_DIR:-build-windows-host}
jobs=$(nproc)
source "$repo/packaging/windows/deps.sh"

# Prints how long the step named took, once it has ended.
step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

build_libraries() {
  for lib in sqlite xlsxwriter opencc mdb; do
    build_$lib
  done
}

# The generators and the importer, built for this machine (they run during the build).
build_host_tools() {
  cmake -S . -B "$host_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF >/dev/null
  slow cmake --build "$host_dir" -j"$jobs" --target unihanpinyin bannerpicture kelimport
}

# Velmora, kelimport and the tests for x86_64-w64-mingw32; the tests run under
# Wine (./velmora.sh windows-test).
build_velmora() {
  # pkg-config reads the cross-built libraries' files alone (also when the
  # build configures itself again).
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELMORA_WIN_DEPS="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DVELMORA_HOST_TOOLS="$repo/$host_dir" -DBUILD_TESTING=ON -DVELMORA_BENCH=OFF \
        -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 ${VELMORA_CMAKE_ARGS:-} >/dev/null
  slow cmake --build "$build_dir" -j"$jobs"
}

mingw_dirs=("$prefix/bin" /usr/lib/gcc/$triple/12-posix /usr/$triple/lib)

# The DLLs a program or library imports (objdump -p: "DLL Name:").
imports_of() {
  $triple-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r'
}

# Copies into the folder every DLL its .exe and .dll files import, and the
# DLLs those import, found in the cross-built prefix or the MinGW runtime;
# what none of those holds is Windows' own (KERNEL32.dll, USER32.dll...).
collect_dlls() {
  local dir=$1 changed=1 file dll found d
  local -A seen=()
  while [ $changed = 1 ]; do
    changed=0
    while IFS= read -r -d '' file; do
      [ -n "${seen[$file]:-}" ] && continue
      seen[$file]=1
      changed=1
      while IFS= read -r dll; do
        [ -e "$dir/$dll" ] && continue
        found=
        for d in "${mingw_dirs[@]}"; do
          [ -e "$d/$dll" ] && { found=$d/$dll; break; }
        done
        if [ -n "$found" ]; then
          cp "$found" "$dir/"
          echo "  $dll (imported by $(basename "$file"))"
        fi
      done < <(imports_of "$file")
    done < <(find "$dir" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  done
}

# The installed folder: the program's files (cmake --install), Qt's Windows
# platform plugin and style, Qt's Chinese texts, the DLLs loaded at run time
# (libxlsxwriter, OpenCC), then every DLL imported.
stage() {
  local st=$build_dir/stage
  rm -rf "$st"
  cmake --install "$build_dir" --prefix "$st" --component velmora >/dev/null
  mkdir -p "$st/plugins/platforms" "$st/plugins/styles" "$st/translations"
  cp "$prefix/plugins/platforms/qwindows.dll" "$st/plugins/platforms/"
  cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$st/plugins/styles/"
  cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$st/translations/"
  printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$st/qt.conf"
  local soname
  for soname in VELMORA_XLSXWRITER_FILE VELMORA_OPENCC_FILE; do
    cp "$(sed -n "s/^$soname:INTERNAL=//p" "$build_dir/CMakeCache.txt")" "$st/"
  done
  echo "DLLs, by the imports of each .exe and .dll:"
  collect_dlls "$st"
  $triple-strip --strip-unneeded "$st"/*.exe "$st"/*.dll "$st"/plugins/*/*.dll
  # The Start menu's and the installer's picture.
  convert packaging/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/velmora.png \
          "$build_dir/velmora.ico" 2>/dev/null || true
}

version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt"; }

# The portable .zip: the same folder, unpacked anywhere and started from there.
pack_zip() {
  local name=velmora-$(version)-windows-x64
  rm -f "$build_dir/$name.zip"
  (cd "$build_dir" && rm -rf "$name" && cp -a stage "$name" && zip -qr9 "$name.zip" "$name" && rm -rf "$name")
  echo "$build_dir/$name.zip"
}

# The installer; its uninstaller removes exactly the files installed.
pack_installer() {
  local list=$build_dir/uninstall-files.nsh out
  (cd "$build_dir/stage" &&
   find . -type f | sed 's|^\./||; s|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|' &&
   find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|') >"$list"
  out=$repo/$build_dir/velmora-setup-$(version).exe
  local icon=()
  [ -e "$build_dir/velmora.ico" ] && icon=(-DICON="$repo/$build_dir/velmora.ico")
  makensis -V2 -DVERSION="$(version)" -DSTAGE="$repo/$build_dir/stage" -DOUTFILE="$out" \
           -DFILELIST="$repo/$list" "${icon[@]}" packaging/windows/velmora.nsi
  echo "$out"
}

# (Sourced, it only defines the steps.)
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

total=$SECONDS
step "Qt 6.4.2 for Windows (cached in $prefix)" build_qt
step "sqlite3, libxlsxwriter, OpenCC, libmdb for Windows (cached)" build_libraries
step "generators for this machine ($host_dir)" build_host_tools
step "Velmora, kelimport and tests for Windows ($build_dir)" build_velmora
step "installed folder ($build_dir/stage)" stage
step "portable zip" pack_zip
step "installer (NSIS)" pack_installer
echo "== all: $((SECONDS - total)) s"
