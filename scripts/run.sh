#!/usr/bin/env bash
# Installs what is missing, builds, and runs the sample host "ostiv" on the embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec "${OSTIV_BUILD_DIR:-build}/bin/ostiv" "$@"
