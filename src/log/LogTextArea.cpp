#include "log/LogTextArea.h"

#include "log/LogSlices.h"
#include "platform/numbers/PhoneText.h"
#include "shell/DateForms.h"
#include "shell/ExceptionHandler.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

// A block's user state: the lines it holds, twice, plus one when it goes on with the line of
// the block before it.
int UserState(int lines, bool continues) { return lines * 2 + (continues ? 1 : 0); }

int LinesOf(const QTextBlock& block) { return qMax(1, block.userState() / 2); }

// What the document holds in place of a character of the log that it would take for a block
// break or for a join of lines; 0 for every other character.
char16_t StandInFor(QChar c)
{
    switch (c.unicode()) {
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        return QChar::LineSeparator;
    case 0xFDD0:
    case 0xFDD1:
        return LogTextArea::NoncharacterStandIn;
    default:
        return 0;
    }
}

// What a number of the log holds besides its digits (of any script): dial characters and
// what stands between the digits of numbers, dates and times.
bool InNumber(QChar c) { return c.isDigit() || QStringView(u" -./():+*#,&!\u00A0").contains(c); }

bool StartsNumber(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isDigit())
        return true;
    return (c == u'+' || c == u'(') && i + 1 < text.size() && text.at(i + 1).isDigit();
}

struct NumberRun {
    qsizetype length;
    // The characters of numbers go on to the end of the text.
    bool toInputEnd;
};

// The number that starts at i: up to its last digit, "#" or "*".
NumberRun NumberAt(const QString& text, qsizetype i)
{
    qsizetype end = i;
    while (end < text.size() && InNumber(text.at(end)))
        ++end;
    const bool toInputEnd = end == text.size();
    while (end > i + 1 && !text.at(end - 1).isDigit() && text.at(end - 1) != u'#' && text.at(end - 1) != u'*')
        --end;
    return {end - i, toInputEnd};
}

bool HoldsArabicDigits(const QString& number)
{
    return std::any_of(number.cbegin(), number.cend(), [](QChar c) { return c.direction() == QChar::DirAN; });
}

QChar::Direction DirectionAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::direction(QChar::surrogateToUcs4(c, text.at(i + 1)));
    if (c.isLowSurrogate())
        return QChar::DirON;
    return c.direction();
}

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

bool LogTextArea::Continues(const QTextBlock& block)
{
    const int state = block.userState();
    return state > 0 && state % 2 == 1;
}

void LogTextArea::Step(bool first)
{
    // One edit block per step: the view hears one change, and the first step's replacement of
    // the old text and its first slice are one change too. Clearing the document drops a
    // large old text at once, where removing it through the cursor takes a second and more.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    if (first) {
        document()->clear();
        m_blockLength = 0;
        m_standIns.clear();
        m_heldBack.clear();
        m_afterRightToLeft = false;
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    const int stepStart = cursor.position();
    const QString slice = m_source->Next(StepLength);
    Append(cursor, slice, m_source->AtEnd());
    // A step that brought nothing leaves the last block as the view may have laid it out.
    const bool grew = cursor.position() > stepStart;
    if (grew)
        CountLines(document()->findBlock(stepStart));
    cursor.endEditBlock();
    // When a step only lengthens the last block the view lays that block out at once and,
    // finding its lines counted already, would not notice that the document grew.
    if (grew)
        SizeChanged();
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

void LogTextArea::Append(QTextCursor& cursor, const QString& slice, bool last)
{
    // The slice goes in with as few insertions as its pieces allow, each a single run of text,
    // so that the document takes it without records per line.
    const QString input = m_heldBack + slice;
    m_heldBack.clear();
    QString text;
    text.reserve(input.size());
    const auto put = [&](QChar c) {
        if (m_blockLength >= PieceLength && !c.isLowSurrogate()) {
            cursor.insertText(text);
            text.clear();
            cursor.insertBlock();
            QTextBlock piece = cursor.block();
            piece.setUserState(UserState(1, true));
            m_blockLength = 0;
            m_afterRightToLeft = false;
        }
        if (const char16_t standIn = StandInFor(c)) {
            m_standIns.append({cursor.position() + int(text.size()), c.unicode()});
            text += QChar(standIn);
        } else {
            text += c;
        }
        ++m_blockLength;
    };
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n')
                ++i;
            const bool endsBlock = m_blockLength >= BlockLength;
            text += QChar(endsBlock ? QChar::ParagraphSeparator : QChar::LineSeparator);
            m_blockLength = endsBlock ? 0 : m_blockLength + 1;
            if (endsBlock)
                m_afterRightToLeft = false;
            continue;
        }
        if ((c == u'+' || c == u'(') && i + 1 == input.size() && !last) {
            // A sign that may start a number in the next slice.
            m_heldBack = c;
            break;
        }
        if (StartsNumber(input, i)) {
            const NumberRun run = NumberAt(input, i);
            if (run.toInputEnd && !last) {
                // The number may go on in the next slice, and is shown as one.
                m_heldBack = input.mid(i);
                break;
            }
            const QString number = input.mid(i, run.length);
            if (m_afterRightToLeft || HoldsArabicDigits(number)) {
                // After right-to-left text a number would take its direction and show its
                // digits, or groups of them, in reverse; isolated, it reads as dialled.
                const QString shown = PhoneText::ShownLeftToRight(number);
                for (qsizetype k = 0; k < shown.size(); ++k) {
                    if (k >= 2 && k < shown.size() - 2) {
                        put(shown.at(k));
                    } else {
                        m_standIns.append({cursor.position() + int(text.size()), ViewOwn});
                        text += shown.at(k);
                        ++m_blockLength;
                    }
                }
            } else {
                for (const QChar d : number)
                    put(d);
            }
            i += run.length - 1;
            continue;
        }
        switch (DirectionAt(input, i)) {
        case QChar::DirL:
            m_afterRightToLeft = false;
            break;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            m_afterRightToLeft = true;
            break;
        default:
            break;
        }
        put(c);
    }
    cursor.insertText(text);
}

void LogTextArea::CountLines(QTextBlock block)
{
    // The view counts a block that it has not laid out as the lines it is given here, so that
    // the scroll bar moves by lines, not by blocks of many lines, where the view has not been.
    for (; block.isValid(); block = block.next()) {
        const int lines = int(block.text().count(QChar::LineSeparator)) + 1;
        block.setUserState(UserState(lines, Continues(block)));
        block.setLineCount(lines);
    }
}

void LogTextArea::RecountLines()
{
    bool changed = false;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.lineCount() != LinesOf(block) && block.layout()->lineCount() == 0) {
            block.setLineCount(LinesOf(block));
            changed = true;
        }
    }
    if (changed)
        SizeChanged();
}

void LogTextArea::SizeChanged()
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

void LogTextArea::ScrollToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

QMimeData* LogTextArea::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    data->setText(LogText(selection.selectionStart(), selection.selectionEnd()));
    return data;
}

QString LogTextArea::LogText(int start, int end) const
{
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && !Continues(block))
            text += u'\n';
        const int from = qMax(start, block.position()) - block.position();
        const int to = qMin(end, block.position() + block.length() - 1) - block.position();
        const QString piece = block.text().mid(from, to - from);
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece.at(i);
            if (c != QChar::LineSeparator && c != QChar(NoncharacterStandIn) && !PhoneText::IsDirectionMark(c.unicode())) {
                text += c;
                continue;
            }
            const int position = block.position() + from + int(i);
            const auto standIn = std::lower_bound(m_standIns.cbegin(), m_standIns.cend(), position,
                                                  [](const StandIn& s, int p) { return s.position < p; });
            if (standIn != m_standIns.cend() && standIn->position == position) {
                if (standIn->original != ViewOwn)
                    text += QChar(standIn->original);
            } else if (c == QChar::LineSeparator) {
                text += u'\n';
            } else {
                text += c;
            }
        }
    }
    return text;
}

void LogTextArea::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange)
        SetTabStops();
    SATextArea::changeEvent(event);
}

void LogTextArea::resizeEvent(QResizeEvent* event)
{
    // A new width drops every layout and counts every block as one line again.
    SATextArea::resizeEvent(event);
    RecountLines();
}

void LogTextArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    SATextArea::mouseDoubleClickEvent(event);
    m_sinceDoubleClick.start();
}

void LogTextArea::mousePressEvent(QMouseEvent* event)
{
    const bool soonAfterDoubleClick = m_sinceDoubleClick.isValid()
        && !m_sinceDoubleClick.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    m_sinceDoubleClick.invalidate();
    SATextArea::mousePressEvent(event);
    if (soonAfterDoubleClick && event->button() == Qt::LeftButton)
        SelectLine(cursorForPosition(event->position().toPoint()).position());
}

void LogTextArea::SelectLine(int position)
{
    // A triple click selects the block under it and what ends it; a block holds many lines,
    // and a long line goes on in the blocks after its first.
    QTextCursor selection = textCursor();
    const QTextBlock block = document()->findBlock(position);
    if (selection.selectionStart() != block.position()
        || selection.selectionEnd() < block.position() + block.length() - 1)
        return;
    const qsizetype at = position - block.position();
    QTextBlock first = block;
    qsizetype start = at > 0 ? block.text().lastIndexOf(QChar::LineSeparator, at - 1) : -1;
    while (start < 0 && Continues(first)) {
        first = first.previous();
        start = first.text().lastIndexOf(QChar::LineSeparator);
    }
    QTextBlock last = block;
    qsizetype end = block.text().indexOf(QChar::LineSeparator, at);
    while (end < 0 && Continues(last.next())) {
        last = last.next();
        end = last.text().indexOf(QChar::LineSeparator);
    }
    selection.setPosition(first.position() + int(start) + 1);
    // The line ends in a LINE SEPARATOR or in its last block's break, which the last block of
    // the text does not have.
    const int lineEnd = end >= 0 ? last.position() + int(end) + 1
                                 : qMin(last.position() + last.length(), document()->characterCount() - 1);
    selection.setPosition(lineEnd, QTextCursor::KeepAnchor);
    setTextCursor(selection);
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
