#!/usr/bin/env bash
# Builds the converter and runs it on the bundled example tracks. The image is
# written next to the first of them, in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ZELTORIN_v03_Pimbrask
build/release/ZELTORIN_v03_Pimbrask examples/01\ Mono\ tone.wav examples/02\ Stereo\ chord.wav
