#!/usr/bin/env bash
# Installs Doxygen (with Qt's tag files and qhelpgenerator) when missing, builds the API
# documentation into build-docs/docs (html/ and OstivShared.qch) and checks that the documentation
# component installs both. Doxygen fails the build on any warning, an undocumented public member
# included, so this is also the check that keeps the API documented.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${OSTIV_DOCS_BUILD_DIR:-build-docs}
scripts/install-deps.sh --docs
cmake -S . -B "$build_dir" -DOSTIVSHARED_BUILD_DOCS=ON >/dev/null
cmake --build "$build_dir" --target docs

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" --component documentation >/dev/null
for installed in html/index.html OstivShared.qch; do
    if ! find "$prefix" -path "*/doc/OstivShared/$installed" | grep -q .; then
        echo "docs: the documentation component does not install $installed" >&2
        exit 1
    fi
done
echo "API documentation: $build_dir/docs/html/index.html and $build_dir/docs/OstivShared.qch"
