#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads vCard 2.1, 3.0 and 4.0 text into the few fields the program uses. The text is
// UTF-8, with or without a byte-order mark, or UTF-16 of either byte order when it begins
// with its byte-order mark, as some programs export it. Lines may end in CRLF, LF or CR and
// may be folded; values may be quoted-printable and carry a CHARSET; text that is not valid
// UTF-8 is read as Latin-1. A card without END ends at the next
// BEGIN or at the end of the text; a line that cannot be understood is skipped.
class VCardReader {
public:
    struct Phone {
        QString label; // "home", "work", "mobile", "main", "home fax", "work fax", "fax", "pager", "other" …
        QString value;
    };

    struct Card {
        bool isGroup = false;   // KIND:group or X-ADDRESSBOOKSERVER-KIND:group
        bool isCompany = false; // X-ABShowAs:COMPANY or KIND:org
        bool isMe = false;      // X-TELVANTA-ME with a value other than 0/false/no
        QString uid;            // without "urn:uuid:"; empty when the card has none
        QString formattedName;  // FN
        bool hasN = false;
        QString lastName, firstName, middleName;
        QString company;        // the first component of ORG
        QList<Phone> phones;
        QStringList categories;
        QStringList members;    // MEMBER / X-ADDRESSBOOKSERVER-MEMBER, without "urn:uuid:"
    };

    // The cards of data, in their order. Empty when data holds no card.
    static QList<Card> Read(const QByteArray& data);
    // True when data holds nothing but blanks and line ends, after any byte-order mark.
    static bool HoldsNothing(const QByteArray& data);

    // The label of a TEL property from its TYPE values (any case).
    static QString LabelForTypes(const QStringList& types);

    // A uid or member reference without its "urn:uuid:" prefix.
    static QString BareUid(const QString& reference);
};
