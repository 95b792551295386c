/*
 * Finds the number a link would dial, then turns PhoneText's verdict on it into a sentence for the
 * user.
 */
#include "app/LinkCheck.h"

#include "platform/numbers/PhoneText.h"
#include "platform/numbers/TelURL.h"
#include "shell/DialURL.h"

#include <optional>

namespace LinkCheck {

QString RefusalOf(const QString& link)
{
    if (link.isEmpty())
        return {};
    QString number;
    // The program's own scheme is tried first, and the link is read as a "tel:" link only when
    // that fails; both ways end in one number for the same check.
    if (const std::optional<DialURLRequest> request = DialURL::Read(link))
        number = request->phone;
    else if (const std::optional<TelLink> tel = TelURL::Read(link))
        number = tel->DialText();
    else
        return QStringLiteral("The link is neither a Telvanta link that names an action and a "
                              "phone nor a tel: link of a telephone number.");
    switch (PhoneText::RefusalOf(number)) {
    case PhoneText::Refusal::None:
        return {};
    case PhoneText::Refusal::NoDigit:
        return QStringLiteral("There is nothing to dial: the number holds no digit.");
    case PhoneText::Refusal::OtherNumeral:
        return QStringLiteral("There is nothing to dial: the number holds a numeral that is "
                              "not a digit from 0 to 9.");
    }
    // Every case above returns, so this serves only a value that none of them names.
    return {};
}

} // namespace LinkCheck
