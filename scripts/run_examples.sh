#!/usr/bin/env bash
# Installs what building and running needs, builds the converter alone into
# build/program and runs it on the bundled example tracks. The image is
# written next to the first of them, in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
cmake --preset program >/dev/null
cmake --build --preset program
build/program/ZELTORIN_v03_Pimbrask examples/01\ Mono\ tone.wav examples/02\ Stereo\ chord.wav
