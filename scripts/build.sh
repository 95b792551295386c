#!/usr/bin/env bash
# Configures and builds into build/: the targets given as arguments (Telvanta is the bundle,
# build/Telvanta.app, with all it needs to run), or without arguments everything, the tests,
# fuzzers and benches included.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" ${1:+--target "$@"}
