#!/usr/bin/env bash
# Installs whatever Debian packages the build and the tests need; does nothing when all are there.
#   scripts/setup.sh [LIST]   (default: scripts/packages.txt; the Windows build passes its own)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="${1:-$here/packages.txt}"
mapfile -t wanted < <(grep -v '^\s*#' "$list" | sed '/^\s*$/d')

missing=()
for package in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
as_root=()
if [[ "$(id -u)" != 0 ]]; then
    # sudo resets the environment: the frontend has to go on its command line.
    as_root=(sudo DEBIAN_FRONTEND=noninteractive)
fi
# Another apt or dpkg may hold the lock for a while: wait for it.
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
