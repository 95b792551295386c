#include "update_plugin_about/CreditsMarkup.h"

#include <QFont>
#include <QFontInfo>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The size of a font tag: the leading digits of the piece after its first double quote,
// up to the second one; 0 when the piece starts otherwise or the tag holds no quote.
qint32 FontTagSize(const QString& tag)
{
    const qsizetype quote = tag.indexOf(QLatin1Char('"'));
    if (quote < 0)
        return 0;
    QString digits;
    for (qsizetype i = quote + 1; i < tag.size(); ++i) {
        const QChar c = tag.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        digits += c;
    }
    bool ok = false;
    const qint32 size = digits.toInt(&ok);
    return ok ? size : 0;
}

// The document's own size, in pixels whatever unit its font was given in.
qint32 OwnSize(const QTextDocument& document)
{
    return QFontInfo(document.defaultFont()).pixelSize();
}

// The pixel size of the text at position, as it shows.
qint32 SizeAt(QTextDocument& document, qsizetype position)
{
    QTextCursor probe(&document);
    probe.setPosition(int(position));
    if (position < document.characterCount() - 1)
        probe.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = probe.charFormat();
    return format.hasProperty(QTextFormat::FontPixelSize)
        ? format.intProperty(QTextFormat::FontPixelSize)
        : OwnSize(document);
}

// Size 0 is the document's own size.
void SetSize(const QTextDocument& document, QTextCharFormat& format, qint32 size)
{
    format.setProperty(QTextFormat::FontPixelSize, size > 0 ? size : OwnSize(document));
}

} // namespace

namespace CreditsMarkup {

void Apply(QTextDocument& document)
{
    qint32 rememberedSize = 0;
    for (;;) {
        const QString text = document.toPlainText();
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            return;
        const QString tag = text.mid(open + 1, close - open - 1);
        const QString name = tag.left(tag.indexOf(QLatin1Char(' '))).toLower();

        QTextCursor cursor(&document);
        cursor.setPosition(int(open));
        cursor.setPosition(int(close + 1), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();

        QTextCharFormat format;
        if (name == QLatin1String("b") || name == QLatin1String("/b")) {
            format.setFontWeight(name == QLatin1String("b") ? QFont::Bold : QFont::Normal);
        } else if (name == QLatin1String("i") || name == QLatin1String("/i")) {
            format.setFontItalic(name == QLatin1String("i"));
        } else if (name == QLatin1String("font")) {
            rememberedSize = SizeAt(document, open);
            SetSize(document, format, FontTagSize(tag));
        } else if (name == QLatin1String("/font")) {
            SetSize(document, format, rememberedSize);
        } else {
            continue;
        }
        cursor.setPosition(int(open));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        if (cursor.hasSelection())
            cursor.mergeCharFormat(format);
    }
}

} // namespace CreditsMarkup
