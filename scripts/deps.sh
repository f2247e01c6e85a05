#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (run as root).
# Packages already present are skipped, so a second run costs a few seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

pkgs=(build-essential cmake pkg-config git
      libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libpugixml-dev libglu1-mesa-dev
      libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev libharfbuzz-dev
      librsvg2-bin sox fonts-comfortaa
      libgl1-mesa-dri libegl-mesa0 xvfb xauth
      libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libcpp-httplib-dev
      clang libclang-rt-14-dev clang-format clang-tidy)
command -v npm >/dev/null 2>&1 || pkgs+=(nodejs npm)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The picture art comes from the npm registry at the version pinned in the lock file.
if [ -f "$here/content/package-lock.json" ] && [ ! -d "$here/content/node_modules/openmoji" ]; then
  (cd "$here/content" && npm ci --no-audit --no-fund --loglevel=error)
fi
