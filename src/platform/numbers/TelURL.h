#pragma once

#include <QString>
#include <optional>

// A telephone number handed over as a "tel:" link (RFC 3966), as contacts programs and
// browsers pass numbers to the desktop's handler of that scheme.
struct TelLink {
    QString number;    // "+" and digits for a global number, else the local digits, with
                       // the link's visual separators kept (none in a number made with its
                       // global context)
    QString extension; // the ";ext=" parameter's digits, or empty

    // The text the dial road takes: the number, then a pause and the extension.
    QString DialText() const;
};

namespace TelURL {

// The number of a "tel:" link (the scheme in any letter case; "tel://", "tel:///" and
// "tel://…/", as GLib rewrites links, read as the same link). The
// link is split into the number and its parameters before each part is percent-decoded,
// so an escaped ";" or "=" is part of the number or value it stands in. Decimal digits of
// every script and the full-width "＋", "＊" and "＃" are read as their ASCII forms, and
// invisible characters (direction marks, zero-width spaces) are dropped, escaped or not.
// Visual separators (".", "(", ")", blanks of any kind and dashes of any kind) may stand
// anywhere in the number and the extension; an empty ";ext=" is no extension. A
// local number of decimal digits with a global "phone-context" ("+1-914-555") becomes the
// global number of the context's digits and its own; under a domain-name context it stays
// local. Other parameters (such as "isdn-subaddress") are read past. Nothing for another
// scheme, a number without a digit, a character that no telephone number holds (letters
// too: the hexadecimal digits that RFC 3966 allows in a local number are no keys of a
// keypad), or an extension that is not digits.
std::optional<TelLink> Read(const QString& url);

} // namespace TelURL
