#!/usr/bin/env bash
# The Windows tools, run under Wine, write the same MIDI bytes as the Linux ones:
#   SameMidiOnBothPlatforms.sh LINUX_BUILD WINDOWS_ARRANGE WINDOWS_SCAN_SONG WORK EMULATOR...
# scan-song synthesises and scans its demo song on each platform; arrange reads the same
# generated captures (written once, by the Linux build) with other feels, fill styles, both
# engine modes and 3/4.
set -euo pipefail

linux="$1" windows_arrange="$2" windows_scan="$3" work="$4"
shift 4
emulator=("$@")

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
cd "$work"

failures=0
compare() { # NAME
    if cmp -s "linux/$1.mid" "windows/$1.mid"; then
        echo "same: $1 ($(stat -c %s "linux/$1.mid") bytes)"
    else
        echo "DIFFERENT: $1" >&2
        cmp "linux/$1.mid" "windows/$1.mid" >&2 || true
        failures=$((failures + 1))
    fi
}

# name | options (the demo song at its defaults, then another tempo, metre and feel)
scans=(
    "scan-demo|"
    "scan-synthpop-3-4|--bpm 100 --metre 3/4 --feel synthpop --fill-style 2 --fills 8"
)
for scan in "${scans[@]}"; do
    name="${scan%%|*}"
    IFS=' ' read -r -a options <<<"${scan#*|}"
    "$linux/tools/scan-song/tambrelo-scan-song" "${options[@]}" --output "linux/$name.mid" >/dev/null
    "${emulator[@]}" "$windows_scan" "${options[@]}" --output "windows/$name.mid" >/dev/null
    compare "$name"
done

"$linux/tests/tools/tambrelo_write_demo_song" capture-120.wav 120 16 44100
"$linux/tests/tools/tambrelo_write_demo_song" capture-96.wav 96 12 48000

# name | capture | options
arranges=(
    "arrange-pop-stable|capture-120.wav|--feel pop --engine stable"
    "arrange-trap-tom-preview|capture-120.wav|--bpm 140 --feel trap --fill-style 2 --engine preview"
    "arrange-acoustic-drum-stop|capture-120.wav|--feel acoustic --fill-style 4 --controls 9,1,7,3,8,10 --engine stable"
    "arrange-house-3-4|capture-96.wav|--bpm 96 --metre 3/4 --feel house --fill-style 3 --engine preview"
    "arrange-edm-syncopated-3-4|capture-96.wav|--bpm 96 --metre 3/4 --feel edm --fill-style 1 --controls 2,8,10,6,0,3 --engine stable"
)
for case in "${arranges[@]}"; do
    IFS='|' read -r name capture text <<<"$case"
    IFS=' ' read -r -a options <<<"$text"
    "$linux/tools/arrange/tambrelo-arrange" "$capture" "${options[@]}" --out "linux/$name.mid" \
        >/dev/null
    "${emulator[@]}" "$windows_arrange" "$capture" "${options[@]}" --out "windows/$name.mid" \
        >/dev/null
    compare "$name"
done

echo "$failures different"
((failures == 0))
