#!/usr/bin/env bash
# Redraws the pictures in resources/bundle from DrawPictures.cpp. Run by hand after a change
# to the drawings; the pictures it writes are committed.
set -euo pipefail
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC DrawPictures.cpp -o "$work/DrawPictures" \
    $(pkg-config --cflags --libs Qt6Gui)
"$work/DrawPictures" ../bundle
