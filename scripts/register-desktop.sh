#!/usr/bin/env bash
# Registers the program given as the first argument (an absolute path) with the desktop for
# this user: its entry telvanta.desktop as the handler of telvanta: links, and the
# application's icon in the user's icon theme, where the entry's Icon key finds it by name.
set -euo pipefail
cd "$(dirname "$0")/.."
APP="$1"

data="${XDG_DATA_HOME:-$HOME/.local/share}"
applications="$data/applications"
icons="$data/icons/hicolor/128x128/apps"
mkdir -p "$applications" "$icons"
python3 - "$APP" resources/telvanta.desktop "$applications/telvanta.desktop" \
  resources/bundle/Telvanta.png "$icons/telvanta.png" <<'PY'
import os, re, sys, tempfile
app, template, target, icon, icon_target = sys.argv[1:6]

# Each file is written whole under a temporary name beside it, then renamed into place.
def write_whole(path, data):
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix='.' + os.path.basename(path))
    try:
        with os.fdopen(fd, 'wb') as out:
            out.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise

# A plain path stays unquoted: xdg-open without a desktop environment splits Exec at
# blanks and would take the quotes as part of the name. Any other path is quoted, with
# the characters that a quoted Exec argument escapes backslash-escaped.
if not re.fullmatch(r'[A-Za-z0-9/._+-]+', app):
    for c in '\\"`$':
        app = app.replace(c, '\\' + c)
    app = '"' + app + '"'
with open(icon, 'rb') as source:
    write_whole(icon_target, source.read())
with open(template) as source:
    write_whole(target, source.read().replace('@TELVANTA_EXEC@', app).encode())
PY
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$applications" || true
fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default telvanta.desktop x-scheme-handler/telvanta || true
fi
