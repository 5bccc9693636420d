#!/usr/bin/env bash
# Runs every stage of the checks: the format check, all tests in a normal build
# with warnings as errors (when run as root, once more as an unprivileged
# user) and in a build with AddressSanitizer and UndefinedBehaviorSanitizer, a
# build of the benchmark, and the fuzzers for about a minute from the
# project's seed corpora. A failed stage does not
# stop the later ones; one line per stage at the end tells how each went, and
# the script fails when any stage failed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh --with-test-tools

# The major version install_deps.sh installs, so that the check does not
# depend on which clang-format happens to be the default.
clang_format=clang-format-14

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
summary=()
failed=0

# Runs stage $1 with the command that follows; its output is shown and kept.
# The command runs where `set -e` does not act, so the steps of a stage are
# chained with && below.
stage() {
  local name="$1"
  shift
  echo "=== $name ==="
  local status=0
  "$@" 2>&1 | tee "$logs/$name.log" || status=$?
  local tally
  tally="$(grep -E '^[0-9]+% tests passed|^skipped:' "$logs/$name.log" | tail -n 1 || true)"
  if ((status == 0)); then
    summary+=("$(printf '%-14s passed%s' "$name:" "${tally:+  $tally}")")
  else
    summary+=("$(printf '%-14s FAILED  %s' "$name:" "${tally:-exit status $status}")")
    failed=1
  fi
}

format_check() {
  find src tests fuzz bench tools -name '*.cc' -o -name '*.h' |
    xargs "$clang_format" --dry-run --Werror
}

build_and_test() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" && ctest --preset "$1"
}

# The release suite once more as a user who is not root, started with an
# empty environment (no SHELL, no HOME; nobody's login shell is nologin):
# permissions then count, and no test may lean on root's rights. Run when the
# checks run as root; skipped, and said so, when that user cannot reach the
# checkout.
unprivileged_tests() {
  local as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$PATH")
  if ! "${as_nobody[@]}" test -r CMakePresets.json -a -x build/release/converter_tests; then
    echo "skipped: uid 65534 cannot reach $(pwd)"
    return 0
  fi
  # ctest keeps its log in the build folder, which root made.
  chmod -R a+rwX build/release/Testing &&
    "${as_nobody[@]}" ctest --preset release
}

# Built only, with warnings as errors, so that it cannot break unnoticed.
benchmark_build() {
  cmake --preset bench -DZELTORIN_WERROR=ON >/dev/null && cmake --build --preset bench
}

stage format format_check
stage release build_and_test release
if (($(id -u) == 0)); then stage unprivileged unprivileged_tests; fi
stage sanitize build_and_test sanitize
stage benchmark benchmark_build
stage fuzz fuzz/run_fuzzer.sh 60

echo
echo "=== summary ==="
printf '%s\n' "${summary[@]}"
exit "$failed"
