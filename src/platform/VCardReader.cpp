/*
 * Turns vCard bytes into cards. SourceOf() settles the encoding, LogicalLines joins folded lines
 * and hands them one by one to the callback in VCardReader::Read(), ParseLine() splits a line into
 * a Property, and a CardBuilder gathers the properties between BEGIN and END. Phones are held back
 * until CardBuilder::Finish(), since the line that labels a number may come after it. Lines that
 * cannot be parsed are dropped without an error, so a caller sees just the cards that came out.
 */
#include "platform/VCardReader.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <optional>

namespace {

// One parsed line. The value is decoded to text but keeps its backslash escapes, because the
// separator to split at depends on the property and is chosen in CardBuilder::Add().
struct Property {
    QString group;
    QString name; // upper case
    QStringList types; // TYPE values and bare parameters, lower case
    QHash<QString, QString> params; // other parameters, keys upper case
    QString value;
    bool usable = true; // false for binary values
};

// A logical line longer than this is not a property the program can use; it is skipped
// whole and costs no more memory than the bound.
constexpr qsizetype MaxLineLength = 1024 * 1024;

// Joins folded lines, and the soft line breaks of quoted-printable values, in one pass: each
// logical line is handed on as soon as the next physical line shows that it is complete.
class LogicalLines {
public:
    template <typename Sink>
    static void Read(const QByteArray& data, Sink&& sink)
    {
        LogicalLines lines;
        qsizetype start = 0;
        const qsizetype size = data.size();
        const char* bytes = data.constData();
        for (qsizetype i = 0; i < size; ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n')
                continue;
            lines.Add(QByteArrayView(bytes + start, i - start), sink);
            // CRLF is one line end. Taken as two, it would put an empty line after each property,
            // and a folded line would be joined to that empty line instead of to its property.
            if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        // Text that ends without a line end still gives its last line; after a final line end
        // start equals size and nothing is added.
        if (start < size)
            lines.Add(QByteArrayView(bytes + start, size - start), sink);
        lines.Flush(sink);
    }

private:
    template <typename Sink>
    void Add(QByteArrayView line, Sink& sink)
    {
        // Tested before the fold, because after a soft break the next line belongs to the value
        // whatever it starts with, and a leading blank is content. A quoted-printable value "a="
        // followed by the line " b" becomes "a b", while a fold would lose the blank.
        if (m_open && m_softBreak) {
            m_line.chop(1);
            Append(line);
        } else if (m_open && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            Append(line.sliced(1));
        } else {
            Flush(sink);
            m_open = true;
            Append(line);
        }
        m_softBreak = m_quotedPrintable && m_line.endsWith('=');
    }

    // Only the text before the first colon can say quoted-printable, so each byte is looked
    // at once however many lines are joined.
    void Append(QByteArrayView part)
    {
        // The flag stays set until Flush(), so that further folded lines are swallowed and not
        // stored.
        if (m_tooLong || m_line.size() + part.size() > MaxLineLength) {
            m_tooLong = true;
            m_line.clear();
            m_quotedPrintable = false;
            return;
        }
        const qsizetype from = m_line.size();
        m_line.append(part);
        if (m_colon >= 0)
            return;
        const qsizetype colon = m_line.indexOf(':', from);
        if (colon < 0)
            return;
        m_colon = colon;
        m_quotedPrintable = colon > 0 && m_line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
    }

    // Ends the logical line: hands it to sink if one is open and within the bound, then resets the
    // state for the next. The sink gets a reference to m_line, whose content is gone after the
    // call.
    template <typename Sink>
    void Flush(Sink& sink)
    {
        if (m_open && !m_tooLong)
            sink(m_line);
        m_open = false;
        m_tooLong = false;
        m_softBreak = false;
        m_quotedPrintable = false;
        m_colon = -1;
        // Unlike clear(), this keeps the buffer, so the next line can reuse it.
        m_line.resize(0);
    }

    QByteArray m_line;
    bool m_open = false;
    bool m_tooLong = false;
    bool m_softBreak = false;
    bool m_quotedPrintable = false;
    // Position of the first colon in m_line, or -1 while none has been seen; once set, Append()
    // stops searching.
    qsizetype m_colon = -1;
};

// "=41" becomes "A", and "=C3=A9" the two UTF-8 bytes of one letter, which is why this works on
// bytes and runs before the charset is applied. An "=" without a hexadecimal number after it stays
// in the text: "a=zz" comes out unchanged.
QByteArray DecodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 2;
                continue;
            }
        }
        if (text[i] == '=' && i + 1 == text.size())
            break; // a soft line break with nothing after it
        out.append(text[i]);
    }
    return out;
}

// Tries the named charset, then UTF-8, then Latin-1, which has a character for any byte, so the
// last step cannot fail. An unknown charset name, or bytes that do not fit it, leads on to the
// next step.
QString DecodeText(const QByteArray& bytes, const QString& charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid()) {
            // decode() converts when its result is turned into a QString, so hasError() has to be
            // asked after this line.
            QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // further call, so such text goes on to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// Splits at separators outside double quotes.
QList<QByteArray> SplitOutsideQuotes(const QByteArray& text, char separator)
{
    // The quotes stay in the parts; ParseLine() removes them later. The result has at least one
    // part, even for empty text, and ParseLine() relies on that when it takes the first.
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

// Splits a value at separators that no backslash escapes, and resolves the escapes of each
// part. With separator 0 the value is one part.
QStringList SplitEscaped(const QString& value, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Splitting and unescaping share one pass, so an escaped separator is not mistaken for a
        // real one: "a\;b;c" split at ";" gives "a;b" and "c". An unknown pair keeps its
        // backslash, and so does a single backslash at the very end.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == u'n' || next == u'N')
                current.append(u'\n');
            else if (next == u',' || next == u';' || next == u'\\' || next == u':')
                current.append(next);
            else
                current.append(c).append(next);
        } else if (!separator.isNull() && c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // Added even when empty, so the list has at least one entry, which the callers using
    // constFirst() need.
    parts.append(current);
    return parts;
}

QString Unescaped(const QString& value)
{
    return SplitEscaped(value, QChar()).constFirst();
}

// The text of a file as UTF-8 bytes. decoded: the file was UTF-16, so its values are text
// already and a CHARSET can only apply to the bytes that quoted-printable spells out.
struct Source {
    QByteArray bytes;
    bool decoded = false;
};

// UTF-16 is rewritten as UTF-8 so that the code after it can look for line ends, colons and
// semicolons as single bytes. The byte-order mark is cut off in either case; left in, it would
// stick to the first property's name and BEGIN would not be recognised.
Source SourceOf(const QByteArray& data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return {data.sliced(3), false};
    for (const auto& [mark, encoding] : {std::pair{"\xFF\xFE", QStringConverter::Utf16LE},
                                         std::pair{"\xFE\xFF", QStringConverter::Utf16BE}}) {
        if (data.startsWith(mark)) {
            QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
            return {QString(decoder.decode(QByteArrayView(data).sliced(2))).toUtf8(), true};
        }
    }
    return {data, false};
}

// Gives nullopt for a line without a colon outside quotes, with a colon at its start, or with an
// empty name. "item1.TEL;type=HOME:123" gives group "ITEM1", name "TEL", types {"home"} and value
// "123".
std::optional<Property> ParseLine(const QByteArray& line, bool decoded)
{
    // The value starts after the first colon outside a quoted parameter value.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;

    Property property;
    const QList<QByteArray> head = SplitOutsideQuotes(line.left(colon), ';');
    QString name = QString::fromLatin1(head.first()).trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        // Upper case lets a label line find its number when the two spell the group differently.
        property.group = name.left(dot).toUpper();
        name = name.mid(dot + 1);
    }
    property.name = name.toUpper();
    if (property.name.isEmpty())
        return std::nullopt;

    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString parameter = QString::fromLatin1(head[i]).trimmed();
        const qsizetype equals = parameter.indexOf(u'=');
        // A bare parameter such as HOME in "TEL;HOME:123" is taken as a TYPE value, so the
        // encodings below are looked for among the types too.
        QString key = equals < 0 ? QStringLiteral("TYPE") : parameter.left(equals).trimmed().toUpper();
        QString values = equals < 0 ? parameter : parameter.mid(equals + 1);
        // The quotes go before the split at commas, so TYPE="work,voice" gives two types.
        values.remove(u'"');
        if (key == u"TYPE") {
            for (const QString& type : values.split(u',', Qt::SkipEmptyParts))
                property.types.append(type.trimmed().toLower());
        } else {
            property.params.insert(key, values.trimmed());
        }
    }
    // vCard 2.1 writes the encoding as a bare parameter.
    const QString encoding = property.params.value(QStringLiteral("ENCODING")).toUpper();
    const bool qp = encoding == u"QUOTED-PRINTABLE" || property.types.contains(u"quoted-printable");
    if (encoding == u"B" || encoding == u"BASE64" || property.types.contains(u"base64"))
        property.usable = false;

    QByteArray bytes = line.mid(colon + 1);
    if (qp)
        bytes = DecodeQuotedPrintable(bytes);
    property.value = DecodeText(bytes, qp || !decoded ? property.params.value(QStringLiteral("CHARSET")) : QString());
    return property;
}

// Anything but 0, false and no counts as true, an empty value included.
bool IsTrue(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v != u"0" && v != u"false" && v != u"no";
}

// "_$!<HomeFax>!$_" gives "home fax". A wrapped key not in the table is returned without its
// wrapping, and text without the wrapping is returned as it is.
QString LabelFromABLabel(const QString& text)
{
    if (!(text.startsWith(u"_$!<") && text.endsWith(u">!$_")))
        return text;
    // Four characters go from each side. The two marks cannot overlap, so the length is not
    // negative.
    const QString key = text.mid(4, text.size() - 8);
    static const QHash<QString, QString> known = {
        {QStringLiteral("mobile"), QStringLiteral("mobile")},
        {QStringLiteral("main"), QStringLiteral("main")},
        {QStringLiteral("home"), QStringLiteral("home")},
        {QStringLiteral("work"), QStringLiteral("work")},
        {QStringLiteral("homefax"), QStringLiteral("home fax")},
        {QStringLiteral("workfax"), QStringLiteral("work fax")},
        {QStringLiteral("otherfax"), QStringLiteral("other fax")},
        {QStringLiteral("pager"), QStringLiteral("pager")},
        {QStringLiteral("other"), QStringLiteral("other")},
        {QStringLiteral("iphone"), QStringLiteral("iPhone")},
    };
    return known.value(key.toLower(), key);
}

// Collects one card: Add() for its properties, then Finish() once, as a second call would append
// the phones again. When a name, company or uid is repeated the last one wins; phones, categories
// and members add up, and isGroup and isCompany, once set, stay set.
class CardBuilder {
public:
    void Add(const Property& p)
    {
        if (!p.usable)
            return;
        const QString& n = p.name;
        if (n == u"N") {
            const QStringList parts = SplitEscaped(p.value, u';');
            m_card.hasN = true;
            // value() gives an empty string past the end, so "N:Smith" sets the last name and
            // leaves the other two empty.
            m_card.lastName = parts.value(0);
            m_card.firstName = parts.value(1);
            m_card.middleName = parts.value(2);
        } else if (n == u"FN") {
            m_card.formattedName = Unescaped(p.value);
        } else if (n == u"ORG") {
            m_card.company = SplitEscaped(p.value, u';').constFirst();
        } else if (n == u"TEL") {
            QString number = Unescaped(p.value).trimmed();
            // The number may be written as a URI: "tel:123" is stored as "123".
            if (number.startsWith(u"tel:", Qt::CaseInsensitive))
                number = number.mid(4);
            if (!number.isEmpty())
                m_tels.append({p.group, {VCardReader::LabelForTypes(p.types), number}});
        } else if (n == u"X-ABLABEL") {
            // Without a group there is no telling which number the label belongs to.
            if (!p.group.isEmpty())
                m_labels.insert(p.group, LabelFromABLabel(Unescaped(p.value).trimmed()));
        } else if (n == u"UID") {
            m_card.uid = VCardReader::BareUid(Unescaped(p.value));
        } else if (n == u"KIND" || n == u"X-ADDRESSBOOKSERVER-KIND") {
            const QString kind = p.value.trimmed().toLower();
            if (kind == u"group")
                m_card.isGroup = true;
            else if (kind == u"org")
                m_card.isCompany = true;
        } else if (n == u"X-ABSHOWAS") {
            if (p.value.trimmed().compare(u"COMPANY", Qt::CaseInsensitive) == 0)
                m_card.isCompany = true;
        } else if (n == u"CATEGORIES") {
            for (const QString& category : SplitEscaped(p.value, u',')) {
                const QString name = category.trimmed();
                // The set answers whether a name is known while the list keeps the order. The
                // comparison heeds case, so "Work" and "work" both stay.
                if (!name.isEmpty() && !m_categories.contains(name)) {
                    m_categories.insert(name);
                    m_card.categories.append(name);
                }
            }
        } else if (n == u"MEMBER" || n == u"X-ADDRESSBOOKSERVER-MEMBER") {
            const QString member = VCardReader::BareUid(Unescaped(p.value));
            if (!member.isEmpty())
                m_card.members.append(member);
        } else if (n == u"X-TELVANTA-ME") {
            m_card.isMe = IsTrue(p.value);
        }
    }

    VCardReader::Card Finish()
    {
        for (auto& [group, phone] : m_tels) {
            // A label of the number's own group replaces the one derived from its types:
            // "item1.TEL:123" with "item1.X-ABLabel:Boat" gets "Boat" instead of "other".
            if (!group.isEmpty() && m_labels.contains(group))
                phone.label = m_labels.value(group);
            m_card.phones.append(phone);
        }
        return m_card;
    }

private:
    VCardReader::Card m_card;
    QList<std::pair<QString, VCardReader::Phone>> m_tels;
    QHash<QString, QString> m_labels;
    QSet<QString> m_categories;
};

} // namespace

QList<VCardReader::Card> VCardReader::Read(const QByteArray& data)
{
    QList<Card> cards;
    std::optional<CardBuilder> current;
    const Source source = SourceOf(data);
    LogicalLines::Read(source.bytes, [&](const QByteArray& line) {
        const std::optional<Property> property = ParseLine(line, source.decoded);
        if (!property)
            return;
        // A BEGIN or END with another value goes on to Add(), which has no branch for it, so it
        // neither opens nor closes a card.
        const bool isVCard = property->value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0;
        if (property->name == u"BEGIN" && isVCard) {
            if (current)
                cards.append(current->Finish());
            current.emplace();
        } else if (property->name == u"END" && isVCard) {
            if (current)
                cards.append(current->Finish());
            // With no card open, the lines up to the next BEGIN are ignored, a second END among
            // them.
            current.reset();
        } else if (current) {
            current->Add(*property);
        }
    });
    if (current)
        cards.append(current->Finish());
    return cards;
}

// Read() gives an empty list both for blank data and for text without a card; this tells the two
// apart. Going through SourceOf() makes it work for UTF-16 blanks as well.
bool VCardReader::HoldsNothing(const QByteArray& data)
{
    return SourceOf(data).bytes.trimmed().isEmpty();
}

// The order of the tests decides when several types are present: {"home", "cell"} gives "mobile",
// {"cell", "iphone"} gives "iPhone", and fax outranks them all. An empty list, or types without a
// test here such as "voice", give "other".
QString VCardReader::LabelForTypes(const QStringList& types)
{
    QStringList t;
    for (const QString& type : types)
        t.append(type.toLower());
    if (t.contains(u"fax")) {
        if (t.contains(u"home"))
            return QStringLiteral("home fax");
        if (t.contains(u"work"))
            return QStringLiteral("work fax");
        return QStringLiteral("fax");
    }
    if (t.contains(u"iphone"))
        return QStringLiteral("iPhone");
    if (t.contains(u"cell"))
        return QStringLiteral("mobile");
    if (t.contains(u"pager"))
        return QStringLiteral("pager");
    if (t.contains(u"main") || t.contains(u"x-main"))
        return QStringLiteral("main");
    if (t.contains(u"home"))
        return QStringLiteral("home");
    if (t.contains(u"work"))
        return QStringLiteral("work");
    return QStringLiteral("other");
}

// Uids and member references both pass through here, so that "urn:uuid:abc" in a group matches a
// card whose uid is plain "abc". The case of what remains is kept.
QString VCardReader::BareUid(const QString& reference)
{
    QString uid = reference.trimmed();
    if (uid.startsWith(u"urn:uuid:", Qt::CaseInsensitive))
        uid = uid.mid(9);
    return uid;
}
