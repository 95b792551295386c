/*
 * Opens the log window on logs written for each case and checks what its text area shows, copies,
 * lays out and scrolls to. A fill can go on in steps while the event loop runs, so tests of large
 * logs wait until Filling() is false before they compare, except where a refresh is meant to land
 * in the middle. One line may be cut over several blocks and several lines may share one, so
 * helpers translate between document positions and the text on screen. Copies pass through the one
 * clipboard. Tests that open several windows close and delete each before the next.
 */
#include "LogWindowFixture.h"

#include "DecodedWhole.h"
#include "support/VisualOrder.h"
#include "log/LogToolbar.h"
#include "shell/DateForms.h"
#include "toolkit/ToolbarCaption.h"

#include <QClipboard>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTimer>

namespace {

// Also true when the text fits the view, since the bar's value and maximum are then both 0.
bool ScrolledToEnd(LogWD* window)
{
    const QScrollBar* bar = window->LogFieldEDT->verticalScrollBar();
    return bar->value() == bar->maximum();
}

// QTextBlock::length() counts the separator that ends the block, so a block holding "abc" reports
// 4 and counts here as 3. An empty document gives 0.
qsizetype LongestBlock(const QTextDocument* document)
{
    qsizetype longest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        longest = qMax<qsizetype>(longest, block.length() - 1);
    return longest;
}

// Takes the user's path through the clipboard, not the document's text, because the view's own
// copy is what joins the pieces of a line. It leaves everything selected and replaces what the
// clipboard held.
QString CopiedWhole(LogWD* window)
{
    window->LogFieldEDT->selectAll();
    window->LogFieldEDT->copy();
    return QGuiApplication::clipboard()->text();
}

// The text as the view shows it: the pieces of a line joined, every break on screen as "\n".
QString ViewText(const QTextDocument* document)
{
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A block that continues the one before it is a later piece of the same line, so no break
        // goes between them. The first block has nothing before it to be parted from.
        if (block != document->begin() && !LogTextArea::Continues(block))
            text += u'\n';
        text += block.text();
    }
    // Lines that share a block are parted by LINE SEPARATORs. One character replaces one
    // character, so offsets in the result still match those that DocumentPosition counts.
    return text.replace(QChar::LineSeparator, u'\n');
}

// The position in the document of the character at offset in ViewText.
int DocumentPosition(const QTextDocument* document, qsizetype offset)
{
    // blockStart is the offset in ViewText at which the current block begins. With blocks "abc"
    // and "de", a new line at "de" starts it at 4, while a "de" that continues "abc" starts at 3;
    // both have document position 4, as the document counts a separator in either case.
    qsizetype blockStart = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin() && !LogTextArea::Continues(block))
            ++blockStart;
        const qsizetype length = block.length() - 1;
        // An offset that falls on a break is found one block late and gives a negative difference:
        // in "abc\nde" offset 3 is less than 4 + 2, so the result is 4 + (3 - 4) = 3, the end of
        // "abc". The last block also takes the offset at the very end of the text.
        if (offset < blockStart + length || !block.next().isValid())
            return block.position() + int(offset - blockStart);
        blockStart += length;
    }
    // Not reached, as a document has at least one block and the last block returns above.
    return 0;
}

// Selects by real mouse events at a document position and copies the result. The third click
// follows the double click after 10 ms, soon enough to count as part of it.
void TripleClick(LogTextArea* view, int position)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(position);
    view->setTextCursor(cursor);
    // cursorRect gives viewport coordinates, so the position has to be scrolled into view first;
    // otherwise the clicks would fall outside the viewport.
    view->ensureCursorVisible();
    const QPoint at = view->cursorRect(cursor).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at, 10);
    view->copy();
    // Waits out the double-click interval, so that the next call's clicks start a new series and
    // are not added to this one.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
}

// Opens the window and notes whether the event loop ran while the text was still coming in.
struct Opening {
    LogWD* window = nullptr;
    // Stays false when the whole text came in before the event loop had its first turn.
    bool turnedWhileFilling = false;
};

// Shows the window and waits up to a minute for the text. The timer of 0 ms fires at the first
// turn of the event loop and records whether the view is still filling then. A fill that runs out
// of time fails the test but still returns the window.
Opening OpenAndFill()
{
    Opening opening;
    opening.window = LogWD::Show();
    LogTextArea* view = opening.window->LogFieldEDT;
    // Shared with the timer's callback, which may run after this function has returned: if the
    // view is already full the wait ends at once, before the timer has fired.
    auto turned = std::make_shared<bool>(false);
    QTimer::singleShot(0, view, [turned, view] { *turned = view->Filling(); });
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->Filling(); }, 60000));
    opening.turnedWhileFilling = *turned;
    return opening;
}

} // namespace

TEST_F(LogWindowTest, LargeLogsComeInStepsBetweenWhichTheProgramAnswers)
{
    QByteArray crlfLines = "01.02.07\t10:00:0\r\n"; // 18 bytes: a step ends between CR and LF
    while (crlfLines.size() < 3 * LogTextArea::StepLength)
        crlfLines += "01.02.07\tBusy.\r\n";
    QByteArray lines;
    while (lines.size() < 2 * 1024 * 1024)
        lines += "01.02.07\t10:05:00\tDial Ann (mobile)\t555.1234\n";
    // One line with no break in it, made of words of six letters: the loop below puts a space at
    // 0, 7, 14 and so on.
    QByteArray oneLine(1024 * 1024, 'x');
    for (qsizetype i = 0; i < oneLine.size(); i += 7)
        oneLine[i] = ' ';
    // mostBlocks is an upper limit. For the single line it is the length divided by PieceLength
    // and rounded up, so one character over a full piece allows a second block. For the short
    // lines it is the size divided by BlockLength plus one, far fewer than a block for each line
    // would need.
    const struct {
        const char* name;
        QByteArray bytes;
        // Lines share blocks, which hold no more than a piece of a long line.
        qsizetype mostBlocks;
    } cases[] = {
        {"one 1 MB line", oneLine, (oneLine.size() + LogTextArea::PieceLength - 1) / LogTextArea::PieceLength},
        {"2 MB of lines", lines, lines.size() / LogTextArea::BlockLength + 1},
        {"CR LF lines", crlfLines, crlfLines.size() / LogTextArea::BlockLength + 1},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(c.bytes);
        const Opening opening = OpenAndFill();
        LogWD* window = opening.window;
        const QTextDocument* document = window->LogFieldEDT->document();
        EXPECT_TRUE(opening.turnedWhileFilling);
        EXPECT_LE(LongestBlock(document), LogTextArea::PieceLength);
        EXPECT_LE(document->blockCount(), c.mostBlocks);
        // The view stands at the end of the log, so the middle block is far from what it shows. A
        // line count of 0 means that no layout was made for that block.
        EXPECT_EQ(document->findBlockByNumber(document->blockCount() / 2).layout()->lineCount(), 0)
            << "only what the view shows is laid out, not every line it filled";
        EXPECT_EQ(CopiedWhole(window), QString::fromUtf8(c.bytes).replace("\r\n", "\n"))
            << "copying joins the pieces of a line";
        // Checked after the copy, so selecting everything must not have moved the view from the
        // end either.
        EXPECT_TRUE(ScrolledToEnd(window));
        window->close();
        // Closing leaves the window to a deferred delete. It is run here because LogWD::Show()
        // would otherwise bring the old window forward instead of opening one on the next case's
        // log.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LogWindowTest, TheScrollBarMovesByLinesWhereTheViewHasNotBeen)
{
    QByteArray lines;
    // Every line carries its own number, so the line at the top of the view can be read back and
    // distances counted exactly.
    for (int i = 0; lines.size() < 1024 * 1024; ++i)
        lines += "01.02.07\t10:00:00\tLine " + QByteArray::number(i) + '\n';
    WriteLog(lines);
    const Opening opening = OpenAndFill();
    LogTextArea* view = opening.window->LogFieldEDT;
    // Reads the number of the line on screen at the top left corner. LineUnderCursor takes one
    // laid-out line, not the whole block, which would hold many numbers. Text without a number
    // would give 0.
    const auto topLine = [view] {
        QTextCursor cursor = view->cursorForPosition(QPoint(0, 0));
        cursor.select(QTextCursor::LineUnderCursor);
        return QRegularExpression("Line (\\d+)").match(cursor.selectedText()).captured(1).toInt();
    };
    const auto linesUp = [view](int steps) {
        for (int i = 0; i < steps; ++i)
            view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    };

    // A first step sets a whole line at the top, where the end may show part of one.
    linesUp(1);
    const int nearEnd = topLine();
    linesUp(200);
    EXPECT_EQ(topLine(), nearEnd - 200);
    opening.window->resize(opening.window->width() + 100, opening.window->height());
    // The new size reaches the viewport through events, so the top line may be read only after
    // this wait.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->viewport()->width() > 500; }));
    // Read again rather than carried over, as the new width may have put another line at the top.
    const int resized = topLine();
    linesUp(200);
    EXPECT_EQ(topLine(), resized - 200) << "the same after a new width made the view lay out afresh";
}

TEST_F(LogWindowTest, ASearchedViewEndsAtItsLastLine)
{
    const QByteArray busy = "01.02.07\t10:05:00\tBusy.\n";
    // Matching lines that the view wraps, then steps in which nothing matches.
    QByteArray wrapped;
    for (int i = 0; i < 60; ++i)
        wrapped += "01.02.07\t10:00:00\tDial Ann Smith of the rather long name (mobile)\t+44 20 7946 1234 #"
                   + QByteArray::number(i) + '\n';
    // The matches all stand at the start of the log, and the steps after them add nothing to the
    // view. The end must stay in sight through those as well.
    while (wrapped.size() < 4 * LogTextArea::StepLength)
        wrapped += busy;
    // One matching line a step, into the block that the view shows.
    QByteArray stepByStep;
    for (int i = 0; i < 60; ++i) {
        stepByStep += "01.02.07\t10:00:00\t7946 1234 #" + QByteArray::number(i) + '\n';
        // Pads the log to a whole number of steps counted from its start. The padding may run over
        // by less than one 24-byte line, and since the target is absolute that excess does not add
        // up over the 60 rounds.
        while (stepByStep.size() < (i + 1) * LogTextArea::StepLength)
            stepByStep += busy;
    }

    const struct {
        const char* name;
        QByteArray log;
    } cases[] = {{"wrapped lines", wrapped}, {"a line a step", stepByStep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(c.log);
        const Opening opening = OpenAndFill();
        LogWD* window = opening.window;
        LogTextArea* view = window->LogFieldEDT;
        Search(window, "7946 1234");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->Filling(); }, 60000));

        QTextCursor end(view->document());
        end.movePosition(QTextCursor::End);
        // The matching lines carry no line end after the last, so the final block ends with the
        // number of the last match, 59.
        EXPECT_TRUE(end.block().text().endsWith("#59"));
        EXPECT_TRUE(view->viewport()->rect().contains(view->cursorRect(end)));
        const int height = view->viewport()->height();
        window->resize(window->width(), window->height() + 40);
        // Waits for the greater height to reach the viewport; until then the check below would
        // only repeat the one above.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->viewport()->height() > height; }));
        EXPECT_TRUE(view->viewport()->rect().contains(view->cursorRect(end)))
            << "and keeps it in view when it grows";
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LogWindowTest, ARefreshDuringAFillStartsItAfresh)
{
    QByteArray lines;
    while (lines.size() < 1024 * 1024)
        lines += "01.02.07\t10:05:00\tBusy.\n";
    WriteLog(lines + "01.02.07\t10:07:00\tDial Bob (work)\t5551234\n");
    // Show() is used without waiting for the text, because the reloads below must come while the
    // first fill is still under way.
    LogWD* window = LogWD::Show();
    LogTextArea* view = window->LogFieldEDT;
    ASSERT_TRUE(view->Filling());

    window->LogToolbar1->ReloadItem->trigger();
    ASSERT_TRUE(view->Filling());
    // Setting the text starts the pause before a search, and the reload right after it does not
    // wait for that pause.
    window->SearchField->setText("dial");
    window->LogToolbar1->ReloadItem->trigger();
    ASSERT_TRUE(view->Filling()) << "the search goes through the file in steps too";
    // Both have to be over: while FilterPause is active another refresh may still follow, so an
    // idle view alone does not show that the last one is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->FilterPause->isActive() && !view->Filling(); }, 60000));
    // The only match is the log's last line. Any "Busy." line in the view would come from a fill
    // that should have been given up.
    EXPECT_EQ(Shown(window), "01.02.07\t10:07:00\tDial Bob (work)\t5551234")
        << "nothing of the fills it replaced";

    window->SearchField->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->FilterPause->isActive() && !view->Filling(); }, 60000));
    EXPECT_EQ(Shown(window), QString::fromUtf8(LogBytes()));
}

TEST_F(LogWindowTest, CopyingPartOfALongLineGivesItAsStored)
{
    QByteArray line;
    // Numbers in sequence make one part of the line differ from the next, so a character lost or
    // doubled at a piece break shows up in the comparison.
    for (int i = 0; line.size() < 3 * LogTextArea::PieceLength; ++i)
        line += QByteArray::number(i) + ' ';
    WriteLog("first\n" + line + "\nlast\n");
    LogWD* window = ShownWindow();
    ASSERT_FALSE(window->LogFieldEDT->Filling());
    const QString text = QString::fromUtf8("first\n" + line + "\nlast\n");
    // The selections are the whole text, one from inside "first" to beyond the first piece break,
    // the two characters on either side of that break, and ten characters from the end of the long
    // line into "last".
    const struct {
        qsizetype from;
        qsizetype to;
    } selections[] = {{0, text.size()},
                      {3, LogTextArea::PieceLength + 10},
                      {LogTextArea::PieceLength - 1, LogTextArea::PieceLength + 1},
                      {text.size() - 12, text.size() - 2}};
    for (const auto& s : selections) {
        SCOPED_TRACE(s.from);
        // "first" shares its block with the long line, which goes on in a new block after
        // every PieceLength characters of the text; a position in the view counts one more
        // for each piece break before it.
        const auto viewPosition = [&line](qsizetype at) {
            // With P for PieceLength, offset P - 1 stays as it is and P + 1 becomes P + 2, so the
            // selection around the break spans three positions but must copy two characters. The
            // minimum stops the count at the long line's last character, as the text after it adds
            // no more piece breaks.
            return int(at + qMin<qsizetype>(at, 6 + line.size() - 1) / LogTextArea::PieceLength);
        };
        QTextCursor cursor(window->LogFieldEDT->document());
        cursor.setPosition(viewPosition(s.from));
        cursor.setPosition(viewPosition(s.to), QTextCursor::KeepAnchor);
        window->LogFieldEDT->setTextCursor(cursor);
        window->LogFieldEDT->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text.mid(s.from, s.to - s.from));
    }
}

TEST_F(LogWindowTest, ATripleClickSelectsTheLineUnderIt)
{
    QByteArray lines;
    for (int i = 0; i < 100; ++i)
        lines += "01.02.07\t10:00:00\tLine " + QByteArray::number(i) + '\n';
    WriteLog(lines);
    LogWD* window = ShownWindow();
    LogTextArea* view = window->LogFieldEDT;
    // The view opens at its end; the three lines to be clicked are at the top.
    view->verticalScrollBar()->setValue(0);
    for (int line : {0, 3, 10}) {
        SCOPED_TRACE(line);
        QTextCursor inLine(view->document());
        inLine.setPosition(int(view->toPlainText().indexOf(QString("Line %1\n").arg(line))));
        const QPoint at = view->cursorRect(inLine).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at, 10);
        view->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("01.02.07\t10:00:00\tLine %1\n").arg(line));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
}

TEST_F(LogWindowTest, ViewAndCopyGiveTheFileDecodedWhole)
{
    QByteArray longLine;
    // Running digits, so that text dropped or repeated where pieces meet changes the order.
    for (int i = 0; longLine.size() < 20000; ++i)
        longLine += QByteArray::number(i % 10);
    // In the first case the byte \xE9 is the last of the first step, and only the next step shows
    // that nothing completes it. The separator literals are cut before b to f because these are
    // hex digits, which the \x escape would otherwise take in.
    const struct {
        const char* name;
        QByteArray bytes;
    } fixtures[] = {
        {"a byte not UTF-8 ends a step", QByteArray(LogTextArea::StepLength - 1, 'a') + "\xE9\nsecond line\n"},
        {"the file ends inside a character", "first\nline\n\xE2\x82"},
        // Among lines that share a block, which LINE SEPARATORs join.
        {"separators and noncharacters of the log's own",
         "x\na\xE2\x80\xA9"
         "b\xE2\x80\xA8"
         "c\xEF\xB7\x90"
         "d\xEF\xB7\x91"
         "e\xEF\xB7\x92"
         "f\r\ng\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" + QByteArray(Lines)},
        {"a line of 20,000 characters", "first\n" + longLine + "\nlast\n"},
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.name);
        WriteLog(f.bytes);
        LogWD* window = ShownWindow();
        LogTextArea* view = window->LogFieldEDT;
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->Filling(); }));
        // Line ends are copied as "\n"; the view shows the separators as breaks and the
        // noncharacters that the document cannot hold as one that it can.
        const QString copied = DecodedWhole(f.bytes).replace("\r\n", "\n").replace(u'\r', u'\n');
        // Derived from the copied text by swapping single characters, so an offset in one is the
        // same offset in the other. The triple-click check below depends on that.
        QString shown = copied;
        for (const char16_t c : {u'\u2028', u'\u2029'})
            shown.replace(QChar(c), u'\n');
        // Only these two are replaced. The third noncharacter in the log, U+FDD2, is expected in
        // the view as it is.
        for (const char16_t c : {u'\uFDD0', u'\uFDD1'})
            shown.replace(QChar(c), QChar(LogTextArea::NoncharacterStandIn));
        EXPECT_EQ(ViewText(view->document()), shown);
        EXPECT_EQ(CopiedWhole(window), copied);

        // A triple click selects the line on screen under it with its break, near its start,
        // in its middle and near its end.
        for (qsizetype start = 0; start < shown.size();) {
            qsizetype end = shown.indexOf(u'\n', start);
            // A last line without a break runs to the end of the text; mid() below then stops
            // there although it is asked for one character more.
            end = end < 0 ? shown.size() : end;
            QList<qsizetype> clicks{(start + end) / 2};
            // A line over several blocks is also clicked in its first and last piece, as the
            // selection has to spread from any piece to the whole line. For "first" and the 20,000
            // digits the line runs from 6 to 20006, so the clicks go to 10006, 6 and 20005.
            if (end - start > LogTextArea::PieceLength)
                clicks << start << end - 1;
            for (const qsizetype at : clicks) {
                SCOPED_TRACE(at);
                TripleClick(view, DocumentPosition(view->document(), at));
                EXPECT_EQ(QGuiApplication::clipboard()->text(), copied.mid(start, end + 1 - start));
            }
            start = end + 1;
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Calls to contacts with Arabic and Hebrew names: each number, date and time shows in the
// order it is written, as dialled, not taken into the name's direction; copying gives the
// log as it is.
TEST_F(LogWindowTest, NumbersReadLeftToRightBesideRightToLeftNames)
{
    const QString lines = QString::fromUtf8(
        "01.02.07\t10:00:00\tDial \u0623\u062D\u0645\u062F (\u0645\u0648\u0628\u0627\u064A\u0644)\t+201005550402\n"
        "01.02.07\t10:01:00\tDial \u05DE\u05E9\u05D4 (work)\t+972 3-555-1234\n"
        "01.02.07\t10:02:00\tDial \u0623\u062D\u0645\u062F\t+20 100 555 0402\n"
        "01.02.07\t10:03:00\t\u05DE\u05E9\u05D4\t0800888777,,,4711923456#,,+12125550100,12345#\n"
        "01.02.07\t10:04:00\tDial Ann\t+\u0662\u0660 \u0661\u0660\u0660 \u0665\u0665\u0665\n");
    // The number that ends each line, in the same order. The last is written in Arabic-Indic
    // digits beside a Latin name, so digits with a direction rule of their own are covered without
    // a right-to-left name.
    const QStringList numbers = {"+201005550402", "+972 3-555-1234", "+20 100 555 0402",
                                 "0800888777,,,4711923456#,,+12125550100,12345#",
                                 QString::fromUtf8("+\u0662\u0660 \u0661\u0660\u0660 \u0665\u0665\u0665")};
    WriteLog(lines.toUtf8());
    LogWD* window = ShownWindow();
    LogTextArea* view = window->LogFieldEDT;
    ASSERT_FALSE(view->Filling());

    const QStringList shownLines = view->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(shownLines.size(), numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(i);
        // Gives the characters from left to right as drawn, in a line whose base direction is left
        // to right.
        const QString shown = VisualOrder(shownLines.at(i), Qt::LeftToRight);
        // Tabs draw no glyph.
        EXPECT_TRUE(shown.startsWith(QString("01.02.0710:0%1:00").arg(i))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(numbers.at(i))) << shown.toStdString();
    }
    // Whatever the view does to keep the numbers in order must not come out with the copied text.
    EXPECT_EQ(CopiedWhole(window), lines);
}

TEST_F(LogWindowTest, TabStopsKeepDateTimeAndEventApart)
{
    // "3:41:22 AM" in American English filled Qt's default tab stop to the pixel.
    const struct {
        QLocale::Language language;
        QTime time;
    } cases[] = {{QLocale::English, QTime(3, 41, 22)},
                 {QLocale::English, QTime(11, 41, 22)},
                 {QLocale::German, QTime(23, 59, 59)}};
    // Holds the default locale, which counts for the whole program; it is put back after the loop
    // so that later tests do not run in German.
    const QLocale before;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(c.language, QLocale::AnyTerritory));
        const QString shortDate = DateForms::ShortDate(QDate(2026, 12, 14));
        const QString longTime = DateForms::LongTime(c.time);
        SCOPED_TRACE((shortDate + '|' + longTime).toStdString());
        WriteLog((shortDate + '\t' + longTime + "\tThe sound output is not available.\n").toUtf8());
        LogWD* window = ShownWindow();
        LogTextArea* view = window->LogFieldEDT;
        const qreal blank = QFontMetricsF(view->font()).horizontalAdvance(' ');
        // The left edge of the cursor at a position. The difference between the positions before
        // and after a tab is the width that the tab takes on screen.
        const auto x = [view](qsizetype at) {
            QTextCursor cursor(view->document());
            cursor.setPosition(int(at));
            return view->cursorRect(cursor).left();
        };
        // The date fills the positions before shortDate.size(), where the tab stands, and the time
        // starts one further. With a date of 8 characters the tab is at 8 and the time at 9.
        const qsizetype timeStart = shortDate.size() + 1;
        const qsizetype eventStart = timeStart + longTime.size() + 1;
        // A tab must be at least as wide as a space; text that ends exactly at a tab stop would
        // otherwise run into the next column.
        EXPECT_GE(x(timeStart) - x(shortDate.size()), blank);
        EXPECT_GE(x(eventStart) - x(eventStart - 1), blank);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QLocale::setDefault(before);
}

TEST_F(LogWindowTest, SearchFieldHasItsCaptionUnderItAsTheButtonsHave)
{
    LogWD* window = ShownWindow();
    LogToolbar* toolbar = window->LogToolbar1;
    auto* caption = toolbar->findChild<ToolbarCaption*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Search");
    EXPECT_TRUE(caption->isVisible());
    const QRect field = window->SearchField->geometry();
    // QRect::bottom() is the last row inside the field, so a field with top 5 and height 25 ends
    // at 29 and the caption may start there or lower.
    EXPECT_GE(caption->geometry().top(), field.bottom());
    EXPECT_EQ(caption->geometry().center().x(), field.center().x());
    EXPECT_GE(caption->height(), caption->fontMetrics().height()) << "room for the whole text";
    EXPECT_TRUE(toolbar->rect().contains(caption->geometry()));

    // The style is changed on the toolbar already shown, and back again, so the caption has to
    // follow a change and not just the style it was made with.
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    EXPECT_FALSE(caption->isVisible()) << "no caption where the buttons show none";
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(caption->isVisible());
}
