#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-in, its tools and its tests into build-windows/ (set BUILD_DIR
# to use another folder) with Debian's mingw-w64, and readies a Wine prefix there for the tests.
# libpng and libjpeg, which Debian ships for Windows only as sources, are built once from
# Debian's source packages and kept in the build folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-windows}"
toolchain="$root/cmake/WindowsX64Toolchain.cmake"
jobs="$(nproc)"

"$root/scripts/setup.sh" "$root/scripts/packages-windows.txt"
mkdir -p "$build"
build="$(cd "$build" && pwd)"

# --- libpng and libjpeg-turbo, static, from Debian's sources --------------------------------
deps="$build/deps"
prefix="$deps/prefix"
source_packages=(libpng1.6 libjpeg-turbo)

# The machine's own package sources for the release and its updates, as source entries: the
# one-line "deb" entries of its lists, then its deb822 stanzas, each kept in its own format with
# its options (keys, architectures), so the sources come from wherever the machine's apt reaches.
suites='bookworm|bookworm-updates'
machine_source_lists() { # ONE_LINE_OUTPUT DEB822_OUTPUT
    local list parts
    eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
    local one_line=() deb822=()
    : >"$1"
    : >"$2"
    [[ -f "$list" ]] && one_line+=("$list")
    shopt -s nullglob
    one_line+=("$parts"*.list)
    deb822+=("$parts"*.sources)
    shopt -u nullglob

    # deb [options] URI SUITE COMPONENT...
    ((${#one_line[@]} == 0)) || awk -v suites="^($suites)\$" '
        { sub(/#.*/, "") }
        $1 == "deb" {
            i = 2; options = ""
            if ($2 ~ /^\[/)
                for (; i <= NF; ) { options = options " " $i; if ($(i++) ~ /\]$/) break }
            if ($(i + 1) !~ suites) next
            line = "deb-src" options
            for (; i <= NF; i++) line = line " " $i
            print line
        }' "${one_line[@]}" >"$1"

    # Stanzas of "Field: value" lines (continued on indented lines), separated by blank lines.
    ((${#deb822[@]} == 0)) || awk -v suites="^($suites)\$" '
        function flush(   i, k, n, word, name, deb, enabled, kept) {
            deb = 0; enabled = 1; kept = ""
            for (i = 1; i <= fields; i++) {
                name = tolower(field[i]); n = split(value[i], word, /[ \t\n]+/)
                for (k = 1; k <= n; k++) {
                    if (name == "types" && word[k] == "deb") deb = 1
                    if (name == "enabled" && tolower(word[k]) == "no") enabled = 0
                    if (name == "suites" && word[k] ~ suites) kept = kept " " word[k]
                }
            }
            if (deb && enabled && kept != "") {
                print "Types: deb-src"; print "Suites:" kept
                for (i = 1; i <= fields; i++)
                    if (tolower(field[i]) !~ /^(types|suites|enabled)$/) printf "%s", text[i]
                print ""
            }
            fields = 0
        }
        FNR == 1 { flush() }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (fields) { text[fields] = text[fields] $0 "\n"; value[fields] = value[fields] "\n" $0 }; next }
        {
            colon = index($0, ":"); fields++
            field[fields] = substr($0, 1, colon - 1); value[fields] = substr($0, colon + 1)
            text[fields] = $0 "\n"
        }
        END { flush() }' "${deb822[@]}" >"$2"

    if [[ ! -s "$1" && ! -s "$2" ]]; then
        echo "The machine's apt sources ($list, $parts) have no deb entry for ${suites//|/ or }." >&2
        return 1
    fi
}

build_dependencies() {
    # A private apt set-up: the machine's own sources and state are left as they are.
    local apt="$deps/apt"
    rm -rf "$apt" "$deps/src" "$deps/work" "$prefix"
    mkdir -p "$apt/sources.list.d" "$apt/preferences.d" "$apt/state/lists/partial" \
        "$apt/cache/archives/partial" "$deps/src" "$deps/work"
    machine_source_lists "$apt/sources.list" "$apt/sources.list.d/machine.sources" || return 1
    cat >"$apt/apt.conf" <<CONFIG
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::Etc::Preferences "$apt/preferences";
Dir::Etc::PreferencesParts "$apt/preferences.d";
Dir::State "$apt/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
CONFIG
    export APT_CONFIG="$apt/apt.conf"
    apt-get update -qq
    (cd "$deps/src" && apt-get source -qq "${source_packages[@]}" >/dev/null)
    unset APT_CONFIG

    local png jpeg
    png="$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
    jpeg="$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"
    local common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix")

    cmake -S "$png" -B "$deps/work/png" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
    cmake --build "$deps/work/png" --parallel "$jobs"
    cmake --install "$deps/work/png"

    # No SIMD: it needs an assembler the build does not otherwise need.
    cmake -S "$jpeg" -B "$deps/work/jpeg" "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cmake --build "$deps/work/jpeg" --parallel "$jobs"
    cmake --install "$deps/work/jpeg"
    # JUCE's JPEG loader asks for the library's internals too.
    cp "$jpeg/jpegint.h" "$prefix/include/"

    touch "$prefix/.complete"
}

if [[ ! -f "$prefix/.complete" ]]; then
    echo "Building libpng and libjpeg for Windows (log: $deps/build.log) ..."
    mkdir -p "$deps"
    if ! build_dependencies >"$deps/build.log" 2>&1; then
        tail -n 40 "$deps/build.log" >&2
        echo "Building libpng and libjpeg for Windows failed; see $deps/build.log" >&2
        exit 1
    fi
fi

# --- the project -----------------------------------------------------------------------------
launcher=()
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DTAMBRELO_WINDOWS_DEPS="$prefix" -DTAMBRELO_BUILD_BENCHMARKS=OFF "${launcher[@]}" "$@"
cmake --build "$build" --parallel "$jobs"

# --- the Wine prefix the tests run in --------------------------------------------------------
# A new prefix takes half a minute to boot: do it once here, not in the first tests at once.
# Wine has none of Windows' own fonts: the monospaced ones the editor asks for (Consolas, and
# the framework's stand-in under Wine) are served by DejaVu Sans Mono.
if [[ ! -f "$build/wine/.complete" ]]; then
    echo "Creating the Wine prefix $build/wine ..."
    export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    for family in "Consolas" "Bitstream Vera Sans Mono"; do
        /usr/lib/wine/wine64 reg add "$substitutes" /v "$family" /d "DejaVu Sans Mono" /f \
            >/dev/null 2>&1
    done
    /usr/lib/wine/wineserver --wait
    touch "$WINEPREFIX/.complete"
fi
