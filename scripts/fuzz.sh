#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, the library instrumented for coverage, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for SECONDS (default 10), starting
# from its seed corpus in fuzz/corpus/ (the target's name without "fuzz_"). New inputs go to a
# scratch corpus, never into the tree; a crash leaves its input in build-fuzz/findings/. Run
# longer, e.g. an hour a target:
#   scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
build_dir=build-fuzz
targets=(fuzz_decrypt fuzz_decrypt_payload fuzz_todouble fuzz_recordmappers)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_FUZZERS=ON \
    -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build_dir/findings"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    echo "== $target, $seconds s"
    # A cipher text may inflate to 1 MiB at most: 256 MB of allocations is ample, and a decompression
    # bomb would pass it.
    status=0
    "$build_dir/fuzz/$target" -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=2048 \
        -artifact_prefix="$build_dir/findings/$target-" -print_final_stats=1 \
        "$scratch/$target" "fuzz/corpus/${target#fuzz_}" >"$scratch/$target.log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$scratch/$target.log" >&2
        echo "$target found a fault: its input is in $build_dir/findings/" >&2
        exit 1
    fi
done
echo "fuzzing: ${#targets[@]} passed, 0 failed"
