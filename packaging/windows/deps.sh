# Qt and the libraries Velmora uses, cross-built once for x86_64-w64-mingw32
# into the cache folder and reused on every later run (sourced by build.sh).
#
#   $cache/src      the sources (apt-get source, from deb-src of the archive in use)
#   $cache/build    one build folder each
#   $cache/prefix   what they install: Qt, sqlite3, libxlsxwriter, OpenCC, libmdb
#   $cache/ccache   the compiler cache of every cross build
#
# Each library is built when its stamp ($prefix/.built-<name>) is missing.

triple=x86_64-w64-mingw32
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
src=$cache/src
bld=$cache/build
prefix=$cache/prefix
export CCACHE_DIR=$cache/ccache
export VELMORA_WIN_DEPS=$prefix
mkdir -p "$src" "$bld" "$prefix" "$CCACHE_DIR"

# A long build leaves both cores to others first.
slow() { nice -n 19 ionice -c3 "$@" 2>/dev/null || nice -n 19 "$@"; }

# Makes sure deb-src entries exist for the archive apt already uses.
ensure_deb_src() {
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding deb-src entries for the archive in use (/etc/apt/sources.list.d/velmora-deb-src.sources)"
    local uris suites
    uris=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources | head -1)
    suites=$(sed -n 's/^Suites: *//p' /etc/apt/sources.list.d/debian.sources | head -1)
    cat >/etc/apt/sources.list.d/velmora-deb-src.sources <<SRC
Types: deb-src
URIs: ${uris:-http://deb.debian.org/debian}
Suites: ${suites:-bookworm bookworm-updates}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update -qq
  fi
}

# The folder of a package's source in $src: one already there (unpacked by an
# earlier run, or put there by hand), else `apt-get source`.
source_dir() {
  local pkg=$1 dir
  dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    (cd "$src" && apt-get source -qq "$pkg" >/dev/null)
    dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  fi
  [ -n "$dir" ] || { echo "no source of $pkg in $src" >&2; return 1; }
  echo "$dir"
}

built() { [ -e "$prefix/.built-$1" ]; }
mark_built() { touch "$prefix/.built-$1"; }

# Debian's source leaves out Wintab (src/3rdparty/wintab: its licence forbids
# changes), which the Windows platform plugin's old tablet support includes:
# that part is left out of the plugin (pens still work through Windows'
# pointer messages, which Qt 6 uses by default).
without_wintab() {
  local plugin=$1/src/plugins/platforms/windows
  [ -e "$1/src/3rdparty/wintab/wintab.h" ] || grep -q 'no Wintab' "$plugin/qwindowscontext.cpp" && return 0
  sed -i 's|QT_CONFIG(tabletevent)|0 /* no Wintab in this source */|' "$plugin/qwindowscontext.cpp"
  sed -i '/#  include "qwindowstabletsupport.h"/d' "$plugin/qwindowspointerhandler.cpp"
  sed -i 's|CONDITION QT_FEATURE_tabletevent|CONDITION FALSE # no Wintab in this source|' \
      "$plugin/CMakeLists.txt" "$1/src/plugins/platforms/direct2d/CMakeLists.txt"
}

# Qt 6.4.2 (Debian's qt6-base source, the version of the host's Qt tools):
# Core, Gui, Widgets, Concurrent, Test, the Windows and offscreen platforms,
# shared (LGPL), with the bundled pcre2, zlib, libpng, libjpeg, freetype, harfbuzz.
build_qt() {
  built qt && return 0
  local qtsrc
  qtsrc=$(source_dir qt6-base)
  without_wintab "$qtsrc"
  mkdir -p "$bld/qt"
  (cd "$bld/qt" && slow "$qtsrc/configure" \
     -prefix "$prefix" -release -shared -opengl no \
     -nomake examples -nomake tests -no-dbus -no-icu -no-zstd -ccache \
     -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-libjpeg -no-gif \
     -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml \
     -no-feature-vulkan -no-feature-style-fusion -- \
     -G Ninja -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
     -DCMAKE_TOOLCHAIN_FILE="$toolchain" >"$bld/qt-configure.log")
  slow cmake --build "$bld/qt" --parallel "$jobs"
  cmake --install "$bld/qt" >/dev/null
  # Qt's own Chinese texts (the standard buttons), the same .qm files as the
  # host's qt6-translations-l10n: where the Windows Qt looks for them.
  mkdir -p "$prefix/translations"
  cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$prefix/translations/"
  mark_built qt
}

# SQLite: the amalgamation made on the host from Debian's source tree, compiled
# into one DLL (libsqlite3-0.dll) with its import library.
build_sqlite() {
  built sqlite && return 0
  local s
  s=$(source_dir sqlite3)
  mkdir -p "$bld/sqlite"
  if [ ! -e "$bld/sqlite/sqlite3.c" ]; then
    (cd "$bld/sqlite" && "$s/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  fi
  # Files it opens may be renamed over or removed by another program (the
  # importer replacing kel.dat while Velmora reads it), as on Linux: SQLite's
  # handles share delete access too; the program sees the new file by its index.
  sed -i 's/dwShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;/dwShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;/' \
      "$bld/sqlite/sqlite3.c"
  grep -q 'FILE_SHARE_WRITE | FILE_SHARE_DELETE;' "$bld/sqlite/sqlite3.c" || { echo "sqlite3.c: share mode not found" >&2; return 1; }
  local flags=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3
               -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_MATH_FUNCTIONS
               -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UNLOCK_NOTIFY)
  (cd "$bld/sqlite" &&
   slow ccache $triple-gcc-posix "${flags[@]}" -shared -o libsqlite3-0.dll sqlite3.c \
        -Wl,--out-implib,libsqlite3.dll.a)
  mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
  cp "$bld/sqlite/libsqlite3-0.dll" "$prefix/bin/"
  cp "$bld/sqlite/libsqlite3.dll.a" "$prefix/lib/"
  cp "$bld/sqlite/sqlite3.h" "$bld/sqlite/sqlite3ext.h" "$prefix/include/"
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$bld/sqlite/sqlite3.h")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
  mark_built sqlite
}

# A CMake project of a library cross-built and installed into the prefix.
cmake_lib() {
  local name=$1 dir=$2
  shift 2
  slow cmake -S "$dir" -B "$bld/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
       -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
       -DBUILD_SHARED_LIBS=ON "$@" >"$bld/$name-configure.log"
}

# libxlsxwriter with its bundled minizip and the MinGW zlib (libz-mingw-w64-dev).
build_xlsxwriter() {
  built xlsxwriter && return 0
  local s
  s=$(source_dir libxlsxwriter)
  cmake_lib xlsxwriter "$s" -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  slow cmake --build "$bld/xlsxwriter" --parallel "$jobs"
  cmake --install "$bld/xlsxwriter" >/dev/null
  mark_built xlsxwriter
}

# OpenCC, the library alone (its dictionaries are built by its own tools, which
# a cross build cannot run: the installer takes the host's, the same version's
# platform-independent .ocd2 files of Debian's opencc data).
build_opencc() {
  built opencc && return 0
  local s
  s=$(source_dir opencc)
  local system=()
  # Debian's source leaves out the bundled marisa, rapidjson, tclap and darts:
  # marisa is then cross-built from its own source, the others are headers.
  if [ ! -d "$s/deps/marisa-0.2.6" ]; then
    local m
    m=$(source_dir marisa)
    (cd "$m" && [ -e configure ] || autoreconf -fi >/dev/null 2>&1)
    mkdir -p "$bld/marisa"
    (cd "$bld/marisa" && slow "$m/configure" --host=$triple CC="ccache $triple-gcc-posix" \
       CXX="ccache $triple-g++-posix" --prefix="$prefix" --enable-shared --disable-static >/dev/null &&
     slow make -s -j"$jobs" && make -s install >/dev/null)
    system=(-DUSE_SYSTEM_MARISA=ON -DUSE_SYSTEM_RAPIDJSON=ON -DUSE_SYSTEM_TCLAP=ON -DUSE_SYSTEM_DARTS=ON
            -DCMAKE_CXX_FLAGS=-idirafter/usr/include)
  fi
  cmake_lib opencc "$s" -DBUILD_DOCUMENTATION=OFF -DENABLE_GTEST=OFF -DENABLE_BENCHMARK=OFF "${system[@]}"
  slow cmake --build "$bld/opencc" --parallel "$jobs" --target libopencc
  mkdir -p "$prefix/include/opencc" "$prefix/bin" "$prefix/lib"
  find "$bld/opencc" -name 'libopencc*.dll' -exec cp {} "$prefix/bin/" \;
  find "$bld/opencc" -name 'libopencc*.dll.a' -exec cp {} "$prefix/lib/" \;
  cp "$s"/src/opencc.h "$s"/src/*.hpp "$prefix/include/opencc/"
  find "$bld/opencc" -name 'opencc_config.h' -exec cp {} "$prefix/include/opencc/" \;
  cat >"$prefix/lib/pkgconfig/opencc.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: opencc
Description: Open Chinese Convert
Version: $(basename "$s" | sed 's/^opencc-//')
Libs: -L\${libdir} -lopencc
Cflags: -I\${includedir} -I\${includedir}/opencc
PC
  mark_built opencc
}

# libmdb of mdbtools, without GLib (its own small replacement), as a DLL.
build_mdb() {
  built mdb && return 0
  local s
  s=$(source_dir mdbtools)
  # Built in a copy of the source: libmdb looks for its configured header
  # (mdbtools.h) in the source tree.
  rm -rf "$bld/mdb"
  cp -a "$s" "$bld/mdb"
  [ -e "$bld/mdb/configure" ] || (cd "$bld/mdb" && autoreconf -fi >/dev/null 2>&1)
  (cd "$bld/mdb" && slow ./configure --host=$triple --prefix="$prefix" \
     CC="ccache $triple-gcc-posix" --disable-glib --disable-man --disable-iconv \
     --enable-shared --disable-static >"$bld/mdb-configure.log" &&
   slow make -s -j"$jobs" -C src/libmdb && make -s -C src/libmdb install >/dev/null &&
   make -s -C include install >/dev/null)
  mkdir -p "$prefix/lib/pkgconfig"
  cp "$bld/mdb/libmdb.pc" "$prefix/lib/pkgconfig/"
  mark_built mdb
}
