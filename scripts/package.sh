#!/usr/bin/env bash
# Sets up the machine, builds Kartotéka without its tests and makes its Debian package,
# build-package/kartoteka_VERSION_amd64.deb (install it with apt-get install ./FILE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build-package" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKARTOTEKA_BUILD_TESTS=OFF -DKARTOTEKA_BUILD_BENCH=OFF
cd "$root/build-package"
cpack -G DEB | sed -n 's/^CPack: - package: //p'
