#!/bin/sh
# Names every missing build or test dependency and the line that installs it.
missing=""
need() { # command-or-file, Debian package
  case "$1" in
    /*) [ -e "$1" ] || missing="$missing $2" ;;
    *) command -v "$1" >/dev/null 2>&1 || missing="$missing $2" ;;
  esac
}
need cmake cmake
need ninja ninja-build
need g++ g++
need tmux tmux
need python3 python3
need /usr/include/gtest/gtest.h libgtest-dev
need /usr/include/ncursesw/ncurses.h libncurses-dev
if [ -n "$missing" ]; then
  echo "Missing packages:$missing" >&2
  echo "Install them with:  sudo apt-get install -y$missing" >&2
  exit 1
fi
