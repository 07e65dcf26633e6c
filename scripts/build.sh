#!/usr/bin/env bash
# Configures and builds everything into build/ (or $LUMO_BUILD_DIR).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMO_BUILD_DIR:-$top/build}"
# keep the compiler cache outside the clone so that fresh clones build fast
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lumo-ccache}"
# paths relative to the clone, so that other clones and worktrees of it hit the same entries
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$top")}"
export CCACHE_NOHASHDIR=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
