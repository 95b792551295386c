/*
 * Keeps a wrapping plain-text box to one line of content. Text set by code and text pasted or
 * dropped in both pass through OneLine, while keyPressEvent turns Return and Enter away before the
 * base class can insert a break.
 */
#include "toolkit/WrappingEditField.h"

#include <QKeyEvent>
#include <QMimeData>

namespace {

QString OneLine(QString text)
{
    // The pair goes first: "a\r\nb" becomes "a b", where the loop below would leave two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator),
                                  QChar(QChar::ParagraphSeparator)})
        text.replace(lineBreak, QLatin1Char(' '));
    return text;
}

} // namespace

WrappingEditField::WrappingEditField(QWidget* parent)
    : SATextArea(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString WrappingEditField::text() const { return toPlainText(); }

void WrappingEditField::setText(const QString& text)
{
    setPlainText(OneLine(text));
    moveCursor(QTextCursor::Start);
}

void WrappingEditField::SelectAllFromStart()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    // The anchor stays at the end and the cursor goes to the start, so the view follows it there.
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void WrappingEditField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    SATextArea::keyPressEvent(event);
}

void WrappingEditField::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText())
        insertPlainText(OneLine(source->text()));
}
