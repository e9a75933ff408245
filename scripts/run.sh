#!/usr/bin/env bash
# Sets up the machine, builds Kartotéka and starts it. The program keeps its card folder FILES,
# its work folder TEMP and its configuration beside the executable, in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DKARTOTEKA_BUILD_TESTS=OFF -DKARTOTEKA_BUILD_BENCH=OFF
exec "$root/build/kartoteka"
