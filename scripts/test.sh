#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite on SQLite and on a throwaway
# PostgreSQL server that it starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests
scripts/build.sh

source scripts/pgcluster.sh
trap pg_cluster_stop EXIT
pg_cluster_start

# Without a server the PostgreSQL rows skip; here they must run.
export OSTIV_TEST_REQUIRE_POSTGRES=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${OSTIV_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
