#include "platform/addressbook/VCardReader.h"

#include "platform/numbers/PhoneText.h"
#include "platform/numbers/TelURL.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

namespace {

struct Property {
    QString group;
    QString name; // upper case
    QStringList types; // TYPE values and bare parameters, lower case
    QHash<QString, QString> params; // other parameters, keys upper case
    QString value;
    bool usable = true; // false for binary values
};

// A logical line of a property that is read and longer than this is not one the program can
// use; it is skipped whole and costs no more memory than the bound.
constexpr qsizetype MaxLineLength = 1024 * 1024;

bool IsAscii(QByteArrayView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; });
}

// Whether text is upper, an upper-case ASCII name, in any letter case.
bool EqualIgnoringCase(QByteArrayView text, QByteArrayView upper)
{
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != upper[i])
            return false;
    }
    return true;
}

// The properties whose lines are held and read; all others are passed over as they come.
bool IsReadProperty(QByteArrayView nameWithGroup)
{
    static constexpr QByteArrayView read[] = {
        "BEGIN", "END", "AGENT", "N", "FN", "ORG", "TEL", "X-ABLABEL", "UID", "KIND",
        "X-ADDRESSBOOKSERVER-KIND", "X-ABSHOWAS", "CATEGORIES", "MEMBER", "X-ADDRESSBOOKSERVER-MEMBER",
        "X-TELVANTA-ME",
    };
    QByteArrayView name = nameWithGroup.trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.sliced(dot + 1).trimmed();
    return std::any_of(std::begin(read), std::end(read),
                       [&](QByteArrayView known) { return EqualIgnoringCase(name, known); });
}

// Whether the text before a value names quoted-printable, in any letter case.
bool SaysQuotedPrintable(QByteArrayView head)
{
    static constexpr QByteArrayView name = "QUOTED-PRINTABLE";
    for (qsizetype at = 0; at + name.size() <= head.size(); ++at) {
        if ((head[at] == 'Q' || head[at] == 'q') && EqualIgnoringCase(head.sliced(at, name.size()), name))
            return true;
    }
    return false;
}

// The first CR or LF from p on, or end.
const char* FindLineEnd(const char* p, const char* end)
{
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    const char* limit = lf ? lf : end;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(limit - p)));
    return cr ? cr : limit;
}

// Joins folded lines, and the soft line breaks of quoted-printable values, as the text comes
// in: each logical line is handed on as soon as the next physical line shows that it is
// complete. Only the lines of properties that are read are held; of the others only the
// text before the value is looked at, and the rest is followed to its end and dropped.
class LogicalLines {
public:
    template <typename Sink>
    void Add(QByteArrayView bytes, Sink&& sink)
    {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            // CR LF and CR CR LF are one line end each.
            if (m_lineEnd == LineEnd::AfterCR) {
                if (*p == '\n' || *p == '\r') {
                    m_lineEnd = *p == '\n' ? LineEnd::None : LineEnd::AfterCRCR;
                    ++p;
                    continue;
                }
                m_lineEnd = LineEnd::None;
            } else if (m_lineEnd == LineEnd::AfterCRCR) {
                if (*p == '\n') {
                    m_lineEnd = LineEnd::None;
                    ++p;
                    continue;
                }
                // The second CR ended an empty line of its own.
                EndPhysicalLine(sink);
                m_lineEnd = LineEnd::AfterCR;
                continue;
            }
            const char* stop = FindLineEnd(p, end);
            if (stop > p)
                Part(QByteArrayView(p, stop - p), sink);
            if (stop == end)
                break;
            EndPhysicalLine(sink);
            if (*stop == '\r')
                m_lineEnd = LineEnd::AfterCR;
            p = stop + 1;
        }
    }

    template <typename Sink>
    void Finish(Sink&& sink)
    {
        if (m_lineEnd == LineEnd::AfterCRCR)
            EndPhysicalLine(sink);
        m_lineEnd = LineEnd::None;
        if (!m_atLineStart)
            EndPhysicalLine(sink);
        Flush(sink);
    }

private:
    enum class LineEnd { None, AfterCR, AfterCRCR };
    enum class Kind { Undecided, Read, Skipped };

    template <typename Sink>
    void Part(QByteArrayView part, Sink&& sink)
    {
        if (m_atLineStart) {
            m_atLineStart = false;
            if (m_open && m_softBreak) {
                Chop();
            } else if (m_open && (part.front() == ' ' || part.front() == '\t')) {
                part = part.sliced(1);
            } else {
                Flush(sink);
                m_open = true;
            }
        }
        Append(part);
    }

    template <typename Sink>
    void EndPhysicalLine(Sink&& sink)
    {
        if (m_atLineStart) {
            // An empty line joins nothing unless it follows a soft line break.
            if (m_open && m_softBreak) {
                Chop();
            } else {
                Flush(sink);
                m_open = true;
            }
        }
        m_softBreak = m_quotedPrintable && m_last == '=';
        m_atLineStart = true;
    }

    // The "=" of a soft line break is no part of the value.
    void Chop()
    {
        if (m_holding && !m_line.isEmpty())
            m_line.chop(1);
        m_last = std::exchange(m_beforeLast, '\0');
    }

    // Only the text before the first colon can say quoted-printable, so each byte is looked
    // at once however many lines are joined.
    void Append(QByteArrayView part)
    {
        if (part.isEmpty())
            return;
        m_beforeLast = part.size() >= 2 ? part[part.size() - 2] : m_last;
        m_last = part.back();
        if (!m_holding)
            return;
        if (m_line.size() + part.size() > MaxLineLength) {
            m_holding = false;
            m_tooLong = true;
            m_line.clear();
            return;
        }
        const qsizetype from = m_line.size();
        m_line.append(part);
        if (m_kind == Kind::Undecided) {
            const auto nameEnd = std::find_if(m_line.cbegin() + from, m_line.cend(),
                                              [](char c) { return c == ';' || c == ':'; });
            if (nameEnd == m_line.cend())
                return;
            m_kind = IsReadProperty(QByteArrayView(m_line.cbegin(), nameEnd)) ? Kind::Read : Kind::Skipped;
        }
        if (m_colon < 0) {
            const qsizetype colon = m_line.indexOf(':', from);
            if (colon < 0)
                return;
            m_colon = colon;
            m_quotedPrintable = SaysQuotedPrintable(QByteArrayView(m_line).first(colon));
        }
        if (m_kind == Kind::Skipped) {
            m_holding = false;
            m_line.resize(0);
        }
    }

    template <typename Sink>
    void Flush(Sink&& sink)
    {
        if (m_open && m_kind == Kind::Read && !m_tooLong)
            sink(m_line);
        m_open = false;
        m_kind = Kind::Undecided;
        m_holding = true;
        m_tooLong = false;
        m_softBreak = false;
        m_quotedPrintable = false;
        m_colon = -1;
        m_last = m_beforeLast = '\0';
        m_line.resize(0);
    }

    LineEnd m_lineEnd = LineEnd::None;
    bool m_atLineStart = true;
    // The logical line.
    QByteArray m_line;
    bool m_open = false;
    Kind m_kind = Kind::Undecided;
    bool m_holding = true; // its text goes into m_line
    bool m_tooLong = false;
    bool m_softBreak = false;
    bool m_quotedPrintable = false;
    qsizetype m_colon = -1;
    char m_last = '\0', m_beforeLast = '\0';
};

// The first bytes that are looked at, and held, for UTF-16 without its byte-order mark:
// blank lines before the first line of more than this many bytes are not looked through, and
// such a text is read as it is. The bound keeps looking again at each new piece cheap.
constexpr qsizetype MaxUnmarkedLead = 4096;

enum class Guess { Undecided, No, Yes };
enum class Unmarked { Undecided, NotUtf16, Utf16LE, Utf16BE };

// Whether the text is UTF-16 in the given byte order without a byte-order mark, as some
// address-book programs export it: its first line, after any blanks and blank lines, begins
// with BEGIN in any letter case, each character a code unit whose other byte is zero.
// Undecided while the text so far is blanks and the beginning of BEGIN in that form.
Guess BeginsAsUnmarkedUtf16(QByteArrayView head, QStringConverter::Encoding order)
{
    static constexpr QByteArrayView begin = "BEGIN";
    const qsizetype zeroAt = order == QStringConverter::Utf16LE ? 1 : 0;
    qsizetype matched = 0;
    for (qsizetype unit = 0; unit + 1 < head.size(); unit += 2) {
        const char zero = head[unit + zeroAt];
        const char c = head[unit + 1 - zeroAt];
        if (zero != 0)
            return Guess::No;
        if (matched == 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            continue;
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != begin[matched])
            return Guess::No;
        if (++matched == begin.size())
            return Guess::Yes;
    }
    if (head.size() % 2 == 1 && zeroAt == 0 && head.back() != 0)
        return Guess::No;
    return Guess::Undecided;
}

// The text as UTF-8 bytes, however it comes: without a UTF-8 byte-order mark, and UTF-16
// decoded, which makes its values text already, so that a CHARSET can only apply to the
// bytes that quoted-printable spells out. UTF-16 is known by its byte-order mark, or without
// one by the zero bytes of its first line.
class Source {
public:
    template <typename Sink>
    void Add(QByteArrayView bytes, Sink&& sink)
    {
        if (m_started) {
            Pass(bytes, sink);
            return;
        }
        m_head.append(bytes);
        if (Decided())
            Start(sink);
    }

    template <typename Sink>
    void Finish(Sink&& sink)
    {
        if (!m_started)
            Start(sink);
        if (!m_highSurrogate.isEmpty())
            Forward(std::exchange(m_highSurrogate, QString()).toUtf8(), sink);
    }

    bool Decoded() const { return m_decoder.has_value(); }
    bool HeldNothing() const { return !m_heldSomething; }

private:
    // What the first bytes show of UTF-16 without its mark.
    Unmarked UnmarkedUtf16() const
    {
        const QByteArrayView looked = QByteArrayView(m_head).first(std::min(m_head.size(), MaxUnmarkedLead));
        const Guess little = BeginsAsUnmarkedUtf16(looked, QStringConverter::Utf16LE);
        const Guess big = BeginsAsUnmarkedUtf16(looked, QStringConverter::Utf16BE);
        if (little == Guess::Yes)
            return Unmarked::Utf16LE;
        if (big == Guess::Yes)
            return Unmarked::Utf16BE;
        if ((little == Guess::No && big == Guess::No) || m_head.size() >= MaxUnmarkedLead)
            return Unmarked::NotUtf16;
        return Unmarked::Undecided;
    }

    // Whether the first bytes tell how the text is encoded. What they tell depends on them
    // alone, not on the pieces the text comes in.
    bool Decided() const
    {
        if (m_head.size() < 3)
            return false;
        if (m_head.startsWith("\xEF\xBB\xBF") || m_head.startsWith("\xFF\xFE") || m_head.startsWith("\xFE\xFF"))
            return true;
        return UnmarkedUtf16() != Unmarked::Undecided;
    }

    template <typename Sink>
    void Start(Sink&& sink)
    {
        m_started = true;
        const Unmarked unmarked = UnmarkedUtf16();
        QByteArray head = std::exchange(m_head, QByteArray());
        if (head.startsWith("\xEF\xBB\xBF")) {
            head.remove(0, 3);
        } else if (head.startsWith("\xFF\xFE")) {
            m_decoder.emplace(QStringConverter::Utf16LE);
            head.remove(0, 2);
        } else if (head.startsWith("\xFE\xFF")) {
            m_decoder.emplace(QStringConverter::Utf16BE);
            head.remove(0, 2);
        } else if (unmarked == Unmarked::Utf16LE) {
            m_decoder.emplace(QStringConverter::Utf16LE);
        } else if (unmarked == Unmarked::Utf16BE) {
            m_decoder.emplace(QStringConverter::Utf16BE);
        }
        Pass(head, sink);
    }

    template <typename Sink>
    void Pass(QByteArrayView bytes, Sink&& sink)
    {
        if (m_decoder) {
            // A pair of surrogates that the piece splits is made UTF-8 once it is whole.
            QString text = std::exchange(m_highSurrogate, QString()) + QString(m_decoder->decode(bytes));
            if (!text.isEmpty() && text.back().isHighSurrogate()) {
                m_highSurrogate = text.back();
                text.chop(1);
            }
            Forward(text.toUtf8(), sink);
        } else {
            Forward(bytes, sink);
        }
    }

    template <typename Sink>
    void Forward(QByteArrayView bytes, Sink&& sink)
    {
        if (!m_heldSomething && !bytes.trimmed().isEmpty())
            m_heldSomething = true;
        sink(bytes);
    }

    bool m_started = false;
    QByteArray m_head; // the first bytes, until they tell how the text is encoded
    std::optional<QStringDecoder> m_decoder;
    QString m_highSurrogate; // the last of the text decoded so far, when it is one
    bool m_heldSomething = false;
};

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

// The characters that Windows-1252 gives the bytes 0x80 to 0x9F, where Latin-1 has control
// characters; the five bytes it leaves unassigned keep their Latin-1 reading.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(Windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString DecodeText(QByteArrayView bytes, const QString& charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Programs that write neither UTF-8 nor a CHARSET write the Windows code page.
    return FromWindows1252(bytes);
}

// Splits at separators outside double quotes.
QVarLengthArray<QByteArrayView, 4> SplitOutsideQuotes(QByteArrayView text, char separator)
{
    QVarLengthArray<QByteArrayView, 4> parts;
    qsizetype from = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            parts.append(text.sliced(from, i - from));
            from = i + 1;
        }
    }
    parts.append(text.sliced(from));
    return parts;
}

enum class Escapes { Resolved, Kept };

// Splits a value at separators that no backslash escapes, and resolves the escapes of each
// part, or keeps them for a further split. With separator 0 the value is one part.
QStringList SplitEscaped(const QString& value, QChar separator, Escapes escapes = Escapes::Resolved)
{
    QStringList parts;
    QString current;
    // The characters from run on, up to the one looked at, go into current as they are.
    qsizetype run = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            if (escapes == Escapes::Kept) {
                ++i;
                continue;
            }
            current.append(QStringView(value).sliced(run, i - run));
            const QChar next = value[++i];
            if (next == u'n' || next == u'N')
                current.append(u'\n');
            else if (next == u',' || next == u';' || next == u'\\' || next == u':')
                current.append(next);
            else
                current.append(c).append(next);
            run = i + 1;
        } else if (!separator.isNull() && c == separator) {
            current.append(QStringView(value).sliced(run, i - run));
            parts.append(std::exchange(current, QString()));
            run = i + 1;
        }
    }
    if (run == 0)
        parts.append(value);
    else
        parts.append(current.append(QStringView(value).sliced(run)));
    return parts;
}

QString Unescaped(const QString& value)
{
    if (!value.contains(u'\\'))
        return value;
    return SplitEscaped(value, QChar()).constFirst();
}

// A part of a structured value, its escapes kept, that may be a list ("John Richter,James"):
// its items with a blank between two of them.
QString ListItems(const QString& part)
{
    if (!part.contains(u',') && !part.contains(u'\\'))
        return part;
    QStringList items = SplitEscaped(part, u',');
    items.removeAll(QString());
    return items.join(u' ');
}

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
    const auto head = SplitOutsideQuotes(QByteArrayView(line).first(colon), ';');
    if (IsAscii(head.first())) {
        // The common case, upper-cased as bytes: an ASCII name reads the same either way.
        QByteArray name = head.first().trimmed().toByteArray().toUpper();
        const qsizetype dot = name.lastIndexOf('.');
        if (dot >= 0)
            property.group = QString::fromLatin1(name.first(dot));
        property.name = QString::fromLatin1(QByteArrayView(name).sliced(dot + 1));
    } else {
        QString name = QString::fromLatin1(head.first()).trimmed();
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0) {
            property.group = name.left(dot).toUpper();
            name = name.mid(dot + 1);
        }
        property.name = name.toUpper();
    }
    if (property.name.isEmpty())
        return std::nullopt;

    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString parameter = QString::fromLatin1(head[i]);
        const QStringView text = QStringView(parameter).trimmed();
        const qsizetype equals = text.indexOf(u'=');
        // No Latin-1 letter but the ASCII ones is "TYPE" in upper case.
        const QStringView key = equals < 0 ? QStringView(u"TYPE") : text.first(equals).trimmed();
        QStringView values = equals < 0 ? text : text.sliced(equals + 1);
        QString unquoted;
        if (values.contains(u'"')) {
            unquoted = values.toString().remove(u'"');
            values = unquoted;
        }
        if (key.compare(u"TYPE", Qt::CaseInsensitive) == 0) {
            for (const QStringView type : values.split(u',', Qt::SkipEmptyParts))
                property.types.append(type.trimmed().toString().toLower());
        } else {
            property.params.insert(key.toString().toUpper(), values.trimmed().toString());
        }
    }
    // vCard 2.1 writes the encoding as a bare parameter.
    const QString encoding = property.params.value(QStringLiteral("ENCODING")).toUpper();
    const QStringView encodingName = encoding;
    const bool qp = encodingName == u"QUOTED-PRINTABLE" || property.types.contains(u"quoted-printable");
    if (encodingName == u"B" || encodingName == u"BASE64" || property.types.contains(u"base64"))
        property.usable = false;

    const QByteArrayView bytes = QByteArrayView(line).sliced(colon + 1);
    const QString charset = qp || !decoded ? property.params.value(QStringLiteral("CHARSET")) : QString();
    property.value = qp ? DecodeText(DecodeQuotedPrintable(bytes.toByteArray()), charset) : DecodeText(bytes, charset);
    return property;
}

bool IsTrue(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v != u"0" && v != u"false" && v != u"no";
}

// How much a property is preferred among those of its name: a vCard 4.0 PREF (1 the most),
// a vCard 3.0 TYPE=pref as 1, and less than any of those without either.
int PreferenceOf(const Property& p)
{
    bool ok = false;
    const int pref = p.params.value(QStringLiteral("PREF")).toInt(&ok);
    if (ok && pref >= 1)
        return pref;
    if (p.types.contains(u"pref"))
        return 1;
    return INT_MAX;
}

// The words of an Apple label key the program has no label for, as the known keys read:
// "AssistantPhone" is "assistant" and "School" is "school" (a label of a phone does not
// need to say "phone").
QString WordsOfLabelKey(const QString& key)
{
    QStringList words;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const bool startsWord = key[i].isUpper() && i > 0 && key[i - 1].isLower();
        if (words.isEmpty() || startsWord)
            words.append(QString());
        words.last().append(key[i].toLower());
    }
    if (words.size() > 1 && words.last() == u"phone")
        words.removeLast();
    return words.join(u' ');
}

QString LabelFromABLabel(const QString& text)
{
    if (!(text.startsWith(u"_$!<") && text.endsWith(u">!$_")))
        return text;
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
    const auto found = known.constFind(key.toLower());
    return found != known.cend() ? *found : WordsOfLabelKey(key);
}

// The length of the scheme that a URI begins with ("sip" of "sip:ann@example.com"), or -1.
qsizetype SchemeLength(const QString& value)
{
    if (value.isEmpty() || !(value[0].isLetter() && value[0].unicode() < 0x80))
        return -1;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u':')
            return i;
        if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')))
            return -1;
    }
    return -1;
}

// The number of a TEL property: its text, or the number of a "tel:" URI read as the program
// reads "tel:" links, the extension after a pause. A URI of any other scheme (sip:, xmpp:)
// is no phone number. A "tel:" URI that is not a telephone number keeps the text before its
// parameters, so that the number is shown and not lost. Direction marks are dropped: they
// would show the number in another order than its digits are dialled.
std::optional<QString> NumberOf(const Property& p)
{
    QString number = PhoneText::WithoutDirectionMarks(Unescaped(p.value)).trimmed();
    const qsizetype scheme = SchemeLength(number);
    if (scheme > 0 && QStringView(number).left(scheme).compare(u"tel", Qt::CaseInsensitive) == 0) {
        if (const std::optional<TelLink> link = TelURL::Read(number)) {
            number = link->DialText();
        } else {
            QString text = number.mid(scheme + 1).section(u';', 0, 0);
            if (text.startsWith(u"//"))
                text = text.mid(2);
            number = QUrl::fromPercentEncoding(text.toUtf8()).trimmed();
        }
    } else if (scheme > 0) {
        const bool valueIsUri =
            p.params.value(QStringLiteral("VALUE")).compare(u"uri", Qt::CaseInsensitive) == 0;
        if (valueIsUri || std::none_of(number.cbegin(), number.cend(), [](QChar c) { return c.isSpace(); }))
            return std::nullopt;
    }
    number = PhoneText::WithPauses(std::move(number));
    if (number.isEmpty())
        return std::nullopt;
    return number;
}

class CardBuilder {
public:
    void Add(const Property& p)
    {
        if (!p.usable)
            return;
        const QStringView n = p.name;
        if (n == u"N") {
            // A program that keeps only a display name writes "N:;;;;" beside FN: that is no N.
            QStringList names = SplitEscaped(p.value, u';', Escapes::Kept);
            for (QString& name : names)
                name = ListItems(name);
            if (std::all_of(names.cbegin(), names.cend(), [](const QString& name) { return name.isEmpty(); }))
                return;
            m_card.hasN = true;
            m_card.lastName = names.value(0);
            m_card.firstName = names.value(1);
            m_card.middleName = names.value(2);
        } else if (n == u"FN") {
            m_card.formattedName = Unescaped(p.value);
        } else if (n == u"ORG") {
            const QString company = SplitEscaped(p.value, u';').constFirst();
            const int preference = PreferenceOf(p);
            if (!company.isEmpty() && (m_card.company.isEmpty() || preference < m_companyPreference)) {
                m_card.company = company;
                m_companyPreference = preference;
            }
        } else if (n == u"TEL") {
            if (const std::optional<QString> number = NumberOf(p))
                m_tels.append({p.group, {VCardReader::LabelForTypes(p.types), *number}});
        } else if (n == u"X-ABLABEL") {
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

    VCardReader::Card Finish() &&
    {
        for (auto& [group, phone] : m_tels) {
            if (!group.isEmpty() && m_labels.contains(group))
                phone.label = m_labels.value(group);
            m_card.phones.append(std::move(phone));
        }
        return std::move(m_card);
    }

private:
    VCardReader::Card m_card;
    int m_companyPreference = INT_MAX;
    QList<std::pair<QString, VCardReader::Phone>> m_tels;
    QHash<QString, QString> m_labels;
    QSet<QString> m_categories;
};

} // namespace

// The cards of a text as it comes: its bytes made UTF-8, joined into logical lines, each line
// read as a property of the card it belongs to.
class VCardReader::Text {
public:
    void Add(QByteArrayView bytes)
    {
        m_source.Add(bytes, [this](QByteArrayView utf8) { m_lines.Add(utf8, LineSink{this}); });
    }

    QList<Card> Finish()
    {
        m_source.Finish([this](QByteArrayView utf8) { m_lines.Add(utf8, LineSink{this}); });
        m_lines.Finish(LineSink{this});
        EndCard();
        return std::exchange(m_cards, {});
    }

    bool HeldNothing() const { return m_source.HeldNothing(); }
    const QList<Card>& CardsEnded() const { return m_cards; }

private:
    struct LineSink {
        Text* text;
        void operator()(const QByteArray& line) const { text->Line(line); }
    };

    void Line(const QByteArray& line)
    {
        const std::optional<Property> property = ParseLine(line, m_source.Decoded());
        if (!property)
            return;
        const QStringView name = property->name;
        const bool isVCard = (name == u"BEGIN" || name == u"END")
                             && QStringView(property->value).trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0;
        const bool begins = isVCard && name == u"BEGIN";
        const bool ends = isVCard && name == u"END";
        if (m_embedded > 0) {
            m_embedded += begins ? 1 : ends ? -1 : 0;
            return;
        }
        // vCard 2.1 writes the card of an AGENT on the lines after "AGENT:" (or after
        // "AGENT:BEGIN:VCARD"): it is part of that property, not a card of the book.
        const bool afterAgent = std::exchange(m_afterAgent, false);
        if (begins && m_current && afterAgent) {
            m_embedded = 1;
        } else if (begins) {
            EndCard();
            m_current.emplace();
        } else if (ends) {
            EndCard();
        } else if (m_current && name == u"AGENT") {
            const QString value = property->value.trimmed();
            if (value.compare(u"BEGIN:VCARD", Qt::CaseInsensitive) == 0)
                m_embedded = 1;
            m_afterAgent = value.isEmpty();
        } else if (m_current) {
            m_current->Add(*property);
        }
    }

    void EndCard()
    {
        if (m_current)
            m_cards.append(std::move(*m_current).Finish());
        m_current.reset();
        m_embedded = 0;
        m_afterAgent = false;
    }

    Source m_source;
    LogicalLines m_lines;
    QList<Card> m_cards;
    std::optional<CardBuilder> m_current;
    int m_embedded = 0; // how deep in the cards of AGENT properties the text is
    bool m_afterAgent = false;
};

VCardReader::VCardReader() : m_text(std::make_unique<Text>()) {}

VCardReader::~VCardReader() = default;

void VCardReader::Add(QByteArrayView bytes)
{
    m_text->Add(bytes);
}

const QList<VCardReader::Card>& VCardReader::CardsEnded() const
{
    return m_text->CardsEnded();
}

QList<VCardReader::Card> VCardReader::Finish()
{
    return m_text->Finish();
}

bool VCardReader::HeldNothing() const
{
    return m_text->HeldNothing();
}

QList<VCardReader::Card> VCardReader::Read(const QByteArray& data)
{
    VCardReader reader;
    reader.Add(data);
    return reader.Finish();
}

QString VCardReader::LabelForTypes(const QStringList& types)
{
    enum Type { Fax = 1, Home = 2, Work = 4, IPhone = 8, Cell = 16, Pager = 32, Main = 64 };
    static const std::pair<QString, int> known[] = {
        {QStringLiteral("fax"), Fax},       {QStringLiteral("home"), Home},   {QStringLiteral("work"), Work},
        {QStringLiteral("iphone"), IPhone}, {QStringLiteral("cell"), Cell},   {QStringLiteral("pager"), Pager},
        {QStringLiteral("main"), Main},     {QStringLiteral("x-main"), Main},
    };
    int t = 0;
    for (const QString& type : types) {
        const QString lower = type.toLower();
        for (const auto& [name, bit] : known) {
            if (lower == name)
                t |= bit;
        }
    }
    if (t & Fax) {
        if (t & Home)
            return QStringLiteral("home fax");
        if (t & Work)
            return QStringLiteral("work fax");
        return QStringLiteral("fax");
    }
    if (t & IPhone)
        return QStringLiteral("iPhone");
    if (t & Cell)
        return QStringLiteral("mobile");
    if (t & Pager)
        return QStringLiteral("pager");
    if (t & Main)
        return QStringLiteral("main");
    if (t & Home)
        return QStringLiteral("home");
    if (t & Work)
        return QStringLiteral("work");
    return QStringLiteral("other");
}

QString VCardReader::BareUid(const QString& reference)
{
    QString uid = reference.trimmed();
    if (uid.startsWith(u"urn:uuid:", Qt::CaseInsensitive))
        uid = uid.mid(9);
    return uid;
}
