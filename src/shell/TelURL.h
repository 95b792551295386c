#pragma once

#include <QString>
#include <optional>

// A telephone number handed over as a "tel:" link (RFC 3966), as contacts programs and
// browsers pass numbers to the desktop's handler of that scheme.
struct TelLink {
    QString number;    // "+" and digits for a global number, else the local digits, with
                       // the link's visual separators kept
    QString extension; // the ";ext=" parameter's digits, or empty

    // The text the dial road takes: the number, then a pause and the extension.
    QString DialText() const;
};

namespace TelURL {

// The number of a "tel:" link (the scheme in any letter case, "tel://" accepted too),
// percent-decoded. Visual separators ("-", ".", "(", ")" and blanks) may stand anywhere
// in the number and the extension; parameters other than "ext" (such as "phone-context"
// or "isdn-subaddress") are read past. Nothing for another scheme, a number without a
// digit, a character that no telephone number holds, or an extension that is not digits.
std::optional<TelLink> Read(const QString& url);

} // namespace TelURL
