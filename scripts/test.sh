#!/usr/bin/env bash
# Builds and runs every test twice: a normal build with warnings as errors, and
# a build with AddressSanitizer and UndefinedBehaviorSanitizer. Then runs the
# intake fuzzer for about a minute from the project's seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh --with-test-tools

echo "=== format ==="
find src tests fuzz bench tools -name '*.cc' -o -name '*.h' | xargs clang-format --dry-run --Werror

for preset in release sanitize; do
  echo "=== $preset build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

if [[ -x fuzz/run_fuzzer.sh ]]; then
  echo "=== intake fuzzer ==="
  fuzz/run_fuzzer.sh 60
fi
