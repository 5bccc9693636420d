#!/usr/bin/env bash
# Compiles every source, test, fuzzer, benchmark and tool with a cross
# compiler for another architecture, for syntax and warnings only (nothing is
# linked or run): system call numbers, `char` signedness and type sizes that
# differ from x86-64 show here. Not part of scripts/test.sh; it needs Debian's
# cross compiler, which it does not install:
#   apt-get install g++-aarch64-linux-gnu      (or g++-riscv64-linux-gnu)
#   scripts/cross_syntax_check.sh [COMPILER]   default aarch64-linux-gnu-g++
# The cross compiler brings the target's C library and kernel headers;
# ncurses, GoogleTest and Google Benchmark headers are taken from the host's
# /usr/include, which they do not tie to an architecture.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler="${1:-aarch64-linux-gnu-g++}"
command -v "$compiler" >/dev/null || {
  echo "$compiler is not installed" >&2
  exit 2
}

# Only those host headers, not /usr/include as a whole: its C library headers
# are the host's own.
shim="$(mktemp -d)"
trap 'rm -rf "$shim"' EXIT
for header in curses.h ncurses_dll.h unctrl.h gtest gmock benchmark; do
  [[ -e /usr/include/$header ]] && ln -s "/usr/include/$header" "$shim/$header"
done

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -ffp-contract=off
  -Isrc -Itests -isystem "$shim"
  -DZELTORIN_BINARY='"ZELTORIN_v03_Pimbrask"' -DZELTORIN_SOURCE_DIR='"."')
export compiler
find src tests fuzz bench tools -name '*.cc' -print0 | sort -z |
  xargs -0 -P "$(nproc)" -I{} sh -c '"$compiler" "$@" {} || { echo "failed: {}" >&2; exit 1; }' \
    sh "${flags[@]}"
echo "$compiler: every file compiles"
