#!/usr/bin/env bash
# Builds the picture decoders' libFuzzer targets with clang and runs each a short while from its
# seeds (tests/fuzz/corpus/), so every test run tries a few hundred thousand new inputs.
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS_PER_TARGET]
# A crash, a sanitizer report, a run of more than 2 s or an allocation of more than 256 MB
# fails it; the input that did so is left in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build-fuzz}
seconds=${2:-12}

CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKARTOTEKA_FUZZ=ON -DKARTOTEKA_BUILD_TESTS=OFF -DKARTOTEKA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target jpeg_fuzzer bmp_fuzzer

for decoder in jpeg bmp; do
    # New inputs land in a scratch corpus; the seeds in the tree stay as they are.
    scratch="$build_dir/corpus-$decoder"
    rm -rf "$scratch"
    mkdir -p "$scratch"
    echo "== fuzzing the $decoder decoder for $seconds s"
    # pipefail: the fuzzer's failure is the script's, though only the end of its log shows.
    (cd "$build_dir" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
        "./tests/fuzz/${decoder}_fuzzer" -max_total_time="$seconds" -timeout=2 \
        -rss_limit_mb=1024 -malloc_limit_mb=256 -max_len=65536 -print_final_stats=1 \
        "$scratch" "$root/tests/fuzz/corpus/$decoder" 2>&1 |
        sed '/Recommended dictionary/,/End of recommended dictionary/d' | tail -n 40)
done
