#!/usr/bin/env bash
# Installs what is needed, skipping what is already there.
#   scripts/install_deps.sh                   building and running the program
#   scripts/install_deps.sh --with-fuzzer     also clang++ and its fuzzer runtime
#   scripts/install_deps.sh --with-test-tools all that scripts/test.sh uses: also
#                                             GoogleTest, tmux, clang-format,
#                                             Google Benchmark, setpriv and clang
set -euo pipefail

# The format check runs this clang-format major version, so that CI and every
# developer format alike (the one Debian 12 ships).
clang_format_version=14

packages=(cmake ninja-build g++ libncurses-dev)
with_fuzzer=false
case "${1:-}" in
  --with-fuzzer) with_fuzzer=true ;;
  --with-test-tools)
    with_fuzzer=true
    packages+=(libgtest-dev tmux "clang-format-$clang_format_version" libbenchmark-dev util-linux
      time)
    ;;
  "") ;;
  *)
    echo "usage: scripts/install_deps.sh [--with-fuzzer | --with-test-tools]" >&2
    exit 2
    ;;
esac
if $with_fuzzer; then packages+=(clang); fi

as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
updated=false

install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  if ! $updated; then
    "${as_root[@]}" apt-get update
    updated=true
  fi
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "${missing[@]}"
}

install_missing "${packages[@]}"

# The sanitizer and libFuzzer runtimes come in a package named after clang's
# major version, so it is chosen only once clang is there.
if $with_fuzzer; then
  clang_major="$(clang++ -dumpversion | cut -d. -f1)"
  install_missing "libclang-rt-$clang_major-dev"
fi
