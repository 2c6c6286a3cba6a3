#!/usr/bin/env bash
# Installs what is missing, builds, and prints the list-read benchmark on SQLite and on a throwaway
# PostgreSQL server; arguments go to it (--rows N, --repeat N, --instructions). With "writes" first, prints the write
# benchmark instead (scripts/benchmark.sh writes [--rows N] [--bulk N] [--repeat N] [--round-trip MS]).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
case " $* " in *" --instructions "*) scripts/install-deps.sh --valgrind ;; esac
scripts/build.sh
source scripts/pgcluster.sh
trap pg_cluster_stop EXIT
pg_cluster_start
# Run, not exec'd: the trap above must still stop the cluster afterwards.
if [ "${1:-}" = writes ]; then
    shift
    "${OSTIV_BUILD_DIR:-build}/benchmarks/writes/bench_writes" "$@"
    exit
fi
"${OSTIV_BUILD_DIR:-build}/benchmarks/listread/bench_listread" "$@"
