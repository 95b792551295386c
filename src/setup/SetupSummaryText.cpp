#include "setup/SetupSummaryText.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace {

const QString BulletStart = QStringLiteral("\u2022 ");
const QString SubLineStart = QStringLiteral("\t  ");

} // namespace

SetupSummaryText::SetupSummaryText(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The card shows through, as it does behind the page's other texts.
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
}

void SetupSummaryText::SetSummary(const QString& summary)
{
    m_summary = summary;
    clear();
    const QFontMetricsF metrics(font());
    const qreal bulletWidth = metrics.horizontalAdvance(BulletStart);
    // A sub-line's TAB reaches one bullet's width in from its bullet line's words, and
    // its words begin after the two blanks.
    setTabStopDistance(2 * bulletWidth);
    const qreal subLineIndent = tabStopDistance() + metrics.horizontalAdvance(SubLineStart.mid(1));
    QTextCursor cursor(document());
    const QStringList lines = summary.split(QChar(13));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        QTextBlockFormat paragraph;
        if (line.startsWith(SubLineStart)) {
            line.remove(0, SubLineStart.size());
            paragraph.setLeftMargin(subLineIndent);
        } else if (line.startsWith(BulletStart)) {
            // The bullet hangs in the margin, so the wrapped words line up with the first.
            paragraph.setLeftMargin(bulletWidth);
            paragraph.setTextIndent(-bulletWidth);
        }
        if (i == 0)
            cursor.setBlockFormat(paragraph);
        else
            cursor.insertBlock(paragraph);
        cursor.insertText(line);
    }
    // The caret went along with the text; the box shows the summary from its first line.
    moveCursor(QTextCursor::Start);
}
