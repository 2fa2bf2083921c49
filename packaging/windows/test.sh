#!/usr/bin/env bash
# ./velmora.sh windows-test: the Windows build of ./velmora.sh windows, under Wine.
#  1. every cross-built test program under wine64, on Qt's offscreen platform
#     (ctest in build-windows; the Linux-only checks are not built there);
#  2. the installer, run silently in a Wine prefix of its own, made afresh;
#     the program started from its Start-menu entry on a virtual display
#     (Xvfb), F2 pressed for the browser, TP312-43 located, its branch
#     exported as .xlsx through the save dialog, and the screen saved as
#     build-windows/windows-screenshot.png; then the uninstaller, which
#     must leave neither the program's folder nor the menu entry behind.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"

cache=${VELMORA_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-windows}
build_dir=${VELMORA_WIN_BUILD_DIR:-build-windows}
prefix=$cache/prefix
triple=x86_64-w64-mingw32
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8

step() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  echo "== $name: $((SECONDS - start)) s"
  return $status
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
installer=$build_dir/velmora-setup-$version.exe
if [ -z "$version" ] || [ ! -e "$installer" ]; then
  echo "No Windows build in $build_dir: run ./velmora.sh windows first." >&2
  exit 1
fi

# A Unix path as Wine names it (drive Z: is /).
winpath() { local p=${1//\//\\}; echo "Z:$p"; }

run_tests() {
  export WINEPREFIX=$cache/wine
  [ -e "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1
  # One server for every test program, and Wine's own services started here,
  # away from ctest: they outlive a test and would hold its output open.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -p </dev/null >/dev/null 2>&1
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1
  # Wine passes no variable named QT_* on to a Windows program, but takes
  # WINEQT_* for it: the tests' offscreen platform (their QT_QPA_PLATFORM is
  # dropped), and QtTest's output to stderr (else it goes to the debugger).
  # (For the tests alone: the installed program below runs on Windows' own platform.)
  # The DLLs of the build's programs: Qt and the libraries, the MinGW runtime.
  export WINEPATH="$(winpath "$prefix/bin");$(winpath /usr/lib/gcc/$triple/12-posix);$(winpath /usr/$triple/lib)"
  echo "Not run under Wine (they need Linux): accessible_names (the AT-SPI bus), desktop_entry_valid,"
  echo "metainfo_valid and installed_program_starts (the Linux installation); the FIFO, link, device-node"
  echo "and file-size-limit cases of test_savefile skip themselves, saying why."
  local status=0
  (cd "$build_dir" && WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1 \
     nice -n 19 ctest --output-on-failure -j"${VELMORA_WINE_JOBS:-2}") || status=$?
  "$wineserver" -k 2>/dev/null || true
  return $status
}

xvfb_pid=
finish() {
  [ -n "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT

start_display() {
  local n
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  Xvfb ":$n" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.2; done
  echo "Xvfb did not start" >&2
  return 1
}

# Waits (up to $2 seconds) for a window whose title matches $1; prints its id.
wait_window() {
  local id
  for _ in $(seq $(($2 * 2))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  echo "no window '$1' within $2 s" >&2
  return 1
}

install_program() {
  export WINEPREFIX=$cache/wine-install
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
  "$wine" "$(winpath "$repo/$installer")" /S
  "$wineserver" -w
  programs="$WINEPREFIX/drive_c/Program Files/Velmora"
  entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/中图法分类浏览.lnk"
  for f in velmora.exe kelimport.exe kel.dat help/index.html opencc/t2s.json uninstall.exe \
           plugins/platforms/qwindows.dll; do
    [ -e "$programs/$f" ] || { echo "not installed: $f" >&2; return 1; }
  done
  [ -e "$entry" ] || { echo "no Start-menu entry: $entry" >&2; return 1; }
  echo "installed: $(find "$programs" -type f | wc -l) files, Start-menu entry 中图法分类浏览"
}

use_program() {
  local export_file=$WINEPREFIX/drive_c/users/Public/TP312-43.xlsx shot=$build_dir/windows-screenshot.png
  rm -f "$export_file" "$shot"
  # Started as a user starts it: from the Start-menu entry.
  "$wine" start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\中图法分类浏览.lnk"
  local main browser dialog
  main=$(wait_window '^中国图书馆分类法（第四版）$' 90)
  echo "main window up"
  sleep 3
  xdotool windowfocus --sync "$main"
  xdotool key F2
  browser=$(wait_window '^《中国图书馆分类法》' 60)
  echo "browser up (F2)"
  sleep 3
  xdotool windowfocus --sync "$browser"
  # The search box (Ctrl+L), the number; Escape closes the completion list,
  # the locate button ("定位目录树") is three tabs on.
  xdotool key ctrl+l
  xdotool type --delay 80 'TP312-43'
  sleep 1
  xdotool key Escape
  sleep 0.5
  xdotool key Tab Tab Tab space
  sleep 4
  # The grid's menu on the located row (the first), its fifth command: the export.
  xdotool mousemove --window "$browser" 404 109 click 3
  sleep 2
  xdotool key Down Down Down Down Down Return
  dialog=$(wait_window '^导出本类及下位类$' 30)
  echo "save dialog up"
  sleep 2
  xdotool windowfocus "$dialog" 2>/dev/null || true
  xdotool key End shift+Home BackSpace
  xdotool type --delay 40 'C:\users\Public\TP312-43.xlsx'
  xdotool key Return
  for _ in $(seq 60); do [ -s "$export_file" ] && break; sleep 0.5; done
  sleep 3
  import -window root "$shot"
  echo "screenshot: $shot"
  [ -s "$export_file" ] || { echo "no export written ($export_file)" >&2; return 1; }
  unzip -p "$export_file" xl/sharedStrings.xml | grep -q '<t>TP312</t><' ||
    { echo "the export holds no TP312 ($export_file)" >&2; return 1; }
  echo "export: $export_file ($(stat -c %s "$export_file") bytes, TP312 and its path)"
  "$wineserver" -k 2>/dev/null || true
}

uninstall_program() {
  "$wine" "C:\\Program Files\\Velmora\\uninstall.exe" /S
  "$wineserver" -w
  # The uninstaller runs from a copy of itself in the temporary folder.
  for _ in $(seq 60); do [ -e "$programs" ] || [ -e "$entry" ] || break; sleep 0.5; done
  [ ! -e "$programs" ] || { echo "left after uninstalling: $(find "$programs" | head)" >&2; return 1; }
  [ ! -e "$entry" ] || { echo "Start-menu entry left after uninstalling" >&2; return 1; }
  echo "uninstalled: no program folder, no Start-menu entry"
}

total=$SECONDS
tests_failed=0
step "tests under Wine" run_tests || { tests_failed=1; echo "== tests under Wine: some failed (above)"; }
step "virtual display" start_display
step "install (silent, fresh Wine prefix)" install_program
step "start from the menu, F2, locate TP312-43, export .xlsx, screenshot" use_program
step "uninstall" uninstall_program
echo "== all: $((SECONDS - total)) s"
exit $tests_failed
