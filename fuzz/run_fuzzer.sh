#!/usr/bin/env bash
# Builds the fuzzers with the preset "fuzz" (clang++) and runs them for the
# given number of seconds in all, each on a scratch copy of its seed corpus,
# and prints how many inputs each ran. The header parser gets all but a sixth
# of the time: it runs hundreds of thousands of inputs a second. The intake
# fuzzer gets the sixth: it reaches the argument split, missing files and the
# capacity test, which the parser never sees, but each of its runs allocates
# the 16 MiB image block, so one process manages at most some 80 runs a second.
# The copies, the logs and any crashing inputs go to fuzz-work/ (ignored by
# git); the script fails when a fuzzer finds a crash. FUZZ_JOBS=n runs n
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
cmake --build --preset fuzz --target wav_header_fuzzer intake_fuzzer

parallel=()
jobs="${FUZZ_JOBS:-1}"
if [ "$jobs" -gt 1 ]; then parallel=(-fork="$jobs"); fi
stamp="$(date +%Y%m%d-%H%M%S)"

# Runs one fuzzer: <name> <corpus and dictionary name> <seconds> <max input length>.
run_fuzzer() {
  local name="$1" inputs="$2" time="$3" max_len="$4"
  local work="$root/fuzz-work/$inputs-$stamp"
  mkdir -p "$work/corpus" "$work/crashes"
  cp "fuzz/corpus/$inputs/"* "$work/corpus/"
  echo "Fuzzing $name for $time s with $jobs process(es) in $work"
  "$root/build/fuzz/fuzz/$name" "$work/corpus" "${parallel[@]}" \
    -dict="fuzz/$inputs.dict" \
    -max_len="$max_len" \
    -max_total_time="$time" \
    -timeout=10 \
    -artifact_prefix="$work/crashes/" \
    -print_final_stats=1 2>&1 | tee "$work/fuzz.log"
  # The final statistics of a single process, else the last progress line.
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -n 1)"
  if [ -z "$runs" ]; then
    runs="$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$work/fuzz.log" | tail -n 1)"
  fi
  echo "$name: ${runs:-unknown} inputs in $time s"
}

intake_seconds=$((seconds / 6))
header_seconds=$((seconds - intake_seconds))
# One flag byte and the 44 header bytes; anything further is never read.
run_fuzzer wav_header_fuzzer wav_header "$header_seconds" 45
if [ "$intake_seconds" -gt 0 ]; then
  run_fuzzer intake_fuzzer intake "$intake_seconds" 1024
fi
