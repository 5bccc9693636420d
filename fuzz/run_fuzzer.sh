#!/usr/bin/env bash
# Builds the intake fuzzer with the preset "fuzz" (clang++) and runs it for the
# given number of seconds on a scratch copy of the seed corpus. The copy, the
# log and any crashing inputs go to fuzz-work/ (ignored by git); the script
# fails when the fuzzer finds a crash. Each run allocates the 16 MiB image
# block, so one process manages some 80 runs a second; FUZZ_JOBS=n runs n
# processes in libFuzzer's fork mode.
#   usage: [FUZZ_JOBS=n] fuzz/run_fuzzer.sh <seconds>
set -euo pipefail

seconds="${1:?usage: fuzz/run_fuzzer.sh <seconds>}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# clang++ and its libFuzzer runtime.
have_libfuzzer() {
  local probe
  probe="$(mktemp -d)"
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cc"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" \
    >/dev/null 2>&1
  local found=$?
  rm -rf "$probe"
  return $found
}
if ! command -v clang++ >/dev/null 2>&1 || ! have_libfuzzer; then
  scripts/install_deps.sh --with-fuzzer
fi

cmake --preset fuzz
cmake --build --preset fuzz --target intake_fuzzer

work="$root/fuzz-work/intake-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$work/corpus" "$work/crashes"
cp fuzz/corpus/intake/* "$work/corpus/"

parallel=()
jobs="${FUZZ_JOBS:-1}"
if [ "$jobs" -gt 1 ]; then parallel=(-fork="$jobs"); fi

echo "Fuzzing for $seconds s with $jobs process(es) in $work"
"$root/build/fuzz/fuzz/intake_fuzzer" "$work/corpus" "${parallel[@]}" \
  -dict=fuzz/intake.dict \
  -max_len=1024 \
  -max_total_time="$seconds" \
  -timeout=10 \
  -artifact_prefix="$work/crashes/" \
  -print_final_stats=1 2>&1 | tee "$work/fuzz.log"
