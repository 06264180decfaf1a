#!/usr/bin/env bash
# Packs each built VST3 bundle into dist/ as Tambrelo-<version>-<platform>.zip, the bundle folder
# "Quorvalent Tambrelo.vst3" at the top of the archive. The module in the zip is stripped of its
# symbol tables and debug sections (the build tree keeps them). Each zip is then unpacked and the
# bundle in it loaded by that build's bundle-hosting tests, as a host would load it. Build first
# (scripts/build.sh, scripts/build-windows.sh, or scripts/test.sh for both); BUILD_DIR and
# WINDOWS_BUILD_DIR as there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dist="$root/dist"
bundle_name="Quorvalent Tambrelo.vst3"
bundle_path="processor/tambrelo_plugin_artefacts/Release/VST3/$bundle_name"
version="$(sed -n 's/^project(Tambrelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
checks="$root/tests/processor/plugin"

"$root/scripts/setup.sh" # zip, unzip, xvfb-run

display=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
    display=(xvfb-run -a -s "-screen 0 1280x800x24")
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cached() { # BUILD_FOLDER VARIABLE: a tool the build was configured with
    sed -n "s/^$2:FILEPATH=//p" "$1/CMakeCache.txt"
}
megabytes() { # FILE
    awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", bytes / 1e6 }'
}

# The unpacked bundle's module exports what a host looks for, and the bundle loads.
check_linux() { # BUILD_FOLDER BUNDLE MODULE
    cmake -DNM="$(cached "$1" CMAKE_NM)" -DBINARY="$3" \
        -DEXPORTS=GetPluginFactory,ModuleEntry,ModuleExit -P "$checks/LinuxExports.cmake" &&
        TAMBRELO_VST3_BUNDLE="$2" "${display[@]}" ctest --test-dir "$1" --output-on-failure \
            --tests-regex '^(HostedPluginTest|PluginFactoryTest)\.'
}
check_windows() { # BUILD_FOLDER BUNDLE MODULE
    local status=0
    cmake -DOBJDUMP="$(cached "$1" CMAKE_OBJDUMP)" -DBINARY="$3" \
        -DEXPORTS=GetPluginFactory,InitDll,ExitDll -P "$checks/WindowsImports.cmake" &&
        TAMBRELO_VST3_BUNDLE="$2" "${display[@]}" ctest --test-dir "$1" --output-on-failure \
            --tests-regex '^tambrelo_plugin_host_tests$' || status=1
    # The prefix's Wine server outlives its last program for a while.
    WINEPREFIX="$1/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
    return "$status"
}

mkdir -p "$dist"
packed=0
pack() { # BUILD_FOLDER PLATFORM CHECK
    [[ -d "$1/$bundle_path" ]] || return 0
    local build bundle
    build="$(cd "$1" && pwd)"
    bundle="$build/$bundle_path"
    local archive="$dist/Tambrelo-$version-$2.zip" stage="$work/$2/stage" unpacked="$work/$2/unpacked"
    rm -f "$archive"
    mkdir -p "$stage" "$unpacked"

    cp -a "$bundle" "$stage/"
    local module=("$stage/$bundle_name"/Contents/x86_64-*/*)
    local before
    before="$(megabytes "${module[0]}")"
    "$(cached "$build" CMAKE_STRIP)" --strip-all "${module[0]}"
    echo "$2 module: $before, $(megabytes "${module[0]}") stripped"
    (cd "$stage" && zip -qr -X "$archive" "$bundle_name")

    unzip -q "$archive" -d "$unpacked"
    local loaded=("$unpacked/$bundle_name"/Contents/x86_64-*/*)
    if ! "$3" "$build" "$unpacked/$bundle_name" "${loaded[0]}" >"$work/$2/check.log" 2>&1; then
        cat "$work/$2/check.log" >&2
        rm -f "$archive"
        echo "The bundle unpacked from $archive does not load: the zip is removed." >&2
        exit 1
    fi
    echo "$archive ($(megabytes "$archive")): the bundle unpacked from it loads"
    packed=$((packed + 1))
}
pack "${BUILD_DIR:-$root/build}" linux-x86_64 check_linux
pack "${WINDOWS_BUILD_DIR:-$root/build-windows}" windows-x64 check_windows

if ((packed == 0)); then
    echo "No built bundle found: build first (scripts/test.sh builds both platforms)." >&2
    exit 1
fi
