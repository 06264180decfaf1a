#!/usr/bin/env bash
# Builds both platforms and runs every test: the Linux build (build/, or BUILD_DIR) natively, the
# Windows x64 build (build-windows/, or WINDOWS_BUILD_DIR) under Wine. Both suites get a virtual
# display when there is none: the editor's tests open windows, and so does Wine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
windows_build="${WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="$(nproc)"

status=0
"$root/scripts/build.sh" # installs xvfb-run too
build="$(cd "$build" && pwd)"

display=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
    display=(xvfb-run -a -s "-screen 0 1280x800x24")
fi
echo "== Linux tests =="
"${display[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$jobs" || status=1

# The Windows tools' MIDI files are compared with this Linux build's.
BUILD_DIR="$windows_build" "$root/scripts/build-windows.sh" -DTAMBRELO_LINUX_BUILD_DIR="$build"
echo "== Windows tests (under Wine) =="
"${display[@]}" ctest --test-dir "$windows_build" --output-on-failure --parallel "$jobs" || status=1
# The prefix's Wine server outlives its last program for a while: end it with the display.
WINEPREFIX="$windows_build/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
exit "$status"
