/*
 * Drives the log window as a user does, with clicks, keys and menu commands, and compares the view
 * with the log file after each step. A reload, a mark or a clear acts at once, while an edit of
 * the search text reaches the view after a pause, so tests that type wait for it. There is one
 * window at a time, and closing it leaves a deferred delete that the tests run themselves before
 * they open another. The confirmation for clearing is a separate window over it, whose buttons
 * decide whether the file is touched.
 */
#include "LogWindowFixture.h"

#include "log/LogToolbar.h"
#include "platform/files/FileLocations.h"
#include "shell/FocusedMenuTargets.h"
#include "shell/Menu.h"
#include "shell/SubsystemServices.h"
#include "support/ReadOnlyFolder.h"
#include "support/RecordingAlerts.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QToolButton>
#include <optional>

namespace {

// Clicks the button that the toolbar made for the action rather than triggering the action, so a
// button that is hidden or disabled would make the test fail.
void Click(LogToolbar* toolbar, QAction* item)
{
    QTest::mouseClick(toolbar->widgetForAction(item), Qt::LeftButton);
}

// A short log has no range to scroll, so value and maximum are both 0 and this is true; a test
// that means to prove scrolling has to check the maximum too.
bool ScrolledToEnd(LogWD* window)
{
    const QScrollBar* bar = window->LogFieldEDT->verticalScrollBar();
    return bar->value() == bar->maximum();
}

} // namespace

TEST_F(LogWindowTest, OpensWithTheWholeFileAsStoredScrolledToTheEnd)
{
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n";
    WriteLog(many + "01.02.07\t10:05:00\tZo\xC3\xAB\n");
    // An empty function stands in the slot first, so the window can only appear if
    // InstallServices() replaces it with one that opens the log.
    SubsystemServices::Current().ShowLogWindow = [] {};
    LogWD::InstallServices();
    SubsystemServices::Current().ShowLogWindow();
    LogWD* window = LogWD::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    EXPECT_EQ(window->windowTitle(), "Telvanta Log");
    EXPECT_EQ(Shown(window), QString::fromUtf8(LogBytes())) << "line end after the last line included";
    EXPECT_TRUE(window->LogFieldEDT->isReadOnly());
    // 201 lines do not fit the view. Without a range to scroll, the next check would hold for a
    // view that never moved.
    EXPECT_GT(window->LogFieldEDT->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(ScrolledToEnd(window));
    EXPECT_FALSE(window->SearchCancel->isVisible());

    EXPECT_EQ(LogWD::Show(), window) << "a second request brings the same window forward";
}

TEST_F(LogWindowTest, MissingLogShowsAnEmptyAreaWithOrWithoutSearch)
{
    // No log is written before the window opens, so both the plain fill and the search meet a file
    // that is not there.
    LogWD* window = ShownWindow();
    EXPECT_EQ(Shown(window), "");
    Search(window, "dial");
    EXPECT_EQ(Shown(window), "");
}

TEST_F(LogWindowTest, ToolbarReadsClearReloadMarkThenTheSearchFieldAtTheRightEnd)
{
    LogWD* window = ShownWindow();
    const QList<QAction*> items = window->LogToolbar1->actions();
    // Three buttons, the flexible space and the search field, in this order; the indexes below
    // rely on it.
    ASSERT_EQ(items.size(), 5);
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } cases[] = {{"ClearItem", "Clear", "Clear the log."},
                 {"ReloadItem", "Reload", "Refresh the log."},
                 {"MarkItem", "Mark", "Put a mark in the log file with date and time."}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->objectName(), cases[i].name);
        EXPECT_EQ(items[i]->text(), cases[i].caption);
        EXPECT_EQ(items[i]->toolTip(), cases[i].tip);
        EXPECT_FALSE(items[i]->icon().isNull()) << cases[i].name;
    }
    EXPECT_EQ(items[3]->objectName(), "ToolItem2");
    EXPECT_EQ(window->LogToolbar1->widgetForAction(items[4]), window->SearchField);
    EXPECT_EQ(window->SearchField->placeholderText(), "Search");
    const QWidget* mark = window->LogToolbar1->widgetForAction(items[2]);
    EXPECT_GT(window->SearchField->geometry().left(), mark->geometry().right() + 20)
        << "the flexible space pushes the field right";
    // The field may stop up to 4 pixels from the edge of the toolbar's contents, which leaves room
    // for a style's margin.
    EXPECT_NEAR(window->SearchField->geometry().right(), window->LogToolbar1->contentsRect().right(), 4);
}

TEST_F(LogWindowTest, QuickEditsRefreshOnceAfterTheLast)
{
    WriteLog(Lines);
    LogWD* window = ShownWindow();
    // Made after the window has its text, so the first fill is not counted.
    QSignalSpy refreshes(window->LogFieldEDT, &QPlainTextEdit::textChanged);

    QTest::keyClick(window->SearchField, 'd');
    EXPECT_TRUE(window->SearchCancel->isVisible()) << "shown from the first character";
    QTest::keyClicks(window->SearchField, "ia");
    EXPECT_EQ(refreshes.count(), 0) << "the view waits for the pause";
    EXPECT_EQ(Shown(window), QString::fromUtf8(Lines));

    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes.count() > 0; }));
    // The wait above ends at the first refresh. Half a second more gives a second one, from an
    // earlier key, the time to show itself.
    QTest::qWait(500);
    EXPECT_EQ(refreshes.count(), 1);
    // "dia" finds both "Dial" and "DIAL", as the search ignores case. The result has no line end
    // after its last line, unlike the whole log.
    EXPECT_EQ(Shown(window), "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n"
                             "01.02.07\t10:07:00\tDIAL Bob (work)\t5551234");
}

TEST_F(LogWindowTest, CancelButtonAndDeletingTheLastCharacterBothShowTheWholeLog)
{
    WriteLog(Lines);
    LogWD* window = ShownWindow();
    for (const bool byCancelButton : {true, false}) {
        SCOPED_TRACE(byCancelButton);
        Search(window, "busy");
        EXPECT_EQ(Shown(window), "01.02.07\t10:05:00\tBusy.");
        if (byCancelButton) {
            window->SearchCancel->trigger();
        } else {
            window->SearchField->setFocus();
            // Puts the caret after the text with nothing selected, so each Backspace takes one
            // character and "busy" is empty after exactly four.
            window->SearchField->end(false);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(window->SearchField, Qt::Key_Backspace);
        }
        EXPECT_EQ(window->SearchField->text(), "");
        EXPECT_FALSE(window->SearchCancel->isVisible());
        // The filter is gone as soon as the field is empty, while the view may follow later and is
        // waited for below.
        EXPECT_FALSE(window->RegExFilter.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(window) == QString::fromUtf8(Lines); }));
    }
}

TEST_F(LogWindowTest, ReloadShowsWhatWasLoggedMeanwhile)
{
    WriteLog(Lines);
    LogWD* window = ShownWindow();
    LogModule::LogEvent("Line busy.");
    EXPECT_EQ(Shown(window), QString::fromUtf8(Lines)) << "the window does not follow the file";
    Click(window->LogToolbar1, window->LogToolbar1->ReloadItem);
    // Compared without a wait: for a log this short the click on Reload has filled the view by the
    // time it returns.
    EXPECT_EQ(Shown(window), QString::fromUtf8(LogBytes()));
}

TEST_F(LogWindowTest, MarkWritesALineThatShowsWhenTheFilterLetsItThrough)
{
    WriteLog(Lines);
    LogWD* window = ShownWindow();

    Click(window->LogToolbar1, window->LogToolbar1->MarkItem);
    QList<QByteArray> lines = LogBytes().split('\n');
    // Lines holds three lines. The mark is the fourth, at index 3, and the split adds an empty
    // part after the last line end, which makes five.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[3].startsWith("===== ")) << lines[3].toStdString();
    EXPECT_TRUE(Shown(window).endsWith(QString::fromUtf8(lines[3]) + "\n"));
    EXPECT_TRUE(ScrolledToEnd(window));

    Search(window, "dial");
    Click(window->LogToolbar1, window->LogToolbar1->MarkItem);
    lines = LogBytes().split('\n');
    // The second mark follows the first, so it is at index 4, and the empty last part makes six.
    ASSERT_EQ(lines.size(), 6) << "the mark is written under a filter too";
    EXPECT_TRUE(lines[4].startsWith("===== "));
    EXPECT_FALSE(Shown(window).contains("=====")) << "but shown only when it matches";

    Search(window, "=====");
    // Both marks match and nothing else does. Filtered text has no line end after its last line,
    // so the split gives two parts and no empty third.
    EXPECT_EQ(Shown(window).split('\n').size(), 2);
}

TEST_F(LogWindowTest, ClearAsksFirstAndCancelLeavesEverything)
{
    WriteLog(Lines);
    LogWD* window = ShownWindow();
    Search(window, "dial");
    // Kept from before the question, to show that a refusal changes neither the filter nor the
    // view.
    const QString filtered = Shown(window);

    for (const char* answer : {"button", "escape"}) {
        SCOPED_TRACE(answer);
        Click(window->LogToolbar1, window->LogToolbar1->ClearItem);
        clearLogConfirmWD* sheet = clearLogConfirmWD::Instance();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // Modal to the log window alone, so the program's other windows stay usable while the
        // question is open.
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), window);
        EXPECT_EQ(sheet->windowTitle(), "Erase the Log");
        EXPECT_EQ(sheet->StaticText1->text(), "Are you sure you want to completely erase the log?");
        EXPECT_EQ(LogBytes(), Lines) << "nothing happens before the answer";
        // Compared as a QByteArray, since == on two char pointers would compare addresses and not
        // the text.
        if (QByteArray(answer) == "button")
            QTest::mouseClick(sheet->PushButton2, Qt::LeftButton);
        else
            QTest::keyClick(sheet, Qt::Key_Escape);
        // The answer leaves the confirmation to a deferred delete. Once that has run, Instance()
        // has to be null, so that the next round gets a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(clearLogConfirmWD::Instance(), nullptr);
        EXPECT_EQ(LogBytes(), Lines);
        EXPECT_EQ(Shown(window), filtered);
    }
}

TEST_F(LogWindowTest, ClearConfirmedEmptiesFileAndViewUnderAFilter)
{
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn);
        // Written anew in each round, as the round before has emptied the file.
        WriteLog(Lines);
        LogWD* window = ShownWindow();
        Search(window, "dial");
        Click(window->LogToolbar1, window->LogToolbar1->ClearItem);
        clearLogConfirmWD* sheet = clearLogConfirmWD::Instance();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        if (byReturn)
            QTest::keyClick(sheet, Qt::Key_Return);
        else
            QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        // Clearing empties the log but does not remove the file.
        EXPECT_TRUE(QFile::exists(LogPath()));
        EXPECT_EQ(LogBytes(), "");
        // The view is empty straight after the answer, without the pause that an edit of the
        // search text has.
        EXPECT_EQ(Shown(window), "");
        EXPECT_EQ(window->SearchField->text(), "dial") << "the search text stays";
        // The search text stays in the window, so the next round needs a new window to start from
        // an unfiltered view.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A clear that fails leaves the log and the view as they were and says so over the log
// window, naming what could not be written and why.
TEST_F(LogWindowTest, ClearThatFailsKeepsTheLogAndSaysWhy)
{
    const QString company = FileLocations::ApplicationSupport() + "/Velnor";
    struct Case {
        const char* what;
        bool readOnly;     // the program folder read-only, else a file named "Velnor"
        QString path;      // named in the alert
        QByteArray shown;  // the log as the window shows it afterwards
    };
    // With the folder read-only the log still exists and is the path that cannot be written. With
    // a file where the company folder belongs there is no log at all, so the alert names that
    // file's path and the view is empty.
    const QList<Case> cases = {
        {"read-only folder", true, LogPath(), Lines},
        {"a file named Velnor", false, company, ""},
    };
    bool readOnlySkipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRecordingAlerts alerts;
        WriteLog(Lines);
        // Optional because only one case needs it and because it must end before the window closes
        // and the next case starts: reset() below gives the folder back its rights.
        std::optional<ReadOnlyFolder> readOnly;
        if (c.readOnly) {
            readOnly.emplace(ProgramFolder::Path());
            // Where the folder stays writable in spite of the change, as it may for root, the
            // clear would succeed and the case proves nothing. The skip is only noted here, so
            // that the other case still runs, and reported after the loop.
            readOnlySkipped = !readOnly->Holds();
            if (readOnlySkipped)
                continue;
        } else {
            // The folder has to go before a file can take its name. The file then keeps the
            // program from making the folder again.
            QDir(company).removeRecursively();
            LogModule::LogFile.clear();
            TestFiles::Write(company, "mine");
        }
        LogWD* window = ShownWindow();
        Click(window->LogToolbar1, window->LogToolbar1->ClearItem);
        clearLogConfirmWD* sheet = clearLogConfirmWD::Instance();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);

        EXPECT_FALSE(sheet->isVisible());
        // Exactly one alert; a failure reported at two levels would show here as two.
        ASSERT_EQ(alerts->requests.size(), 1);
        const Alerts::Request& alert = alerts->requests[0];
        EXPECT_EQ(alert.alertType, 0);
        EXPECT_EQ(alert.error, "The log could not be cleared.");
        // The reason in the brackets comes from the system and differs between platforms, so only
        // the text on both sides of it is compared.
        EXPECT_TRUE(alert.explanation.startsWith("Telvanta could not write \"" + c.path + "\" ("))
            << alert.explanation.toStdString();
        EXPECT_TRUE(alert.explanation.endsWith("). The log keeps what it held."));
        EXPECT_EQ(alert.position, Alerts::OnParentWindow);
        EXPECT_EQ(Shown(window), QString::fromUtf8(c.shown));
        readOnly.reset();
        if (c.readOnly)
            EXPECT_EQ(LogBytes(), Lines);
        else
            EXPECT_EQ(TestFiles::Read(company), "mine");

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Takes away the file that stood in the folder's place, so later tests can have the folder
        // again. In the read-only case the path is a folder, which QFile::remove does not delete.
        QFile::remove(company);
    }
    if (readOnlySkipped)
        GTEST_SKIP() << "this system lets the test make no folder read-only (as root, that "
                        "needs the immutable attribute and CAP_LINUX_IMMUTABLE)";
}

TEST_F(LogWindowTest, MenuCommandsFindZoomMinimiseAndClose)
{
    WriteLog(Lines);
    LogWD* window = ShownWindow();
    window->activateWindow();
    // The menu looks for its target through the focus, so the window has to be active before any
    // command is enabled or sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Menu bar;
    bar.SetTargetLookup(FocusedMenuTargets::Find);

    window->SearchField->setText("busy");
    // The focus is moved to the text so that the Find command has to bring it back to the field.
    window->LogFieldEDT->setFocus();
    bar.RunEnablingPass();
    // Minimize is only checked for being enabled; the other three commands are also carried out
    // below.
    for (const char* name : {"EditFind", "WindowZoom", "WindowMinimize", "FileCloseWindow"})
        EXPECT_TRUE(bar.Find(name)->Enabled()) << name;
    bar.Dispatch("EditFind");
    EXPECT_TRUE(window->SearchField->hasFocus());
    // The old search text is selected, so typing replaces it.
    EXPECT_EQ(window->SearchField->selectedText(), "busy");

    bar.Dispatch("WindowZoom");
    EXPECT_TRUE(window->isMaximized());
    bar.Dispatch("WindowZoom");
    EXPECT_TRUE(window->isMaximized()) << "zoom does not toggle";

    bar.Dispatch("FileCloseWindow");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LogWD::Instance(), nullptr);
}

TEST_F(LogWindowTest, EscapeClosesAsTheCloseBoxDoesFromTheTextAndTheSearchField)
{
    WriteLog(Lines);
    for (const bool inSearch : {false, true}) {
        SCOPED_TRACE(inSearch ? "in the search field" : "in the text");
        LogWD* window = ShownWindow();
        // The casts give both branches the same type, which the conditional operator needs for
        // pointers to two different classes.
        QWidget* focused = inSearch ? static_cast<QWidget*>(window->SearchField)
                                    : static_cast<QWidget*>(window->LogFieldEDT);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(LogWD::Instance(), nullptr);
    }
}

TEST_F(LogWindowTest, ReopeningForgetsTheSearchAndItsPendingRefresh)
{
    WriteLog(Lines);
    LogWD* window = ShownWindow();
    Search(window, "busy");
    // One more key starts the pause again, and the window closes while that refresh is still
    // waiting.
    QTest::keyClick(window->SearchField, 'x');
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // If the old window were still there, ShownWindow() would return it and the checks below would
    // say nothing about reopening.
    ASSERT_EQ(LogWD::Instance(), nullptr);

    window = ShownWindow();
    EXPECT_EQ(window->SearchField->text(), "");
    EXPECT_FALSE(window->RegExFilter.has_value());
    EXPECT_EQ(Shown(window), QString::fromUtf8(Lines));
    EXPECT_TRUE(ScrolledToEnd(window));
}

TEST_F(LogWindowTest, AnyLineEndShowsOneLinePerLine)
{
    // CR LF, CR alone and LF alone each count as one line end and are copied as "\n".
    const struct {
        QByteArray bytes;
        QString copied;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a\nb\n"},
        {"a\nb\n", "a\nb\n"},
        // The log's own line separator breaks the line on screen but is copied as it is.
        {"a\u2028b\n", QString("a") + QChar(QChar::LineSeparator) + "b\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        WriteLog(c.bytes);
        LogWD* window = ShownWindow();
        int linesOnScreen = 0;
        // Counts laid-out lines, not blocks, since several lines may share one block. This log is
        // short enough to be in view as a whole, and blocks out of view would count 0.
        for (QTextBlock block = window->LogFieldEDT->document()->begin(); block.isValid(); block = block.next())
            linesOnScreen += block.layout()->lineCount();
        // "a", "b" and the empty line after the last line end.
        EXPECT_EQ(linesOnScreen, 3);
        // The plain text gives "\n" for the log's own separator too; only the copy below tells the
        // two apart.
        EXPECT_EQ(Shown(window), "a\nb\n");
        window->LogFieldEDT->selectAll();
        window->LogFieldEDT->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
