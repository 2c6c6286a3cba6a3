#!/usr/bin/env bash
# Installs Doxygen when it is missing and builds the API documentation into build/docs/html.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${OSTIV_BUILD_DIR:-build}
scripts/install-deps.sh --docs
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target docs
echo "API documentation: $build_dir/docs/html/index.html"
