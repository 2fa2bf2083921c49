#!/usr/bin/env bash
# Installs what is missing (Debian packages), builds, and then either starts
# Velmora on the kel.dat made by the build ("start") or runs every test ("test").
set -euo pipefail
cd "$(dirname "$0")"

action=${1:-start}
packages=(cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-base-dev-tools libgl-dev
          libsqlite3-dev qt6-translations-l10n fonts-noto-cjk xvfb xauth xdg-utils
          desktop-file-utils appstream dpkg-dev libopencc-dev unicode-data bzip2)
# The test command also checks the layout of the code, and reads the windows
# as a screen reader does (the AT-SPI bus and its Python bindings).
[ "${1:-start}" = test ] && packages+=(clang-format at-spi2-core python3-pyatspi)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$action" = test ]; then
  # Every C++ file keeps the layout of .clang-format.
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
  # One build for every test: warnings as errors, AddressSanitizer and
  # UndefinedBehaviorSanitizer, unoptimised (it builds quickest, and the
  # optimiser's view of instrumented code warns falsely), no debug information.
  test_dir=${VELMORA_SANITIZE_DIR:-build-sanitize}
  cmake -S . -B "$test_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O0 -g0" \
        -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON ${VELMORA_CMAKE_ARGS:-} >/dev/null
  cmake --build "$test_dir" -j"$(nproc)"
  cd "$test_dir"
  QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    exec ctest --output-on-failure -j"$(nproc)" --timeout 600
fi

build_dir=${VELMORA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELMORA_CMAKE_ARGS:-} >/dev/null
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
    echo "usage: $0 [start|test]" >&2
    exit 2
    ;;
esac
