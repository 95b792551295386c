#include "log/LogTextArea.h"

#include "log/LogSlices.h"
#include "shell/DateForms.h"
#include "shell/ExceptionHandler.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The user state of a block that goes on with the line of the block before it.
constexpr int Continuation = 1;

} // namespace

LogTextArea::LogTextArea(QWidget* parent)
    : SATextArea(parent)
{
    // The view is read-only; an undo history would only hold a second copy of the log.
    setUndoRedoEnabled(false);
    connect(&m_steps, &QTimer::timeout, this, [this] {
        ExceptionHandler::Guarded("LogWD.RefreshView", [this] { Step(false); });
    });
    SetTabStops();
}

LogTextArea::~LogTextArea() = default;

void LogTextArea::Fill(std::unique_ptr<LogSlices> source)
{
    m_source = std::move(source);
    Step(true);
}

bool LogTextArea::Filling() const { return m_source != nullptr; }

bool LogTextArea::Continues(const QTextBlock& block) { return block.userState() == Continuation; }

void LogTextArea::Step(bool first)
{
    // One edit block per step: the view hears one change, and the first step's replacement of
    // the old text and its first slice are one change too. Clearing the document drops a
    // large old text at once, where removing it through the cursor takes a second and more.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    if (first) {
        document()->clear();
        m_pieceLength = 0;
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    Append(cursor, m_source->Next(StepLength));
    cursor.endEditBlock();
    if (m_source->AtEnd()) {
        m_source.reset();
        m_steps.stop();
        // Once, at the end: scrolling after every step would lay out every line the view
        // passes on its way down and keep those layouts, more than doubling the memory.
        ScrollToEnd();
    } else {
        m_steps.start();
    }
}

void LogTextArea::Append(QTextCursor& cursor, const QString& slice)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < slice.size(); ++i) {
        const QChar c = slice.at(i);
        if (c == u'\n' || c == u'\r') {
            m_pieceLength = 0;
            continue;
        }
        if (m_pieceLength >= PieceLength && !c.isLowSurrogate()) {
            cursor.insertText(slice.mid(start, i - start));
            cursor.insertBlock();
            QTextBlock piece = cursor.block();
            piece.setUserState(Continuation);
            start = i;
            m_pieceLength = 0;
        }
        ++m_pieceLength;
    }
    cursor.insertText(slice.mid(start));
}

void LogTextArea::ScrollToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

QMimeData* LogTextArea::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && !Continues(block))
            text += u'\n';
        const int from = qMax(start, block.position()) - block.position();
        const int to = qMin(end, block.position() + block.length() - 1) - block.position();
        text += block.text().mid(from, to - from);
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void LogTextArea::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange)
        SetTabStops();
    SATextArea::changeEvent(event);
}

void LogTextArea::SetTabStops()
{
    // A moment whose every part has two digits gives the widest date and time of the forms.
    const QDate date(2000, 12, 28);
    const QTime time(23, 58, 58);
    const QFontMetricsF metrics(font());
    const qreal field = qMax(metrics.horizontalAdvance(DateForms::ShortDate(date)),
                             metrics.horizontalAdvance(DateForms::LongTime(time)));
    setTabStopDistance(field + metrics.horizontalAdvance(QStringLiteral("  ")));
}
