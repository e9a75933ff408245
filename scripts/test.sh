#!/usr/bin/env bash
# Sets up the machine, checks the layout of the code with clang-format, then builds and runs the
# whole test suite twice: a plain build, and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer. The printing tests start and stop private CUPS daemons with PDF
# printers through scripts/test_printers.sh (as root); the machine's own print system is left
# alone. The plain build also makes the Debian package, which
# scripts/check_package.sh checks and starts from a temporary root. Last, the picture decoders'
# fuzz targets run for a few seconds each (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== the layout of the code (clang-format)"
git -C "$root" ls-files -z '*.cpp' '*.h' '*.c' | (cd "$root" && xargs -0 clang-format --dry-run --Werror)

echo "== plain build"
"$root/scripts/build.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build-test" --output-on-failure -j"$jobs"

echo "== the Debian package"
"$root/scripts/check_package.sh" "$root/build-test"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
"$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKARTOTEKA_SANITIZE=ON \
    -DKARTOTEKA_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"

echo "== libFuzzer over the picture decoders, briefly"
"$root/scripts/fuzz.sh" "$root/build-fuzz" 12
