#!/usr/bin/env bash
# Installs what is missing (Debian packages), builds, and then either starts
# Velmora on the kel.dat made by the build ("start") or runs every test ("test").
# "windows" cross-builds the Windows installer and zip, "windows-test" runs that
# build's tests and the installed program under Wine (packaging/windows/).
set -euo pipefail
cd "$(dirname "$0")"

action=${1:-start}
packages=(cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-base-dev-tools libgl-dev
          libsqlite3-dev qt6-translations-l10n fonts-noto-cjk xvfb xauth xdg-utils
          desktop-file-utils appstream dpkg-dev libopencc-dev unicode-data bzip2 libxlsxwriter-dev
          mdbtools-dev zlib1g-dev)
# The test command also checks the layout of the code and runs the static
# checks, and reads the windows as a screen reader does (the AT-SPI bus and its
# Python bindings).
[ "${1:-start}" = test ] && packages+=(clang-format clang-tidy at-spi2-core python3-pyatspi)
# The cross build for Windows: MinGW-w64, the sources of Qt and the libraries
# (apt-get source), NSIS; its tests run under Wine on a virtual display.
case "${1:-start}" in
  windows | windows-test)
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
               nsis wine64 xvfb xdotool x11-utils imagemagick zip unzip tcl autoconf automake libtool
               libopencc-data)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Prints how long the step named took, once it has ended.
step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

jobs=$(nproc)

format_check() {
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
}

# One build for every test: warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer, unoptimised (it builds quickest, and the
# optimiser's view of instrumented code warns falsely), with line tables only
# (-g1), so that a report names files and lines.
asan_dir=${VELMORA_SANITIZE_DIR:-build-sanitize}
asan_build() {
  cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O0 -g1" \
        -DBUILD_TESTING=ON -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON ${VELMORA_CMAKE_ARGS:-} >/dev/null
  cmake --build "$asan_dir" -j"$jobs"
}
asan_tests() {
  (cd "$asan_dir" && QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     ctest --output-on-failure -j"$jobs" --timeout 600)
}

# .clang-tidy over src/ and tools/, every file on its own core. clang-tidy reads
# the compile commands of a configure of its own: without the precompiled
# headers (it cannot read GCC's) and without the tests. Nothing is compiled:
# no file of src/ or tools/ includes what the build generates (moc output,
# the pinyin table, the banner), and the generated files are not checked.
tidy_dir=${VELMORA_TIDY_DIR:-build-tidy}
tidy_check() {
  cmake -S . -B "$tidy_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        -DBUILD_TESTING=OFF -DVELMORA_BENCH=OFF -DVELMORA_PCH=OFF ${VELMORA_CMAKE_ARGS:-} >/dev/null
  # The sources as the compile commands name them (the generated ones lie in the build directory).
  local source_dir
  source_dir=$(sed -n 's/^Velmora_SOURCE_DIR:STATIC=//p' "$tidy_dir/CMakeCache.txt")
  if ! run-clang-tidy -p "$tidy_dir" -j "$jobs" -quiet "^$source_dir/(src|tools)/" >"$tidy_dir/clang-tidy.log" 2>&1; then
    grep -v ' warnings generated\.$' "$tidy_dir/clang-tidy.log"
    echo "clang-tidy found the above (whole output: $tidy_dir/clang-tidy.log)" >&2
    return 1
  fi
  local checked
  checked=$(grep -c -- ' -p=' "$tidy_dir/clang-tidy.log" || true)
  if [ "$checked" -eq 0 ]; then
    echo "clang-tidy checked no file: no compile command names a file in $source_dir/src or tools" >&2
    return 1
  fi
  echo "clang-tidy: $checked files of src/ and tools/, no finding"
}

# The tests that start threads (their list: tests/CMakeLists.txt,
# VELMORA_THREAD_TESTS) again under ThreadSanitizer, in a build of their own,
# lightly optimised as ThreadSanitizer advises, with line tables.
# Debian's Qt and GLib are not built for ThreadSanitizer, and their QMutex,
# QSemaphore, QWaitCondition and GMutex wait on futexes of their own that it
# cannot see: the new, delete and pthread calls made inside them (QThreadPool's
# runnables, QtGui's image segments on pooled threads, QtTest's watchdog, GLib's
# slices) then look unordered. ignore_noninstrumented_modules leaves out the
# calls those libraries make themselves; everything our code does is checked.
tsan_dir=${VELMORA_TSAN_DIR:-build-tsan}
tsan_build() {
  cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
        -DBUILD_TESTING=ON -DVELMORA_BENCH=OFF -DVELMORA_TSAN=ON ${VELMORA_CMAKE_ARGS:-} >/dev/null
  cmake --build "$tsan_dir" -j"$jobs" --target thread_tests
}
tsan_tests() {
  (cd "$tsan_dir" && QT_QPA_PLATFORM=offscreen \
     TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1" \
     ctest --output-on-failure -j"$jobs" --timeout 600 -L threads)
}

case "$action" in
  windows) exec bash packaging/windows/build.sh ;;
  windows-test) exec bash packaging/windows/test.sh ;;
esac

if [ "$action" = test ]; then
  step "layout (clang-format)" format_check
  step "build: AddressSanitizer, UndefinedBehaviorSanitizer" asan_build
  step "tests: AddressSanitizer, UndefinedBehaviorSanitizer" asan_tests
  step "static checks (clang-tidy)" tidy_check
  step "build: ThreadSanitizer" tsan_build
  step "tests: ThreadSanitizer" tsan_tests
  exit 0
fi

build_dir=${VELMORA_BUILD_DIR:-build}
# The program and its tools only: no tests, no benchmark (-DVELMORA_BENCH=ON
# in VELMORA_CMAKE_ARGS builds it).
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF ${VELMORA_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

case "$action" in
  start)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: starting Velmora on a virtual X display (xvfb-run)."
      exec xvfb-run -a "$build_dir/velmora"
    fi
    exec "$build_dir/velmora"
    ;;
  *)
    echo "usage: $0 [start|test|windows|windows-test]" >&2
    exit 2
    ;;
esac
