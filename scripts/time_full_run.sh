#!/usr/bin/env bash
# Times a whole run of the converter through the pipe front end on 14 tracks
# that fill the image's room for samples exactly, side by side with plain
# copies of the same bytes, and reports the converter's peak memory.
#
#   scripts/time_full_run.sh [path of the converter]     (RUNS=n, default 7)
set -euo pipefail

script_dir=$(cd "$(dirname "$0")" && pwd)
binary=${1:-"$script_dir/../build/release/ZELTORIN_v03_Pimbrask"}
runs=${RUNS:-7}
[[ -x $binary ]] || { echo "no converter at $binary (build the release preset first)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }

# No dot in the folder's path: the converter takes a path's first dot as the
# start of the extension.
work=$(mktemp -d /tmp/zeltorin_timing_XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"

# Little-endian bytes of a number.
le() {
  local value=$1 count=$2 i
  for ((i = 0; i < count; i++)); do
    printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"
  done
}

# A canonical 8-bit PCM WAV file of random samples.
make_wav() {
  local path=$1 channels=$2 rate=$3 size=$4
  {
    printf RIFF; le $((36 + size)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le "$channels" 2
    le "$rate" 4; le $((rate * channels)) 4; le "$channels" 2; le 8 2; printf data; le "$size" 4
    head -c "$size" /dev/urandom
  } >"$path"
}

# 16776512 bytes of samples in all: 13 tracks of 1198322 and one of 1198326,
# mono at 15638 Hz and stereo at 11728 Hz by turns (even sizes: no alignment byte).
capacity=16776512
size=1198322
largest=$((capacity - 13 * size))
for i in $(seq -w 1 14); do
  track_size=$size
  [[ $i == 14 ]] && track_size=$largest
  if ((10#$i % 2)); then make_wav "$work/in/t$i.wav" 1 15638 "$track_size"
  else make_wav "$work/in/t$i.wav" 2 11728 "$track_size"; fi
done
inputs=("$work"/in/t*.wav)
image="$work/in/ZELTORIN_6581+8580.reu"
keys=$'41\n'  # format 4, table 1, the closing prompt

run_converter() { rm -f "$image"; printf '%s' "$keys" | "$binary" "${inputs[@]}" >/dev/null; }
run_cat() { rm -f "$work/out/copy"; cat "${inputs[@]}" >"$work/out/copy"; }
run_dd() { rm -f "$work/out/zeros"; dd if=/dev/zero of="$work/out/zeros" bs=16M count=1 status=none; }
run_cp() { rm -f "$work/out/copy2"; cp "$work/out/copy" "$work/out/copy2"; }
# The file work the converter cannot avoid: the 16 MiB of zeros it lays down
# first, and the input read and written once more.
run_cat_and_dd() { run_dd; run_cat; }

# Best and median wall time in milliseconds over the runs, after one warm-up.
time_ms() {
  local command=$1 i start end
  local -a times=()
  "$command"
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$command"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
    printf "%.2f %.2f\n", t[1] / 1000, t[int((NR + 1) / 2)] / 1000 }'
}

read -r converter_best converter_median < <(time_ms run_converter)
read -r cat_best cat_median < <(time_ms run_cat)
read -r dd_best dd_median < <(time_ms run_dd)
read -r cp_best cp_median < <(time_ms run_cp)
read -r both_best both_median < <(time_ms run_cat_and_dd)

[[ $(stat -c %s "$image") == 16777216 ]] || { echo "the image is not 16 MiB" >&2; exit 1; }

echo "14 tracks, $capacity sample bytes in all, $runs runs each (best / median, ms):"
printf '  %-44s %8s %8s\n' "converter, whole run through the pipe" "$converter_best" "$converter_median"
printf '  %-44s %8s %8s\n' "cat of the same input into one file" "$cat_best" "$cat_median"
printf '  %-44s %8s %8s\n' "dd of 16 MiB of zeros into a file" "$dd_best" "$dd_median"
printf '  %-44s %8s %8s\n' "cp of that 16 MiB copy" "$cp_best" "$cp_median"
printf '  %-44s %8s %8s\n' "dd of the zeros, then cat of the input" "$both_best" "$both_median"
ratio() {
  awk -v c="$converter_best" -v k="$2" -v m="$converter_median" -v n="$3" -v what="$1" \
    'BEGIN { printf "ratio converter / %s: %.2f (best), %.2f (median)\n", what, c / k, m / n }'
}
ratio "cat copy" "$cat_best" "$cat_median"
ratio "dd + cat" "$both_best" "$both_median"

rm -f "$image"
peak_kib=$(printf '%s' "$keys" | /usr/bin/time -v "$binary" "${inputs[@]}" 2>&1 >/dev/null |
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
budget_kib=$(((largest + 16777216) / 1024))
echo "peak memory: $peak_kib KiB; largest track + zero block: $budget_kib KiB (aim: a few MiB more at most)"
