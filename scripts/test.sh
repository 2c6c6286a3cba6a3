#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite on SQLite and on a throwaway
# PostgreSQL server that it starts and stops.
#   scripts/test.sh             the ordinary build, in build/ (or $OSTIV_BUILD_DIR)
#   scripts/test.sh --sanitize  a clang build with AddressSanitizer and UndefinedBehaviorSanitizer,
#                               in build-sanitize/; any finding fails the test that caused it
#   scripts/test.sh --fuzz [SECONDS]
#                               builds the libFuzzer targets in build-fuzz/ and runs each for
#                               SECONDS (default 10) from its seed corpus
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in
    "") scripts/install-deps.sh --tests ;;
    --sanitize) scripts/install-deps.sh --tests --clang ;;
    --fuzz) scripts/install-deps.sh --clang; exec scripts/fuzz.sh "${2:-10}" ;;
    *) echo "usage: $0 [--sanitize | --fuzz [SECONDS]]" >&2; exit 2 ;;
esac

if [ "$mode" = --sanitize ]; then
    export OSTIV_BUILD_DIR=${OSTIV_BUILD_DIR:-build-sanitize}
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    CC=clang CXX=clang++ scripts/build.sh -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
    suppressions=$PWD/scripts/sanitizers
    # Full stacks for every allocation, so that a leak suppression sees which plugin made it.
    export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1
    export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp
else
    scripts/build.sh
fi

source scripts/pgcluster.sh
trap pg_cluster_stop EXIT
pg_cluster_start

# Without a server the PostgreSQL rows skip; here they must run.
export OSTIV_TEST_REQUIRE_POSTGRES=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${OSTIV_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
