#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build="${LUMO_BUILD_DIR:-$top/build}"
cd "$build"
# The PostgreSQL tests start a private server each (tests/pgcluster.h); under CI one that cannot start fails them.
if [ -n "${CI:-}" ]; then
  export LUMO_PG_REQUIRED=1
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
