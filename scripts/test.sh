#!/usr/bin/env bash
# Installs, builds with warnings as errors and runs every test, then the fuzz targets.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" -DCOLORBOOK_TESTS=ON -DCOLORBOOK_WERROR=ON -DCOLORBOOK_BENCH=ON
"$here/scripts/check-style.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$here/build"
ctest --output-on-failure -j"$jobs"
# The readers of outside input under libFuzzer, 15 s each from the corpus in tests/fuzz/corpus.
"$here/scripts/fuzz.sh"
