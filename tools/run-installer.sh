#!/bin/sh
# Starts the demo installer of a build directory (default: build) in a
# scratch directory of its own under it, build/run, so that pressing Enter
# through every screen installs there and not into the source tree.
set -eu
build=${1:-build}
mkdir -p "$build/run"
cd "$build/run"
exec ../bin/vyrinst
