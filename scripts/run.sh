#!/usr/bin/env bash
# Installs what is missing, builds, then scans a song through the real processor as a host
# would and writes the drum part it generates. With no --input it scans a built-in demo song.
#   scripts/run.sh [--input SONG.wav] [--bpm N] [--metre N/D] [--feel NAME] [--space N]
#                  [--rise N] [--impact N] [--movement N] [--tightness N] [--fills N]
#                  [--fill-style NAME] [--output FILE.mid]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
mkdir -p "$build"

echo "Building (log: $build/run-build.log) ..."
if ! BUILD_DIR="$build" "$root/scripts/build.sh" >"$build/run-build.log" 2>&1; then
    tail -n 40 "$build/run-build.log" >&2
    echo "The build failed; see $build/run-build.log" >&2
    exit 1
fi

exec "$build/tools/scan-song/tambrelo-scan-song" "$@"
