#!/usr/bin/env bash
# Installs, builds and starts the game. Without a display it plays the headless demo.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" -DCOLORBOOK_TESTS=OFF
exec "$here/build/bin/colorbook" "$@"
