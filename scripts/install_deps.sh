#!/usr/bin/env bash
# Installs what the build and the tests need, skipping what is already there.
set -euo pipefail

packages=(cmake ninja-build g++ libncurses-dev libgtest-dev tmux)
if [[ "${1:-}" == "--with-test-tools" ]]; then
  packages+=(clang clang-format libclang-rt-14-dev libbenchmark-dev util-linux time)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_if_needed=()
  [[ $(id -u) -ne 0 ]] && sudo_if_needed=(sudo)
  "${sudo_if_needed[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_if_needed[@]}" apt-get install -y "${missing[@]}"
fi
