#!/usr/bin/env bash
# Installs what is needed, builds Telvanta and starts it. Arguments go to the program
# (for example a telvanta: link). Without a display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

APP="$PWD/build/Telvanta.app/Contents/MacOS/Telvanta"

# Register the program as the handler of telvanta: links for this user.
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
python3 - "$APP" resources/telvanta.desktop "$applications/telvanta.desktop" <<'PY'
import re, sys
app, template, target = sys.argv[1:4]
# A plain path stays unquoted: xdg-open without a desktop environment splits Exec at
# blanks and would take the quotes as part of the name. Any other path is quoted, with
# the characters that a quoted Exec argument escapes backslash-escaped.
if not re.fullmatch(r'[A-Za-z0-9/._+-]+', app):
    for c in '\\"`$':
        app = app.replace(c, '\\' + c)
    app = '"' + app + '"'
with open(template) as source, open(target, 'w') as out:
    out.write(source.read().replace('@TELVANTA_EXEC@', app))
PY
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$applications" || true
fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default telvanta.desktop x-scheme-handler/telvanta || true
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
