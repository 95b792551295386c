#include "sms/AIMURL.h"

#include "shell/URLCoding.h"

#include <QStringList>

namespace AIMURL {

namespace {

const QString CodedPlus = QStringLiteral("%2B");

} // namespace

QString Make(const QString& number, const QString& message)
{
    const QString numberPart = Globals::URLencode(number).replace(u'+', CodedPlus);
    // URLencode keeps "+" as it is, so the message's own plus signs are coded apart from
    // the blanks: the pieces between them are coded one by one and joined by "%2B".
    QStringList pieces = message.split(u'+');
    for (QString& piece : pieces)
        piece = Globals::URLencode(piece.replace(u' ', u'+'));
    return QStringLiteral("aim:goim?screenname=") + numberPart + QStringLiteral("&message=")
        + pieces.join(CodedPlus);
}

} // namespace AIMURL
