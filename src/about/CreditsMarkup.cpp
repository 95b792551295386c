#include "about/CreditsMarkup.h"

#include <QFont>
#include <QFontInfo>
#include <QList>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>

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

// The pixel size of the text at position as it shows once the formats in force, not yet
// merged into it, are. That is the character a cursor stands after once moved one
// character on from position; the move is found from the grapheme boundaries of the text
// (graphemes) rather than made, because a cursor's move lays its paragraph out anew after
// every edit, and each size tag edits the paragraph.
qint32 SizeAt(QTextDocument& document, QTextBoundaryFinder& graphemes, qsizetype position,
              const QTextCharFormat& inForce, qint32 ownSize)
{
    QTextCursor probe(&document);
    if (position < document.characterCount() - 1) {
        graphemes.setPosition(position);
        probe.setPosition(int(graphemes.toNextBoundary()));
    } else {
        probe.setPosition(int(position));
    }
    QTextCharFormat format = probe.charFormat();
    format.merge(inForce);
    return format.hasProperty(QTextFormat::FontPixelSize)
        ? format.intProperty(QTextFormat::FontPixelSize)
        : ownSize;
}

// Size 0 is the document's own size.
void SetSize(QTextCharFormat& format, qint32 size, qint32 ownSize)
{
    format.setProperty(QTextFormat::FontPixelSize, size > 0 ? size : ownSize);
}

void MergeInto(QTextDocument& document, qsizetype from, qsizetype to, const QTextCharFormat& format)
{
    if (from >= to || format.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

} // namespace

namespace CreditsMarkup {

void Apply(QTextDocument& document)
{
    // The tags, first bracket to last, in the order they stand; a "<" without a ">" after it
    // ends them.
    const QString text = document.toPlainText();
    QList<std::pair<qsizetype, qsizetype>> tags;
    for (qsizetype open = text.indexOf(QLatin1Char('<')); open >= 0;) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        tags.append({open, close});
        open = text.indexOf(QLatin1Char('<'), close + 1);
    }

    // One edit, laid out once at its end rather than after every tag.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (auto tag = tags.crbegin(); tag != tags.crend(); ++tag) {
        edit.setPosition(int(tag->first));
        edit.setPosition(int(tag->second + 1), QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    }

    // Each tag acts from its place to the end, so the text between two tags takes the
    // formats of all the tags before it, merged in their order.
    const qint32 ownSize = OwnSize(document);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, document.toRawText());
    QTextCharFormat inForce;
    qint32 rememberedSize = 0;
    qsizetype removed = 0;
    qsizetype stretchStart = 0;
    for (const auto& [open, close] : tags) {
        const qsizetype at = open - removed;
        removed += close - open + 1;
        const QString tag = text.mid(open + 1, close - open - 1);
        const QString name = tag.left(tag.indexOf(QLatin1Char(' '))).toLower();

        QTextCharFormat format;
        if (name == QLatin1String("b") || name == QLatin1String("/b")) {
            format.setFontWeight(name == QLatin1String("b") ? QFont::Bold : QFont::Normal);
        } else if (name == QLatin1String("i") || name == QLatin1String("/i")) {
            format.setFontItalic(name == QLatin1String("i"));
        } else if (name == QLatin1String("font")) {
            rememberedSize = SizeAt(document, graphemes, at, inForce, ownSize);
            SetSize(format, FontTagSize(tag), ownSize);
        } else if (name == QLatin1String("/font")) {
            SetSize(format, rememberedSize, ownSize);
        } else {
            continue;
        }
        MergeInto(document, stretchStart, at, inForce);
        stretchStart = at;
        inForce.merge(format);
    }
    MergeInto(document, stretchStart, document.characterCount() - 1, inForce);
    edit.endEditBlock();
}

} // namespace CreditsMarkup
