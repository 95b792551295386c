#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Reads vCard 2.1, 3.0 and 4.0 text into the few fields the program uses. The text is
// UTF-8, with or without a byte-order mark, or UTF-16 of either byte order, as some programs
// export it: with its byte-order mark, or without one when its first line, after any blanks
// and blank lines, begins with BEGIN in UTF-16 (each letter beside a zero byte). Lines may
// end in CRLF, LF, CR or CR CR LF and may be folded; values may be quoted-printable and
// carry a CHARSET; text that is not valid UTF-8 is read as Windows-1252. A card without END
// ends at the next BEGIN or at the end of the text, except a card that a vCard 2.1 AGENT
// embeds, which belongs to its AGENT property and is no card of its own; a line that cannot
// be understood is skipped.
//
// The text may come in pieces of any size: only the properties the program reads are held,
// each until its line is complete, and the cards until they are asked for, so photos and
// other properties pass by without being kept, however long they are. A line of a property
// that is read is skipped when it grows beyond 1 MB.
class VCardReader {
public:
    struct Phone {
        QString label; // "home", "work", "mobile", "main", "home fax", "work fax", "fax", "pager", "other" …
        QString value; // as written, but a "tel:" URI as its number with ",extension", the
                       // pause letters p and w after a digit as the pause ",", and no
                       // direction marks of bidirectional text

        friend bool operator==(const Phone&, const Phone&) = default;
    };

    struct Card {
        bool isGroup = false;   // KIND:group or X-ADDRESSBOOKSERVER-KIND:group
        bool isCompany = false; // X-ABShowAs:COMPANY or KIND:org
        bool isMe = false;      // X-TELVANTA-ME with a value other than 0/false/no
        QString uid;            // without "urn:uuid:"; empty when the card has none
        QString formattedName;  // FN
        bool hasN = false;      // an N with at least one part that is not empty
        QString lastName, firstName, middleName; // the items of a part's list joined by blanks
        QString company;        // the first component of the ORG marked preferred, else of the first ORG
        QList<Phone> phones;
        QStringList categories;
        QStringList members;    // MEMBER / X-ADDRESSBOOKSERVER-MEMBER, without "urn:uuid:"

        friend bool operator==(const Card&, const Card&) = default;
    };

    VCardReader();
    ~VCardReader();
    VCardReader(const VCardReader&) = delete;
    VCardReader& operator=(const VCardReader&) = delete;

    // Reads the next piece of the text.
    void Add(QByteArrayView bytes);
    // The cards that the text read so far has ended (END, or the next BEGIN), in their order:
    // a reader that wants one card stops reading once it is there.
    const QList<Card>& CardsEnded() const;
    // Ends the text: its cards, in their order; empty when it holds no card.
    QList<Card> Finish();
    // After Finish: true when the text held nothing but blanks and line ends, after any
    // byte-order mark.
    bool HeldNothing() const;

    // The cards of a whole text.
    static QList<Card> Read(const QByteArray& data);

    // The label of a TEL property from its TYPE values (any case).
    static QString LabelForTypes(const QStringList& types);

    // A uid or member reference without its "urn:uuid:" prefix.
    static QString BareUid(const QString& reference);

private:
    class Text;
    std::unique_ptr<Text> m_text;
};
