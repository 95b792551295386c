#!/usr/bin/env bash
# Registers the program given as the first argument (an absolute path) with the desktop for
# this user: its entry telvanta.desktop as the handler of telvanta: links, and the
# application's icon in the user's icon theme, where the entry's Icon key finds it by name.
# A path that a desktop entry cannot carry is refused with a message, and nothing is written.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 /absolute/path/of/Telvanta" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
APP="$1"

# A relative XDG_DATA_HOME or XDG_CONFIG_HOME is ignored, as the XDG base directory rules
# ask: it names no folder of the user's, and this script (and xdg-mime after it) would
# write into the checkout. The folders in the home stand in for it.
for variable in XDG_DATA_HOME XDG_CONFIG_HOME; do
  if [ -n "${!variable:-}" ] && [ "${!variable:0:1}" != / ]; then
    unset "$variable"
  fi
done
data="${XDG_DATA_HOME:-$HOME/.local/share}"
applications="$data/applications"
icons="$data/icons/hicolor/128x128/apps"
python3 - "$APP" resources/telvanta.desktop "$applications/telvanta.desktop" \
  resources/bundle/Telvanta.png "$icons/telvanta.png" <<'PY'
import os, sys, tempfile
app, template, target, icon, icon_target = sys.argv[1:6]

def refuse(why):
    sys.exit(f'register-desktop.sh: {why}: {app!r}; nothing was registered')

# A desktop entry is UTF-8 lines: a line break would end the Exec key early and add a line
# of its own, and readers may end the line or the argument at any other control character
# (C0, DEL or C1).
if not os.path.isabs(app):
    refuse('the program path is not absolute')
if any(ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F for c in app):
    refuse('the program path holds a line break or another control character, '
           'which a desktop entry cannot carry')
try:
    app.encode('utf-8')
except UnicodeEncodeError:
    refuse('the program path is not UTF-8 text, which a desktop entry must be')
# Exec would carry a '%' as '%%', but GLib (GNOME and most other desktops) looks for the
# program under the path with '%%' and does not load such an entry at all.
if '%' in app:
    refuse('the program path holds a "%", which desktops built on GLib (GNOME and most '
           'others) cannot start a program from')

# The program as the Exec key names it. A plain path stays unquoted: xdg-open without a
# desktop environment splits Exec at blanks and would take the quotes as part of the name.
# A path holding a character that Exec reserves goes in double quotes, with '"', '`', '$'
# and '\' backslash-escaped inside them; the value's own escaping then doubles every
# backslash.
exec_program = app
if any(c in ' \t"\'\\><~|&;$*?#()`' for c in app):
    exec_program = '"' + ''.join('\\' + c if c in '"`$\\' else c for c in app) + '"'
exec_program = exec_program.replace('\\', '\\\\')

# Each file is written whole under a temporary name beside it, then renamed into place.
def write_whole(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix='.' + os.path.basename(path))
    try:
        with os.fdopen(fd, 'wb') as out:
            out.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise

with open(icon, 'rb') as source:
    write_whole(icon_target, source.read())
with open(template, encoding='utf-8') as source:
    write_whole(target, source.read().replace('@TELVANTA_EXEC@', exec_program).encode('utf-8'))
PY
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$applications" || true
fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default telvanta.desktop x-scheme-handler/telvanta || true
fi
