#!/usr/bin/env bash
# Installs what is needed, builds Telvanta with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

# The tests talk to a private session bus of their own, never the user's.
cd build
exec dbus-run-session -- ctest --output-on-failure --parallel "$(nproc)" --timeout 300
