/*
 * Converts XML property lists to trees of QVariant and back. On the way in, a pull parser is
 * stepped tag by tag, and the element name picks the conversion; dictionaries and arrays recurse
 * into the same dispatch. On the way out, the variant's type picks the element, with the same
 * recursion. A failure unwinds as an empty optional or false, while its text stays in the reader's
 * or writer's problem until the public functions copy it to error.
 */
#include "platform/files/PropertyList.h"

#include "platform/files/OrderedDict.h"
#include "platform/files/RegularFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QStringList>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <limits>

namespace PropertyList {

namespace {

const char* const kDoctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
// The quoted T and Z are literal text. The Z is true only because WithinWrittenRange turns the
// date to UTC before it is formatted.
const char* const kDateFormat = "yyyy-MM-dd'T'HH:mm:ss'Z'";
// Far deeper than any settings file; a file nested beyond it is damaged, and reading it
// must not use up the stack.
constexpr int kMaxDepth = 256;

// The dates the written form can hold: four-digit years of the common era, in UTC.
QDateTime WithinWrittenRange(const QDateTime& date)
{
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const QDateTime utc = date.toUTC();
    // A moment in year 10000 becomes the last second of 9999, which still fits the four-digit
    // year.
    return utc < first ? first : utc > last ? last : utc;
}

// A recursive descent over one document, good for a single ReadDocument. The methods that read a
// value begin with its start tag as the current token and, on success, end with its end tag as the
// current one; the loops in ReadDict and ReadArray count on that when they call NextElement.
class Reader {
public:
    explicit Reader(const QByteArray& data) : xml(data) {}

    std::optional<QVariant> ReadDocument()
    {
        // NextElement stops at end tags too, so the kind of tag is checked separately.
        if (!NextElement() || !Expect(QXmlStreamReader::StartElement))
            return Fail(QStringLiteral("no property list in the file"));
        std::optional<QVariant> root;
        if (xml.name() == QLatin1String("plist")) {
            if (!NextElement() || !Expect(QXmlStreamReader::StartElement))
                return Fail(QStringLiteral("the property list holds no value"));
            root = ReadValue();
            // When ReadValue failed, problem is set already and Fail keeps it, so the text given
            // here shows only for a second value inside <plist>.
            if (!root || !NextElement() || !Expect(QXmlStreamReader::EndElement))
                return Fail(QStringLiteral("more than one value in the property list"));
        } else {
            // A value that stands as the root without a <plist> around it is read as well.
            root = ReadValue();
        }
        if (!root)
            return std::nullopt;
        // Only comments and blanks may follow the root; this also catches a cut-off file.
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::Characters && !xml.isWhitespace())
                return Fail(QStringLiteral("text after the property list"));
            if (token == QXmlStreamReader::StartElement)
                return Fail(QStringLiteral("element after the property list"));
        }
        // atEnd() is true after a parse error as well as at the real end, so the loop alone does
        // not show that the document was complete.
        if (xml.hasError())
            return Fail(xml.errorString());
        return root;
    }

    QString problem;

private:
    // Keeps the first failure, which lies closest to the cause; callers further up may call it
    // again with a vaguer text and change nothing. The parser's own error goes before why. The
    // nullopt returned converts to whichever optional the caller returns.
    std::nullopt_t Fail(const QString& why)
    {
        if (problem.isEmpty()) {
            const QString reason = xml.hasError() ? xml.errorString() : why;
            problem = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(reason);
        }
        return std::nullopt;
    }

    bool Expect(QXmlStreamReader::TokenType type) const { return xml.tokenType() == type; }

    // Moves to the next start or end tag, over blanks, comments and the document type.
    bool NextElement()
    {
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!xml.isWhitespace()) {
                    Fail(QStringLiteral("unexpected text"));
                    return false;
                }
                break;
            case QXmlStreamReader::Invalid:
                Fail(xml.errorString());
                return false;
            // The XML declaration, the document type and comments are passed over. The end of the
            // document comes here too, after which atEnd() ends the loop and the failure below is
            // told.
            default:
                break;
            }
        }
        Fail(QStringLiteral("unexpected end of file"));
        return false;
    }

    std::optional<QString> Text()
    {
        // A child element is an error for readElementText, so <string>a<b/></string> fails. On
        // success the current token is the end tag.
        const QString text = xml.readElementText();
        if (xml.hasError())
            return Fail(xml.errorString());
        return text;
    }

    // Reads the value whose start tag is the current token, up to its end tag.
    std::optional<QVariant> ReadValue()
    {
        const QString name = xml.name().toString();
        if (name == QLatin1String("dict"))
            return ReadDict();
        if (name == QLatin1String("array"))
            return ReadArray();
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            // The text is read even though it must be blank, since that is what moves the parser
            // to the end tag. <true/> and <true> </true> both pass.
            const auto text = Text();
            if (!text)
                return std::nullopt;
            if (!text->trimmed().isEmpty())
                return Fail(QStringLiteral("<%1> holds text").arg(name));
            return QVariant(name == QLatin1String("true"));
        }
        // The remaining kinds hold plain text. Blanks around numbers and dates are trimmed below,
        // but those in a string belong to its value and stay.
        const auto text = Text();
        if (!text)
            return std::nullopt;
        if (name == QLatin1String("string"))
            return QVariant(*text);
        if (name == QLatin1String("integer"))
            return ParseInteger(text->trimmed());
        if (name == QLatin1String("real"))
            return ParseReal(text->trimmed());
        if (name == QLatin1String("date"))
            return ParseDate(text->trimmed());
        if (name == QLatin1String("data"))
            return ParseData(*text);
        return Fail(QStringLiteral("unknown element <%1>").arg(name));
    }

    // Counts the containers open around the value being read.
    class Nesting {
    public:
        // The destructor takes the level off again on every way out of ReadDict and ReadArray,
        // failures included. The count is raised before it is tested, so 256 nested containers
        // pass and the 257th is refused.
        explicit Nesting(int& depth) : depth(depth) { ++depth; }
        ~Nesting() { --depth; }
        bool TooDeep() const { return depth > kMaxDepth; }

    private:
        int& depth;
    };

    std::optional<QVariant> ReadDict()
    {
        const Nesting nesting(depth);
        if (nesting.TooDeep())
            return Fail(QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth));
        OrderedDict dict;
        for (;;) {
            if (!NextElement())
                return std::nullopt;
            if (Expect(QXmlStreamReader::EndElement))
                return QVariant::fromValue(dict);
            if (xml.name() != QLatin1String("key"))
                return Fail(QStringLiteral("<dict> entry without <key>"));
            const auto key = Text();
            if (!key)
                return std::nullopt;
            // An end tag here means that the last key has no value, as in
            // <dict><key>a</key></dict>.
            if (!NextElement() || !Expect(QXmlStreamReader::StartElement))
                return Fail(QStringLiteral("<key>%1</key> without a value").arg(*key));
            const auto value = ReadValue();
            if (!value)
                return std::nullopt;
            // A key that occurs twice keeps its first place and takes its last value.
            dict.Insert(*key, *value);
        }
    }

    std::optional<QVariant> ReadArray()
    {
        const Nesting nesting(depth);
        if (nesting.TooDeep())
            return Fail(QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth));
        QVariantList list;
        for (;;) {
            if (!NextElement())
                return std::nullopt;
            if (Expect(QXmlStreamReader::EndElement))
                return QVariant(list);
            const auto value = ReadValue();
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
    }

    // Decimal or "0x" hexadecimal, with an optional sign; unsigned values beyond the
    // range of qint64 stay unsigned.
    std::optional<QVariant> ParseInteger(const QString& text)
    {
        QStringView body(text);
        const bool negative = body.startsWith(QLatin1Char('-'));
        if (negative || body.startsWith(QLatin1Char('+')))
            body = body.mid(1);
        int base = 10;
        if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            base = 16;
            body = body.mid(2);
        }
        // Requires a letter or digit right after the sign and prefix, so a second sign or a blank,
        // as in "--5" or "0x+5", is refused here and not left to toULongLong.
        bool ok = !body.isEmpty() && body.front().isLetterOrNumber();
        const quint64 magnitude = ok ? body.toULongLong(&ok, base) : 0;
        const quint64 signedLimit = quint64(std::numeric_limits<qint64>::max());
        // 9223372036854775808, one above the largest qint64, is returned as a quint64; up to that
        // limit the result is a qint64.
        if (ok && !negative && magnitude > signedLimit)
            return QVariant(magnitude);
        // The negative side reaches one further, to -9223372036854775808. The subtraction is done
        // unsigned, where it wraps without overflow: for "-5", 0 - 5 is 2^64 - 5, which as a
        // qint64 is -5. A negative number beyond that falls through to the failure.
        if (ok && magnitude <= signedLimit + (negative ? 1 : 0))
            return QVariant(negative ? qint64(0 - magnitude) : qint64(magnitude));
        return Fail(QStringLiteral("\"%1\" is no integer").arg(text));
    }

    std::optional<QVariant> ParseReal(QString text)
    {
        text = text.toLower();
        if (text.endsWith(QLatin1String("infinity")))
            text.chop(5); // "infinity" -> "inf"
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            return Fail(QStringLiteral("\"%1\" is no real number").arg(text));
        return QVariant(value);
    }

    std::optional<QVariant> ParseDate(const QString& text)
    {
        // A trailing Z or an offset is honoured, and a time without either is taken as local.
        // WithinWrittenRange then makes it UTC: 01:00 at +02:00 becomes 23:00 of the day before.
        const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return Fail(QStringLiteral("\"%1\" is no date").arg(text));
        // A date beyond the written range (a far year in another time zone) is kept at
        // its edge, so what is read can always be written and read back.
        return QVariant(WithinWrittenRange(date));
    }

    std::optional<QVariant> ParseData(const QString& text)
    {
        QByteArray base64 = text.toLatin1();
        // Data is often wrapped and indented in the file, and the strict decoding below stops at
        // any character outside the base64 alphabet, blanks included.
        base64.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
        const auto decoded =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return Fail(QStringLiteral("<data> is not base64"));
        return QVariant(*decoded);
    }

    QXmlStreamReader xml;
    int depth = 0;
};

// The characters XML 1.0 allows. The gap from 0xD800 to 0xDFFF is the surrogates, which WriteText
// handles as pairs before it asks here about a single UTF-16 unit.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Writes one document straight to the device as it walks the tree. When a value deep inside has no
// written form, the walk stops with elements still open, so after a false result what the device
// holds is incomplete and must not be used.
class Writer {
public:
    explicit Writer(QIODevice& device) : xml(&device)
    {
        xml.setAutoFormatting(true);
        // A negative indent means tabs: one for each level.
        xml.setAutoFormattingIndent(-1);
    }

    bool WriteDocument(const QVariant& root)
    {
        xml.writeStartDocument();
        xml.writeDTD(QLatin1String(kDoctype));
        xml.writeStartElement(QStringLiteral("plist"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        if (!WriteValue(root))
            return false;
        xml.writeEndElement();
        xml.writeEndDocument();
        // The stream writer remembers a failed write to the device, so one check at the end covers
        // the whole document.
        if (xml.hasError())
            problem = QStringLiteral("the file could not be written");
        return !xml.hasError();
    }

    QString problem;

private:
    // XML 1.0 cannot carry most control characters, not even escaped, so they are left
    // out; a carriage return is escaped, since a reader turns a literal one into "\n".
    void WriteText(const QString& element, const QString& text)
    {
        xml.writeStartElement(element);
        QString run;
        // Allowed characters gather in run and go out together. They must be flushed before an
        // entity is written, or the entity would come ahead of the text before it.
        const auto flush = [&] {
            if (!run.isEmpty())
                xml.writeCharacters(run);
            run.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // Both halves of a pair are taken in one step, and ++i skips the second. A surrogate
            // without its partner meets none of the branches and is left out.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                run += c;
                run += text.at(++i);
            } else if (c == QLatin1Char('\r')) {
                flush();
                // Written as &#13;, so "a\r\nb" keeps its carriage return when read back.
                xml.writeEntityReference(QStringLiteral("#13"));
            } else if (!c.isSurrogate() && IsXmlChar(c.unicode())) {
                run += c;
            }
        }
        flush();
        xml.writeEndElement();
    }

    bool WriteValue(const QVariant& value)
    {
        // The exact C++ type is not kept: a short or an int comes back from Read as a qint64, a
        // float as a double, and a string list as a QVariantList.
        switch (value.typeId()) {
        case QMetaType::Bool:
            xml.writeEmptyElement(value.toBool() ? QStringLiteral("true")
                                                 : QStringLiteral("false"));
            return true;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
            xml.writeTextElement(QStringLiteral("integer"),
                                 QString::number(value.toLongLong()));
            return true;
        // Apart from the signed types, since toLongLong could not hold values above the qint64
        // range, which ParseInteger returns as quint64.
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            xml.writeTextElement(QStringLiteral("integer"),
                                 QString::number(value.toULongLong()));
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            xml.writeTextElement(QStringLiteral("real"), RealText(value.toDouble()));
            return true;
        case QMetaType::QString:
            WriteText(QStringLiteral("string"), value.toString());
            return true;
        case QMetaType::QByteArray:
            xml.writeTextElement(QStringLiteral("data"),
                                 QString::fromLatin1(value.toByteArray().toBase64()));
            return true;
        case QMetaType::QDateTime:
            xml.writeTextElement(QStringLiteral("date"),
                                 WithinWrittenRange(value.toDateTime())
                                     .toString(QLatin1String(kDateFormat)));
            return true;
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
            return WriteArray(value.toList());
        default:
            break;
        }
        // OrderedDict gets its type id at run time, so it cannot be a case label above.
        if (value.metaType() == QMetaType::fromType<OrderedDict>())
            return WriteDict(value.value<OrderedDict>());
        // An invalid QVariant or a QVariantMap ends here, and one such value fails the whole
        // document.
        problem = QStringLiteral("a value of type %1 has no property-list form")
                      .arg(QString::fromLatin1(value.metaType().name()));
        return false;
    }

    bool WriteArray(const QVariantList& list)
    {
        xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant& element : list) {
            if (!WriteValue(element))
                return false;
        }
        xml.writeEndElement();
        return true;
    }

    bool WriteDict(const OrderedDict& dict)
    {
        xml.writeStartElement(QStringLiteral("dict"));
        for (const OrderedDict::Entry& entry : dict.Entries()) {
            // Keys pass through the same filter as strings, so a control character in a key is
            // left out too.
            WriteText(QStringLiteral("key"), entry.first);
            if (!WriteValue(entry.second))
                return false;
        }
        xml.writeEndElement();
        return true;
    }

    static QString RealText(double value)
    {
        // QString::number would write "inf" for an infinity; the spelling here is the longer one,
        // which ParseReal shortens again on reading.
        if (std::isnan(value))
            return QStringLiteral("nan");
        if (std::isinf(value))
            return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
        // The fewest digits that read back as the same double: 0.1 stays "0.1". A whole 1.0
        // becomes "1", yet the <real> element keeps it a double.
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }

    QXmlStreamWriter xml;
};

} // namespace

std::optional<QVariant> Read(const QByteArray& xml, QString* error)
{
    Reader reader(xml);
    auto root = reader.ReadDocument();
    // On success error is left as it was, so a caller must go by the result and not by whether
    // error is empty.
    if (!root && error)
        *error = reader.problem;
    return root;
}

std::optional<QVariant> ReadFile(const QString& path, QString* error)
{
    RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return Read(file.readAll(), error);
}

bool Write(QIODevice& device, const QVariant& root, QString* error)
{
    Writer writer(device);
    const bool written = writer.WriteDocument(root);
    if (!written && error)
        *error = writer.problem;
    return written;
}

bool WriteFile(const QString& path, const QVariant& root, QString* error)
{
    // The document is built in memory first, so a value with no written form is found before
    // SaveWhole is called and the file at path is not touched. Either step puts its own reason
    // into error.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    return Write(document, root, error) && RegularFile::SaveWhole(path, document.data(), error);
}

} // namespace PropertyList
