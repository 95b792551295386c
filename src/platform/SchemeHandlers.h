#pragma once

#include <QString>

// Which program the desktop has registered for the links of a scheme ("aim", "tel"), as
// the freedesktop.org rules find it: the user's and the system's mimeapps.list, then the
// desktop entries that list "x-scheme-handler/<scheme>". Asked through xdg-mime, run with
// an argument list, never a shell.
namespace SchemeHandlers {

// The desktop entry that opens the scheme's links ("chat.desktop"); empty when none does
// or xdg-mime cannot be run.
QString DefaultHandler(const QString& scheme);

} // namespace SchemeHandlers
