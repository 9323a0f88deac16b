#!/bin/sh
# Checks every build and test dependency. Missing Debian packages are
# installed when this runs as root (or sudo works without a password);
# otherwise each is named with the line that installs it.
# `check-deps.sh clang` also checks what `make test-clang`, `make tidy` and
# `make format-check` need (clang, clang-tidy, clang-format); `check-deps.sh
# fuzz` what `make fuzz` needs (clang and libFuzzer).
missing=""
need() { # command-or-file, Debian package
  case "$1" in
    /*) [ -e "$1" ] || missing="$missing $2" ;;
    *) command -v "$1" >/dev/null 2>&1 || missing="$missing $2" ;;
  esac
}
check_all() {
  missing=""
  need cmake cmake
  need ninja ninja-build
  need g++ g++
  need tmux tmux
  need strace strace
  need python3 python3
  need /usr/include/gtest/gtest.h libgtest-dev
  need /usr/include/ncursesw/ncurses.h libncurses-dev
  need /usr/include/CLI/CLI.hpp libcli11-dev
  need /usr/include/nlohmann/json.hpp nlohmann-json3-dev
  need /usr/include/zlib.h zlib1g-dev
  need /usr/include/benchmark/benchmark.h libbenchmark-dev
  need /usr/include/isa-l/crc.h libisal-dev
  if [ "$clang" = yes ]; then
    need clang++-14 clang-14
    need clang-tidy-14 clang-tidy-14
    need clang-format-14 clang-format-14
  fi
  if [ "$fuzzing" = yes ]; then
    need clang++-14 clang-14
    ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
      missing="$missing libclang-rt-14-dev"
  fi
}
fuzzing=no
clang=no
[ "${1:-}" = fuzz ] && fuzzing=yes
[ "${1:-}" = clang ] && clang=yes
check_all
[ -z "$missing" ] && exit 0

install="apt-get install -y --no-install-recommends$missing"
if [ "$(id -u)" = 0 ]; then
  runner=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  runner="sudo"
else
  echo "Missing packages:$missing" >&2
  echo "Install them with:  sudo $install" >&2
  exit 1
fi
echo "Installing missing packages:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$runner $install >/dev/null 2>&1 || { $runner apt-get update >/dev/null 2>&1 && $runner $install >/dev/null; }
check_all
if [ -n "$missing" ]; then
  echo "Still missing packages:$missing" >&2
  echo "Install them with:  sudo apt-get install -y$missing" >&2
  exit 1
fi
