#pragma once

#include <QString>
#include <functional>

class QObject;

// Which program the desktop has registered for the links of a scheme ("aim", "tel"), as
// the freedesktop.org rules find it: the user's and the system's mimeapps.list, then the
// desktop entries that list "x-scheme-handler/<scheme>". Asked of xdg-mime without
// waiting for it.
namespace SchemeHandlers {

// `answer` gets the desktop entry that opens the scheme's links ("chat.desktop"); empty
// when none does or xdg-mime cannot answer within 10 s. It is called from the event loop,
// and not at all when `context` has gone by then.
void DefaultHandler(const QString& scheme, QObject* context,
                    std::function<void(const QString&)> answer);

} // namespace SchemeHandlers
