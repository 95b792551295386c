#!/usr/bin/env bash
# Installs what is needed, builds Telvanta (the program alone, not its tests) and starts it.
# Arguments go to the program (for example a telvanta: link). Without a display it runs
# under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh Telvanta

APP="$PWD/build/Telvanta.app/Contents/MacOS/Telvanta"

# A registration that fails has said why; the program runs all the same, without links.
bash scripts/register-desktop.sh "$APP" || echo "run.sh: telvanta: links are not registered" >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
