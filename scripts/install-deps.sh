#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing.
#   scripts/install-deps.sh          what building and running needs
#   scripts/install-deps.sh --tests  also the PostgreSQL server the tests start (and openssl for its
#                                    certificate), the connection pooler started beside it, and
#                                    pdftotext and a font with Cyrillic for the printed estimate
#   scripts/install-deps.sh --docs   also Doxygen, for the API documentation
#   scripts/install-deps.sh --clang  also clang with its sanitizer and libFuzzer runtimes
#   scripts/install-deps.sh --valgrind  also valgrind, for the benchmark's instruction counts
# The options combine.
set -euo pipefail

packages=(cmake make g++ qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5sql5-psql zlib1g-dev
          qttranslations5-l10n libsqlite3-dev libpq-dev)
for option in "$@"; do
    case "$option" in
        --tests) packages+=(postgresql-15 pgbouncer pkg-config poppler-utils fonts-dejavu-core openssl) ;;
        --docs) packages+=(doxygen qtbase5-doc-dev qhelpgenerator-qt5) ;;
        --clang) packages+=(clang libclang-rt-dev) ;;
        --valgrind) packages+=(valgrind) ;;
        *) echo "usage: $0 [--tests] [--docs] [--clang] [--valgrind]" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
