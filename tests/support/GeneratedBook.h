#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// An address book of count cards: card i is "P<i> <letter>ard<i>", its last name's letter
// running through the alphabet, in group "G<i mod 7>", with the number 555-<i>; every fifth card
// has a second number, 556-<i>, every 35th under the same label as its first ("mobile").
inline QByteArray GeneratedBook(int count)
{
    QByteArray cards;
    for (int i = 0; i < count; ++i) {
        const QChar letter('A' + (i * 7) % 26);
        cards += QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nUID:c%1\nN:%2ard%1;P%1;;;\nCATEGORIES:G%3\n"
                                "TEL;TYPE=CELL:555-%1\n")
                     .arg(i)
                     .arg(letter)
                     .arg(i % 7)
                     .toUtf8();
        if (i % 5 == 0)
            cards += QStringLiteral("TEL;TYPE=%1:556-%2\n").arg(i % 35 == 0 ? "CELL" : "WORK").arg(i).toUtf8();
        cards += "END:VCARD\n";
    }
    return cards;
}
