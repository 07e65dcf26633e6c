#!/usr/bin/env bash
# Installs the Debian 12 packages the suite builds and runs with; quick when everything is present.
# --fuzz adds clang and its runtime (libFuzzer, sanitizers) for scripts/fuzz.sh only.
set -euo pipefail

packages=(
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev qt6-translations-l10n
  libsqlite3-dev sqlite3 libicu-dev libpq-dev postgresql
  libxlsxwriter-dev libzip-dev libpugixml-dev libbenchmark-dev
  fonts-wqy-microhei cmake ninja-build g++ ccache pkg-config
  xvfb xauth poppler-utils
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
