#pragma once

#include <QString>

// The link that hands an SMS to the chat client through the AIM gateway:
// "aim:goim?screenname=" + the number + "&message=" + the message, each percent-coded.
namespace AIMURL {

// The number is percent-coded with its "+" written "%2B". In the message each blank
// becomes "+", and each "+" of the message "%2B" first, so that the receiver, which reads
// "+" as a blank, gets the plus sign back; then it is percent-coded.
QString Make(const QString& number, const QString& message);

} // namespace AIMURL
