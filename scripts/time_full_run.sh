#!/usr/bin/env bash
# Times whole runs of the converter through the pipe front end against cat of
# the same input files into one file, the two alternated in one run, and
# reports the converter's peak memory. Two images, both filling the room for
# samples exactly (16776512 bytes), format 2, table 1:
#   - 14 mono tracks at 11728 Hz (13 of 1198322 bytes and one of 1198326);
#   - one mono track of 16776512 bytes.
#
#   scripts/time_full_run.sh [path of the converter]     (RUNS=n, default 15)
#
# Wall and processor times (user + system, from wait4) are medians over the
# runs; the ratio is the median of the ratios of the pairs run side by side.
# Peak memory is the largest maximum resident set size that /usr/bin/time
# reports over three further runs: a child forked from python itself would
# count python's own pages as well. Needs python3 and /usr/bin/time.
set -euo pipefail

script_dir=$(cd "$(dirname "$0")" && pwd)
binary=${1:-"$script_dir/../build/release/ZELTORIN_v03_Pimbrask"}
runs=${RUNS:-15}
[[ -x $binary ]] || { echo "no converter at $binary (build the release preset first)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is missing" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }

# No dot in the folder's path: the converter takes a path's first dot as the
# start of the extension.
work=$(mktemp -d /tmp/zeltorin_timing_XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/many" "$work/one" "$work/out"

# Little-endian bytes of a number.
le() {
  local value=$1 count=$2 i
  for ((i = 0; i < count; i++)); do
    printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"
  done
}

# A canonical 8-bit mono PCM WAV file at 11728 Hz of random samples.
make_wav() {
  local path=$1 size=$2 rate=11728
  {
    printf RIFF; le $((36 + size)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2
    le "$rate" 4; le "$rate" 4; le 1 2; le 8 2; printf data; le "$size" 4
    head -c "$size" /dev/urandom
  } >"$path"
}

capacity=16776512
size=1198322
for i in $(seq -w 1 14); do
  track_size=$size
  [[ $i == 14 ]] && track_size=$((capacity - 13 * size))
  make_wav "$work/many/t$i.wav" "$track_size"
done
make_wav "$work/one/t01.wav" "$capacity"

echo "load before: $(uptime)"
python3 - "$binary" "$runs" "$work" <<'EOF'
import os, statistics, subprocess, sys, time

binary, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
keys = b"21\n"  # format 2, table 1, the closing prompt
image_name = "ZELTORIN_8580.reu"

def timed(argv, stdin_bytes, stdout_path):
    """Wall seconds and processor seconds of one child."""
    with open(stdout_path, "wb") as out:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=out,
                                 stderr=subprocess.DEVNULL)
        child.stdin.write(stdin_bytes)
        child.stdin.close()
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        child.returncode = 0  # reaped here, not by Popen
    if status != 0:
        sys.exit(f"{argv[0]} ended with status {status}")
    return wall, usage.ru_utime + usage.ru_stime

def remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass

def measure(folder):
    inputs = sorted(os.path.join(folder, name) for name in os.listdir(folder)
                    if name.endswith(".wav"))
    image = os.path.join(folder, image_name)
    copy = os.path.join(work, "out", "copy")
    def converter():
        remove(image)
        return timed([binary] + inputs, keys, os.devnull)
    def cat():
        remove(copy)
        return timed(["cat"] + inputs, b"", copy)
    converter(), cat()  # warm-up: inputs in the page cache
    pairs = []
    for run in range(runs):
        # Alternate which goes first, so neither always follows the other's writeback.
        if run % 2 == 0:
            c = converter(); k = cat()
        else:
            k = cat(); c = converter()
        pairs.append((c, k))
    if os.path.getsize(image) != 16777216:
        sys.exit("the image is not 16 MiB")
    peaks = []
    for _ in range(3):
        remove(image)
        report_path = os.path.join(work, "out", "peak")
        timed(["/usr/bin/time", "-f", "%M", "-o", report_path, binary] + inputs, keys, os.devnull)
        with open(report_path) as report:
            peaks.append(int(report.read().split()[-1]))
    remove(image)
    return len(inputs), pairs, max(peaks)

def report(label, count, pairs, peak):
    med = lambda values: statistics.median(values)
    c_wall = med(c[0] for c, _ in pairs); k_wall = med(k[0] for _, k in pairs)
    c_cpu = med(c[1] for c, _ in pairs); k_cpu = med(k[1] for _, k in pairs)
    wall_ratio = med(c[0] / k[0] for c, k in pairs)
    cpu_ratio = med(c[1] / max(k[1], 1e-6) for c, k in pairs)
    print(f"{label}: {count} track(s), {len(pairs)} runs each, medians")
    print(f"  converter  wall {c_wall * 1000:8.1f} ms  processor {c_cpu * 1000:8.1f} ms")
    print(f"  cat        wall {k_wall * 1000:8.1f} ms  processor {k_cpu * 1000:8.1f} ms")
    print(f"  ratio converter / cat: wall {wall_ratio:.2f}, processor {cpu_ratio:.2f}")
    print(f"  peak memory of the converter: {peak} KiB ({peak / 1024:.1f} MiB)")

for label, folder in (("14 mono tracks", "many"), ("one mono track", "one")):
    report(label, *measure(os.path.join(work, folder)))
EOF
echo "load after: $(uptime)"
