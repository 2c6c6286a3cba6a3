#!/usr/bin/env bash
# Installs what is missing, builds, and prints the list-read benchmark on SQLite and on a throwaway
# PostgreSQL server. Arguments go to the benchmark (--rows N, --repeat N).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
source scripts/pgcluster.sh
trap pg_cluster_stop EXIT
pg_cluster_start
"${OSTIV_BUILD_DIR:-build}/benchmarks/listread/bench_listread" "$@"
