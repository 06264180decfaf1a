#!/usr/bin/env bash
# Packs each built VST3 bundle into dist/ as Tambrelo-<version>-<platform>.zip, the bundle folder
# "Quorvalent Tambrelo.vst3" at the top of the archive. Build first (scripts/build.sh,
# scripts/build-windows.sh, or scripts/test.sh for both); BUILD_DIR and WINDOWS_BUILD_DIR as there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dist="$root/dist"
bundle_path="processor/tambrelo_plugin_artefacts/Release/VST3/Quorvalent Tambrelo.vst3"
version="$(sed -n 's/^project(Tambrelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"

"$root/scripts/setup.sh" # zip

mkdir -p "$dist"
packed=0
pack() { # BUILD_FOLDER PLATFORM
    local bundle="$1/$bundle_path"
    [[ -d "$bundle" ]] || return 0
    local archive="$dist/Tambrelo-$version-$2.zip"
    rm -f "$archive"
    (cd "$(dirname "$bundle")" && zip -qr -X "$archive" "$(basename "$bundle")")
    echo "$archive"
    packed=$((packed + 1))
}
pack "${BUILD_DIR:-$root/build}" linux-x86_64
pack "${WINDOWS_BUILD_DIR:-$root/build-windows}" windows-x64

if ((packed == 0)); then
    echo "No built bundle found: build first (scripts/test.sh builds both platforms)." >&2
    exit 1
fi
