/*
 * Drives the phone book window with real Qt key, mouse and resize events over a temporary address
 * book, then checks the widgets, the stored settings, the recent calls, the call log and the
 * alerts. The window, Preferences, Globals and CallSession are shared by the whole process, so the
 * fixture resets them around a test, and settings that shape the window are set before it is
 * opened. A dial shows as a new entry in Globals::RecentNumbers. A row of a card is read again on
 * another thread first, so those tests wait until either a call or an alert appears. Tests that
 * dial repeatedly reset the dialer in between, and those that change the card file wait for the
 * book's notification before they go on.
 */
#include "dialing/CallControl.h"
#include "dialing/CallStatus.h"
#include "dialing/LogModule.h"
#include "dialing/RecentCalls.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/DialButton.h"
#include "phonebook/MyCocoaMenuItemMBS.h"
#include "phonebook/PhoneBookContactRows.h"
#include "phonebook/PhoneBookList.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "phonebook/PhoneBookToolbar.h"
#include "phonebook/StatusMenu.h"
#include "phonebook/StatusMenuTags.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/files/OrderedDict.h"
#include "platform/numbers/PhoneText.h"
#include "platform/files/PropertyList.h"
#include "platform/windows/ScreenChangeWatch.h"
#include "platform/process/WorkerThreads.h"
#include "settings/DialRules.h"
#include "settings/NumberCleaning.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"
#include "support/AddressBookFile.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeSoundOutput.h"
#include "support/FixedScreenAreas.h"
#include "support/FixedWindowPlacement.h"
#include "support/FuseBindMount.h"
#include "support/PhoneBookWindowPlace.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingAroundCallActions.h"
#include "support/RecordingDesktopServices.h"
#include "support/VisualOrder.h"
#include "toolkit/FocusFrame.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/SmartSplitter.h"
#include "toolkit/ToolbarCaption.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <future>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QToolTip>
#include <QHelpEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The two screens stand side by side without overlap: this one covers x from 0 to 1279, and the
// other begins at 1280. A point such as (2000, 300) therefore belongs to the right monitor alone,
// and the tests of lost places depend on that.
const QRect Laptop(0, 0, 1280, 900);
const QRect RightMonitor(1280, 0, 1920, 1080);

// Three cards with numbers (one of them the user's own, one a company) and one without.
const char* const Cards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna;;;\r\nFN:Anna Smith\r\nUID:anna\r\n"
    "TEL;TYPE=WORK:555-12-34\r\nTEL;TYPE=HOME:(030) 777\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Jones;Bob;;;\r\nFN:Bob Jones\r\nUID:bob\r\n"
    "TEL;TYPE=CELL:+49 151 2345\r\nX-TELVANTA-ME:1\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Acme\r\nORG:Acme\r\nUID:acme\r\n"
    "X-ABShowAs:COMPANY\r\nTEL;TYPE=MAIN:800-2263\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nobody;Nils;;;\r\nFN:Nils Nobody\r\nUID:nils\r\nEND:VCARD\r\n";

// One list row as plain text, with the fields in the order of columns 0 to 4. The defaulted
// comparison lets a test compare whole lists of rows at once, and GoogleTest finds the stream
// operator by argument lookup, so a failed comparison prints the fields instead of raw bytes.
struct Row {
    QString name, label, number, kind, id;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Row& r)
    {
        return os << '[' << r.name.toStdString() << '|' << r.label.toStdString() << '|'
                  << r.number.toStdString() << '|' << r.kind.toStdString() << '|' << r.id.toStdString() << ']';
    }
};

// Gives a test a fresh card file, recorders for sound and alerts, and a current location named
// Home. It does not open the window itself: a test calls Open once its settings are in place, and
// may delete the window and open another to see how new settings are applied.
class PhoneBookWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside a helper returns from that helper alone. The macro passes the
        // failure on, so SetUp stops here instead of continuing without an address book.
        ASSERT_NO_FATAL_FAILURE(InstallAddressBookFile(dir, Cards));
        // Marks the contact groups as out of date and drops them, so that the next window is
        // filled from the cards just installed and not from those of an earlier test.
        Globals::NeedUpdate = true;
        Globals::Groups.reset();
        Globals::RecentNumbers.clear();
        Globals::mainDialer.reset();
        CallSession::Current().Enter(CallSession::State::Idle);
        scope.location().LocationName = "Home";
        StorePhoneBookWindowPlace();
        AppGlobals::calledByQuit = false;
        PhoneBookPlainWD::InstallServices();
    }

    void TearDown() override
    {
        // The window goes first, while the dialer, the services and the address book it works with
        // are still in place. A test that has already deleted its window leaves no instance, and
        // nothing is deleted twice.
        if (PhoneBookPlainWD* window = PhoneBookPlainWD::Instance())
            delete window;
        Globals::mainDialer.reset();
        Globals::RecentNumbers.clear();
        Globals::stc.reset();
        Globals::sf.reset();
        // The copy was taken when the fixture was constructed, before SetUp or a test installed
        // services of its own. Assigning it back undoes those installations together.
        SubsystemServices::Current() = savedServices;
        AddressBook::Install(nullptr);
        Globals::Groups.reset();
        Globals::NeedUpdate = true;
        AppGlobals::calledByQuit = false;
    }

    // Opens the window, or returns the one already open, since Show gives back an existing window.
    // A test that wants changed settings applied from the start must delete the former window
    // before it calls this again.
    PhoneBookPlainWD* Open()
    {
        PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
        QCoreApplication::processEvents(); // the splitter opens once the window is shown
        return window;
    }

    // Reads the list as it stands, top to bottom, with no sorting of its own, so a comparison with
    // an expected list checks the order too. A contact's further numbers come back with an empty
    // name and kind but with the contact's ID.
    static QList<Row> Rows(const PhoneBookPlainWD* window)
    {
        QList<Row> rows;
        for (int i = 0; i < window->List->topLevelItemCount(); ++i) {
            const iListBoxRow* item = window->List->topLevelItem(i);
            rows.append({item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)});
        }
        return rows;
    }

    // Finds the first row whose number column equals the stored text exactly: "(030) 777" is
    // found, its dial string is not. It returns -1 when there is none, and SetListIndex(-1) clears
    // the selection, so a miss that is not checked turns a row test into a test without a
    // selection.
    static int RowOf(const PhoneBookPlainWD* window, const QString& number)
    {
        for (int i = 0; i < window->List->topLevelItemCount(); ++i) {
            if (window->List->topLevelItem(i)->text(2) == number)
                return i;
        }
        return -1;
    }

    // Computes the expected dial string with the same two steps, cleaning first and the current
    // location's prefix rules second. Expectations written with it follow the location's settings
    // instead of fixing one result in the test.
    static QString DialStringOf(const QString& number)
    {
        return Globals::ParsePrefix(Globals::CleanNumber(number), Preferences::cl);
    }

    // The call log's lines without their date and time fields.
    static QStringList LogRecords()
    {
        // Takes each line from its third tab-separated field to the end, later tabs included:
        // "date, time, Dial Ann, 030" separated by tabs leaves "Dial Ann", a tab and "030". The
        // moment of the call thus plays no part in a comparison.
        QStringList records;
        for (const QString& line : LogModule::LogGet().split('\n', Qt::SkipEmptyParts))
            records.append(line.section('\t', 2));
        return records;
    }

    // Writes each file of a folder book, name leading through a collection where it has one.
    static void WriteBook(const QString& folder, const QList<std::pair<QString, QByteArray>>& files)
    {
        // The helper returns void because the ASSERT macros need that, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well. A file is closed when its QFile goes out of
        // scope at the end of a pass, so the text is on its way to disk before the caller waits
        // for the book to notice it.
        for (const auto& [name, text] : files) {
            QFile file(folder + '/' + name);
            // A name such as "personal/dana.vcf" needs its folder to exist first, because opening
            // a file for writing does not create one.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlives
    // the others. They are constructed before SetUp runs, which is what lets savedServices hold
    // the services from before the test.
    QTemporaryDir dir;
    CurrentLocationScope scope;
    FakeSoundOutputs sound;
    ScopedAroundCallActions around;
    ScopedRecordingAlerts alerts;
    SubsystemServices savedServices = SubsystemServices::Current();
};

TEST_F(PhoneBookWindowTest, OpeningRegistersTheWindowAndClosingKeepsTheOpenFlagOnlyForAQuit)
{
    // Both passes close the window in the same way and differ in calledByQuit alone. The open flag
    // must end up equal to it: cleared when the user closes the window, kept when the program
    // quits.
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "closed by the quit" : "closed by the user");
        PhoneBookPlainWD* window = Open();
        EXPECT_EQ(PhoneBookPlainWD::Show(), window) << "never more than one";
        EXPECT_TRUE(SubsystemServices::Current().isMainWDOpen());
        EXPECT_TRUE(Preferences::mainWDOpen);
        EXPECT_EQ(PhoneBookWindowView::Current(), window);
        EXPECT_EQ(window->windowTitle(), "Phone Book - Home");
        EXPECT_EQ(window->StatusTXT->text(), "idle");
        auto* searchCaption = window->PhoneBookToolbar1->findChild<ToolbarCaption*>();
        ASSERT_NE(searchCaption, nullptr);
        EXPECT_EQ(searchCaption->text(), "Search");
        // The centres are compared rather than the left edges, because the caption and the field
        // may differ in width and still stand centred on one another.
        EXPECT_EQ(searchCaption->geometry().center().x(), window->SearchField->geometry().center().x());

        AppGlobals::calledByQuit = quitting;
        window->close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(SubsystemServices::Current().isMainWDOpen());
        EXPECT_EQ(PhoneBookWindowView::Current(), nullptr);
        EXPECT_EQ(Preferences::mainWDOpen, quitting);
        // Closing unregisters the window at once, but the object lives on until its deferred
        // deletion is handled. processEvents does not deliver that event here, so it is sent
        // explicitly before the instance is expected to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(PhoneBookPlainWD::Instance(), nullptr);
    }
}

TEST_F(PhoneBookWindowTest, StoredFrameIsAppliedAndATopOfFiftyBecomesOneHundredTen)
{
    // The neighbours 49 and 51 stay as they are, which shows that the replacement applies to
    // exactly 50 and not to a range. The setting is checked along with the window, so the
    // corrected top is what gets stored.
    const struct {
        int stored, applied;
    } cases[] = {{50, 110}, {49, 49}, {51, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Preferences::mainTop = c.stored;
        PhoneBookPlainWD* window = Open();
        EXPECT_EQ(Preferences::mainTop, c.applied);
        EXPECT_EQ(window->y(), c.applied);
        EXPECT_EQ(window->Content->size(), QSize(600, 300));
        // Without this, the next pass would get the same window back from Show and its stored top
        // would not be applied.
        delete window;
    }
}

TEST_F(PhoneBookWindowTest, ResizingStoresTheContentSizeAndALowWindowHidesListsAndToolbar)
{
    PhoneBookPlainWD* window = Open();
    // The room that the window takes beyond its content, measured while the toolbar still shows.
    // Adding it to a wanted content height gives the window height to ask for, so
    // contentHeight(73) leaves a content of 73 pixels in the full layout.
    const int chrome = window->height() - window->Content->height();
    const auto contentHeight = [&](int height) {
        window->resize(640, chrome + height);
        QCoreApplication::processEvents();
    };
    // Asks isHidden, which tells whether the control itself was hidden, while isVisible would
    // depend on its parents as well. The casts give the braced list one element type, without
    // which the loop would not compile.
    const auto reducedShown = [window](bool reduced) {
        EXPECT_EQ(window->Reduced, reduced);
        for (QWidget* control : {static_cast<QWidget*>(window->List), static_cast<QWidget*>(window->GroupList),
                                 static_cast<QWidget*>(window->SmartSplitter1),
                                 static_cast<QWidget*>(window->PhoneBookToolbar1)})
            EXPECT_EQ(control->isHidden(), reduced) << control->metaObject()->className();
    };
    // 73 is the lowest height that keeps the full layout, and 72 is the highest that is reduced.
    // Testing both sides of the step fixes the limit exactly.
    contentHeight(73); // the list is 11 pixels high
    EXPECT_EQ(Preferences::mainWidth, 640);
    EXPECT_EQ(Preferences::mainHeight, 73);
    reducedShown(false);

    // Each further step on the same side, and a step to a height still reduced, changes
    // nothing: the window keeps the size it was given and stores it.
    for (const int height : {72, 72, 40, 72}) {
        SCOPED_TRACE(height);
        contentHeight(height);
        reducedShown(true);
        EXPECT_EQ(window->height(), chrome + height) << "the window itself is never resized";
        EXPECT_EQ(Preferences::mainHeight, height);
        EXPECT_FALSE(window->DialField->isHidden());
        // In reduced mode the hidden toolbar's room goes to the content, so the real content
        // height is larger than the stored one. The field is therefore measured against the
        // widget's height and not against the height asked for.
        EXPECT_EQ(window->DialField->geometry().bottom(), window->Content->height() - 33)
            << "the field keeps its place at the bottom";
    }
    // The window is now lower than what lies around its content, so the computed content height
    // would be negative. It is stored as 1 because a stored height of zero or less counts as
    // missing and would open the window at 550 by 185, no longer reduced.
    contentHeight(-20); // lower than the menu bar and the toolbar together
    reducedShown(true);
    EXPECT_EQ(Preferences::mainHeight, 1) << "still a reduced window at the next start";
    contentHeight(73);
    reducedShown(false);
    EXPECT_EQ(window->height(), chrome + 73) << "leaving reduced mode does not grow the window";
    EXPECT_EQ(Preferences::mainHeight, 73);
    EXPECT_EQ(window->Content->height(), 73) << "the toolbar has its room again";
    EXPECT_EQ(window->List->height(), 11);
}

TEST_F(PhoneBookWindowTest, AVeryLowWindowMadeTallerAgainComesBackWithItsLayout)
{
    PhoneBookPlainWD* window = Open();
    window->resize(640, 400);
    QCoreApplication::processEvents();
    // Collects the controls' rectangles in a fixed order, so the layouts before and after can be
    // compared as a whole. Any drift of a pixel shows, even one that would build up over repeated
    // shrinking.
    const auto geometries = [window] {
        QList<QRect> all;
        for (QWidget* control : {static_cast<QWidget*>(window->List), static_cast<QWidget*>(window->DialField),
                                 static_cast<QWidget*>(window->StatusTXT), static_cast<QWidget*>(window->GroupList),
                                 static_cast<QWidget*>(window->SmartSplitter1), static_cast<QWidget*>(window->DialBTN)})
            all << control->geometry();
        return all;
    };
    const QList<QRect> before = geometries();
    ASSERT_FALSE(window->Reduced);

    // These are sizes of the whole window and not of its content, so they leave less than nothing
    // for the controls. Two of them also make it narrower than 640, which means that widths have
    // to be restored as well as heights.
    for (const QSize low : {QSize(600, 1), QSize(550, 0), QSize(600, 30)}) {
        SCOPED_TRACE(low.height());
        window->resize(low);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->Reduced);
        window->resize(640, 400);
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->Reduced);
        EXPECT_EQ(window->height(), 400);
        EXPECT_EQ(geometries(), before) << "every control back in its place";
        EXPECT_GE(window->StatusTXT->geometry().top(), window->DialField->geometry().bottom());
        EXPECT_GE(window->DialField->geometry().top(), window->List->geometry().bottom());
        EXPECT_FALSE(window->PhoneBookToolbar1->isHidden());
        // The toolbar being shown is not enough, since it could come back without its contents.
        // The widget that Qt made for the action is looked up and must be visible with some width,
        // as must the search field.
        QWidget* groups = window->PhoneBookToolbar1->widgetForAction(window->PhoneBookToolbar1->groupsItem);
        ASSERT_NE(groups, nullptr);
        for (QWidget* item : {groups, static_cast<QWidget*>(window->SearchField)}) {
            EXPECT_TRUE(item->isVisible()) << "the toolbar shows its items, not an empty strip";
            EXPECT_GT(item->width(), 0);
        }
    }
}

TEST_F(PhoneBookWindowTest, AMissingOrImpossibleStoredSizeOpensAtTheDefaultSizeOrNoLargerThanTheScreen)
{
    // A width or height of zero or less discards the pair: a stored 600 by 0 opens at 550 by 185
    // and not at 600 by 185. Sizes too large are cut to the screen instead, while 600 by 1 is
    // valid and opens reduced. The empty braces make an invalid QSize, which isEmpty picks out
    // below.
    const struct {
        const char* what;
        qint32 width, height;
        QSize content; // empty: as large as the screen allows, and stored so
    } cases[] = {
        {"no stored size", 0, 0, {550, 185}},
        {"no height", 600, 0, {550, 185}},
        {"a negative height", 600, -40, {550, 185}},
        {"no width", 0, 300, {550, 185}},
        {"a negative width", -1, 300, {550, 185}},
        {"the largest height", 600, std::numeric_limits<qint32>::max(), {}},
        {"near the largest", 600, std::numeric_limits<qint32>::max() - 20, {}},
        {"the largest width", std::numeric_limits<qint32>::max(), 300, {}},
        {"a very large window", 100000, 100000, {}},
        {"a very low window", 600, 1, {600, 1}},
    };
    ScopedScreenAreas screens({Laptop});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::mainWidth = c.width;
        Preferences::mainHeight = c.height;
        PhoneBookPlainWD* window = Open();
        if (c.content.isEmpty()) {
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(Laptop.contains(frame))
                << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
            // The frame has to lie inside the screen and still nearly fill it: wider than 1260 of
            // 1280 pixels here, and higher than 850 of 900 below. The margins leave room for a
            // window frame, while a fall back to the default size would fail.
            if (c.width > Laptop.width())
                EXPECT_GT(frame.width(), Laptop.width() - 20) << "as wide as the screen";
            if (c.height > Laptop.height())
                EXPECT_GT(frame.height(), Laptop.height() - 50) << "as high as the screen";
            EXPECT_EQ(Preferences::mainWidth, window->width()) << "the bounded size is what is stored";
            EXPECT_EQ(Preferences::mainHeight, window->Content->height());
            EXPECT_FALSE(window->Reduced);
        } else {
            EXPECT_EQ(window->width(), c.content.width());
            EXPECT_EQ(Preferences::mainHeight, c.content.height());
            // The content's own height is compared in the full layout alone. For the reduced case
            // the content also holds the toolbar's room, so a stored height of 1 does not mean a
            // widget one pixel high.
            if (c.content.height() > 72)
                EXPECT_EQ(window->Content->height(), c.content.height());
            EXPECT_EQ(window->Reduced, c.content.height() <= 72) << "reduced: the toolbar's room is not stored";
        }
        delete window;
    }
}

TEST_F(PhoneBookWindowTest, AStoredPlaceOffEveryScreenOpensWithTheTitleBarOnTheNearestScreenAndIsStoredSo)
{
    // The ends of the 32-bit range test the arithmetic as well as the placement: adding a window's
    // width to the largest value no longer fits in the type.
    constexpr qint32 Largest = std::numeric_limits<qint32>::max();
    constexpr qint32 Smallest = std::numeric_limits<qint32>::min();
    const struct {
        const char* what;
        qint32 left, top;
        // A given point shows that a coordinate already on the screen is kept: (40, -500) becomes
        // (40, 0), not (0, 0). For places to the right or below, the result depends on the
        // window's size, so the test asks just for a whole frame on one screen. A top of 880 is
        // such a case, as it leaves 20 pixels of the laptop's 900.
        std::optional<QPoint> applied; // none: anywhere with the whole frame on a screen
    } cases[] = {
        {"on the screen", 300, 200, QPoint(300, 200)},
        {"above and left", -3000, -2000, QPoint(0, 0)},
        {"above", 40, -500, QPoint(40, 0)},
        {"the title bar cut by the top", 40, -10, QPoint(40, 0)},
        {"right and below", 3000, 2000, std::nullopt},
        {"below", 40, 880, std::nullopt},
        {"the largest numbers", Largest, Smallest, std::nullopt},
        {"the smallest numbers", Smallest, Largest, std::nullopt},
    };
    ScopedScreenAreas screens({Laptop, RightMonitor});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::mainLeft = c.left;
        Preferences::mainTop = c.top;
        PhoneBookPlainWD* window = Open();
        if (c.applied)
            EXPECT_EQ(window->pos(), *c.applied);
        const QRect frame = window->frameGeometry();
        // One screen has to contain the whole frame. A window lying across the border between the
        // two would fail, although all of it could be seen.
        EXPECT_TRUE(Laptop.contains(frame) || RightMonitor.contains(frame))
            << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
        EXPECT_EQ(QPoint(Preferences::mainLeft, Preferences::mainTop), window->pos())
            << "the place on screen is stored, not the lost one";
        delete window;
    }
}

TEST_F(PhoneBookWindowTest, AMonitorUnpluggedWhileTheWindowIsOnItBringsTheWindowToTheOtherScreen)
{
    ScopedScreenAreas screens({Laptop, RightMonitor});
    // Called for its effect and not for its result, before the screens change, so that the watch
    // is there when the signal comes.
    ScreenChangeWatch::Current();
    Preferences::mainLeft = 2000;
    Preferences::mainTop = 300;
    PhoneBookPlainWD* window = Open();
    ASSERT_EQ(window->pos(), QPoint(2000, 300));

    // No real monitor goes away: the screen areas are replaced first and the signal is sent by
    // hand afterwards. The order matters, because whoever reacts to the signal reads the areas,
    // and has to find the laptop's alone.
    screens.Set({Laptop});
    emit qApp->screenRemoved(QGuiApplication::primaryScreen());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Laptop.contains(window->frameGeometry()));
    EXPECT_EQ(QPoint(Preferences::mainLeft, Preferences::mainTop), window->pos());
    delete window;
}

// Qt's Wayland plug-in reports a window at the screen's corner, its frame's margins
// before it (-3, -30), wherever the compositor shows it, and moves it nowhere.
TEST_F(PhoneBookWindowTest, WhereThePlatformCannotTellTheWindowsPlaceTheStoredPlaceStaysAndTheSizeIsSaved)
{
    // With a position that the platform cannot report, the move to (-3, -30) must leave the stored
    // (300, 200) alone. With one it can report, the same move is stored as it is. The new width of
    // 640 is saved in both cases, which shows that place and size are decided separately.
    const struct {
        bool reported;
        QPoint stored;
    } cases[] = {{false, {300, 200}}, {true, {-3, -30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        ScopedFixedWindowPlacement placement(c.reported);
        Preferences::mainTop = 200;
        Preferences::mainLeft = 300;
        PhoneBookPlainWD* window = Open();
        window->move(-3, -30);
        window->resize(640, window->height());
        window->close();
        EXPECT_EQ(Preferences::mainLeft, c.stored.x());
        EXPECT_EQ(Preferences::mainTop, c.stored.y());
        EXPECT_EQ(Preferences::mainWidth, 640);
        delete window;
    }
}

// A drag moves the window in many small steps: each step is in the settings at once, but
// the settings file is written once the window has stood still, not at every step.
TEST_F(PhoneBookWindowTest, ADraggedWindowWritesItsPlaceOnceItStandsStill)
{
    // Makes the position count as reported whatever platform plug-in runs the test. Otherwise the
    // window's moves would not reach the settings, and no write would follow.
    ScopedFixedWindowPlacement placement(true);
    int changes = 0;
    // The handler below refers to a local counter, so it must not outlive this test. The scope
    // guard puts the former one back even when an ASSERT returns early, and that happens before
    // TearDown deletes the window.
    const auto savedHandler = Preferences::ChangedHandler;
    Preferences::ChangedHandler = [&changes] { ++changes; };
    const auto restore = qScopeGuard([&] { Preferences::ChangedHandler = savedHandler; });
    PhoneBookPlainWD* window = Open();
    // Opening the window leads to a write of its own. The test waits for it and then for two
    // settling times more, so that the counter starts from zero with nothing pending and later
    // counts belong to the drag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 2000 * TELVANTA_TEST_TIME_SCALE));
    QTest::qWait(PhoneBookPlainWD::FrameSettleMs * 2);
    changes = 0;

    constexpr int Steps = 20;
    QElapsedTimer drag;
    drag.start();
    for (int step = 1; step <= Steps; ++step) {
        window->move(100 + step * 5, 120 + step * 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(QPoint(Preferences::mainLeft, Preferences::mainTop), window->pos());
    }
    // Only a drag quicker than the settling time is one drag for certain.
    const bool oneDrag = drag.elapsed() < PhoneBookPlainWD::FrameSettleMs;
    // On a slow machine the twenty steps can take longer than the settling time, and a write in
    // the middle is then correct. The exact counts are checked for a quick drag alone, while the
    // bound of fewer than ten writes for twenty steps holds in either case.
    if (oneDrag)
        EXPECT_EQ(changes, 0) << "nothing is written while the window moves";
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 2000 * TELVANTA_TEST_TIME_SCALE));
    QTest::qWait(PhoneBookPlainWD::FrameSettleMs * 2);
    if (oneDrag)
        EXPECT_EQ(changes, 1);
    EXPECT_LT(changes, Steps / 2);
    // The last step decides the stored place: 100 + 20 * 5 gives 200 and 120 + 20 * 2 gives 160.
    EXPECT_EQ(QPoint(Preferences::mainLeft, Preferences::mainTop), QPoint(100 + Steps * 5, 120 + Steps * 2));

    // Closed before it settled: the close writes it, and nothing comes after.
    changes = 0;
    window->move(400, 300);
    QCoreApplication::processEvents();
    window->close();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Preferences::mainLeft, 400);
    // Waits past the time at which the pending write would have come. A count still at 1 shows
    // that closing took over that write instead of adding to it.
    QTest::qWait(PhoneBookPlainWD::FrameSettleMs * 2);
    EXPECT_EQ(changes, 1);
}

// A card with two numbers under one label, edited a moment ago: the book has heard of it,
// the list not yet. The row chosen is dialled with the number it shows where the card still
// holds it; a number edited or gone is told, and nothing is dialled in its stead.
TEST_F(PhoneBookWindowTest, ARowOfACardEditedAMomentAgoIsDialledAsItIsNow)
{
    // The three numbers share one label, so neither label nor position can tell what became of a
    // number. After the edit the second place holds 333 3333: a lookup by position would dial that
    // for the row showing 222 2222, where the user must be told instead.
    const QByteArray before = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nUID:lee\r\n"
                              "TEL;TYPE=CELL:+99 111 1111\r\nTEL;TYPE=CELL:+99 222 2222\r\n"
                              "TEL;TYPE=CELL:+99 444 4444\r\nEND:VCARD\r\n";
    const QByteArray after = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nUID:lee\r\n"
                             "TEL;TYPE=CELL:+99 111 1111\r\nTEL;TYPE=CELL:+99 333 3333\r\nEND:VCARD\r\n";
    const struct {
        const char* what;
        QString shown;
        QString dialled; // empty: nothing dialled, the change told
        bool dialNow;    // Dial Now rather than the Dial button
    } cases[] = {
        {"the first, unchanged", "+99 111 1111", "+99 111 1111", false},
        {"the second, edited", "+99 222 2222", "", false},
        {"the second, edited, by Dial Now", "+99 222 2222", "", true},
        {"the third, gone", "+99 444 4444", "", false},
        {"the third, gone, by Dial Now", "+99 444 4444", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A pass rewrites the card file, so the next one puts the original cards back first and
        // marks the groups as out of date. Without this, the later cases would start from the
        // edited card.
        ASSERT_NO_FATAL_FAILURE(InstallAddressBookFile(dir, before));
        Globals::NeedUpdate = true;
        Globals::RecentNumbers.clear();
        alerts->requests.clear();
        PhoneBookPlainWD* window = Open();
        window->GroupList->setCurrentRow(1);
        const int row = RowOf(window, c.shown);
        ASSERT_GE(row, 0);
        window->List->SetListIndex(row);

        // The spy is connected before the file is written, so the notification cannot slip by
        // between the write and the wait.
        QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
        QFile file(dir.filePath("book.vcf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(after);
        file.close();
        ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
        // The case is about the gap between the book's knowledge and the list's. If the list had
        // already caught up, the checks below would test something else, so the test stops here.
        ASSERT_EQ(window->List->topLevelItem(row)->text(2), c.shown) << "the list is not refreshed yet";
        if (c.dialNow)
            window->DialNow();
        else
            QTest::keyClick(window->DialField, Qt::Key_Return);
        // The card's file is read on a thread aside; the dial, or what is told, follows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Globals::RecentNumbers.isEmpty() || !alerts->requests.isEmpty(); },
                                    5000 * TELVANTA_TEST_TIME_SCALE));
        if (c.dialled.isEmpty()) {
            EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
            ASSERT_EQ(alerts->requests.size(), 1);
            EXPECT_EQ(alerts->requests.first().error, "The number of Ann Lee (mobile) has changed.");
        } else {
            ASSERT_EQ(Globals::RecentNumbers.size(), 1);
            EXPECT_EQ(Globals::RecentNumbers.first(), (RecentCallEntry{1, "Ann Lee", "mobile", c.dialled, "lee"}));
            EXPECT_TRUE(alerts->requests.isEmpty());
        }
        Globals::mainDialer.reset();
        delete window;
    }
}

// One contact in two collections synced from one account, or an export that holds two
// versions of a card: two cards of one UID. Both are listed, and each row dials its own card's
// number, read again from that card's own place, under its own name, by the Dial button and by
// Dial Now alike.
TEST_F(PhoneBookWindowTest, TwoCardsOfOneUidAreListedAndEachDialsItsOwnNumber)
{
    // The two layouts share the UID "dana" and differ in where the cards stand: in two folders, or
    // one after the other in a single file. Finding the card again by UID alone would give the
    // same card for both rows, so the name and number expected with a dial tell which was read.
    const struct {
        const char* what;
        QList<std::pair<QString, QByteArray>> files;
        QString holds444, holds555; // the names of the two cards
    } cases[] = {
        {"two collections",
         {{"personal/dana.vcf", DanaCard("Personal", "+99 444 4444")}, {"work/dana.vcf", DanaCard("Work", "+99 555 5555")}},
         "Dana Personal", "Dana Work"},
        {"one exported file", {{"dana.vcf", DanaCard("Old", "+99 444 4444") + DanaCard("New", "+99 555 5555")}},
         "Dana Old", "Dana New"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_NO_FATAL_FAILURE(WriteBook(folder.path(), c.files));
        AddressBook::Install(std::make_unique<AddressBook>(folder.path()));
        // Let go of before its folder goes.
        const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
        Globals::NeedUpdate = true;
        Globals::RecentNumbers.clear();
        LogModule::LogClear();
        PhoneBookPlainWD* window = Open();
        window->GroupList->setCurrentRow(1);
        QStringList rows;
        for (const Row& row : Rows(window))
            rows << row.name + " " + row.number;
        // Both lists are sorted because this test is about both cards being there, not about their
        // order.
        QStringList listed{c.holds444 + " +99 444 4444", c.holds555 + " +99 555 5555"};
        listed.sort();
        rows.sort();
        EXPECT_EQ(rows, listed);

        const struct {
            QString name, number;
            bool dialNow;
        } dials[] = {
            {c.holds555, "+99 555 5555", false},
            {c.holds444, "+99 444 4444", false},
            {c.holds555, "+99 555 5555", true},
            {c.holds444, "+99 444 4444", true},
        };
        QStringList logged;
        for (const auto& dial : dials) {
            SCOPED_TRACE((dial.name + (dial.dialNow ? " by Dial Now" : " by Return")).toStdString());
            // The recent calls pile up over the four dials, so the wait looks for growth beyond
            // this size and not for a list that is no longer empty.
            const qsizetype before = Globals::RecentNumbers.size();
            window->List->SetListIndex(RowOf(window, dial.number));
            if (dial.dialNow)
                window->DialNow();
            else
                QTest::keyClick(window->List, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Globals::RecentNumbers.size() > before || !alerts->requests.isEmpty(); },
                                        5000 * TELVANTA_TEST_TIME_SCALE));
            EXPECT_TRUE(alerts->requests.isEmpty());
            EXPECT_EQ(Globals::RecentNumbers.first(), (RecentCallEntry{1, dial.name, "mobile", dial.number, "dana"}));
            // The log grows at its end while the recent calls put the newest first. That is why
            // the whole log is compared with an appended list, but the recent calls are checked at
            // their first entry.
            logged << "Dial " + dial.name + " (mobile)\t" + DialStringOf(dial.number);
            EXPECT_EQ(LogRecords(), logged);
            Globals::mainDialer.reset();
            // The session is put back to idle by hand, since a session that still counts as busy
            // turns the next Return away.
            CallSession::Current().Enter(CallSession::State::Idle);
        }
        delete window;
    }
}

// An export that holds three versions of one card, or a file of two cards without a UID,
// rewritten by a sync after the list showed them and before the dial: the book has heard of
// it, the list not yet. Each row dials its own card as the file holds it now, found by what it
// holds wherever it now stands, under the name the row showed, and its call keeps the ID the
// row showed; where no card is the one chosen, nothing is dialled and the user is told. Every
// road from a row reads it so: Return, the Dial button, a double-click, Dial Now, and a row of
// a group.
TEST_F(PhoneBookWindowTest, VersionsOfACardRewrittenBeforeTheDialEachDialTheirOwnNumber)
{
    // A double-click dials only with this location setting on. Without it, the cases that take
    // that road would wait for a call that does not come.
    scope.location().dblClickDial = true;
    enum class Road { Return, DialButton, DoubleClick, DialNow, GroupRow };
    const QList<std::pair<Road, const char*>> roads = {{Road::Return, "Return"},
                                                       {Road::DialButton, "the Dial button"},
                                                       {Road::DoubleClick, "a double-click"},
                                                       {Road::DialNow, "Dial Now"},
                                                       {Road::GroupRow, "Return on a row of a group"}};
    const QList<DanaFileRewrite> cases = DanaFileRewrites();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const DanaRewrite& c = cases[i].rewrite;
        // The roads are dealt out in turn: case 0 goes by Return, case 4 by a row of a group, case
        // 5 by Return again. Covering all five roads thus takes at least five cases, and inserting
        // a case shifts the road of those after it.
        const auto& [road, by] = roads[i % roads.size()];
        SCOPED_TRACE(cases[i].what + ", by " + by);
        QTemporaryDir folder;
        ASSERT_NO_FATAL_FAILURE(WriteBook(folder.path(), {{"dana.vcf", cases[i].listed}}));
        AddressBook::Install(std::make_unique<AddressBook>(folder.path()));
        // Let go of before its folder goes.
        const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
        Globals::NeedUpdate = true;
        Globals::RecentNumbers.clear();
        LogModule::LogClear();
        alerts->requests.clear();
        PhoneBookPlainWD* window = Open();
        // The guards run in reverse order of declaration: the window is deleted first, then the
        // book is let go of, and the folder disappears last. The order holds even when an ASSERT
        // leaves the loop early.
        const auto close = qScopeGuard([window] { delete window; });
        window->GroupList->setCurrentRow(road == Road::GroupRow ? 2 : 1);
        ASSERT_EQ(Rows(window).size(), AddressBook::Current().People().size());
        const int row = RowOf(window, c.shown);
        ASSERT_GE(row, 0);
        // Taken before the file is rewritten, because the call must be recorded with the ID that
        // the row showed and not with one worked out from the new file.
        const QString id = Rows(window).at(row).id;
        window->List->SetListIndex(row);
        window->List->setFocus();

        QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
        ASSERT_NO_FATAL_FAILURE(WriteBook(folder.path(), {{"dana.vcf", c.after}}));
        ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
        ASSERT_EQ(window->List->topLevelItem(row)->text(2), c.shown) << "the list is not refreshed yet";
        switch (road) {
        case Road::Return:
        case Road::GroupRow: QTest::keyClick(window->List, Qt::Key_Return); break;
        case Road::DialButton: QTest::mouseClick(window->DialBTN, Qt::LeftButton); break;
        case Road::DoubleClick:
            // A double-click has to hit the row itself, so the point is the middle of the row's
            // first cell, in the viewport's coordinates.
            QTest::mouseDClick(window->List->viewport(), Qt::LeftButton, {},
                               window->List->visualRect(window->List->model()->index(row, 0)).center());
            break;
        case Road::DialNow: window->DialNow(); break;
        }
        // The card's file is read on a thread aside; the dial, or what is told, follows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Globals::RecentNumbers.isEmpty() || !alerts->requests.isEmpty(); },
                                    5000 * TELVANTA_TEST_TIME_SCALE));
        // Lets events that are still waiting run, so that a second call or alert following the
        // first would be counted by the checks below.
        QCoreApplication::processEvents();
        const QString name = "Dana " + QString::fromUtf8(c.chosen);
        if (c.dialled.isEmpty()) {
            EXPECT_TRUE(LogRecords().isEmpty()) << LogRecords().join(", ").toStdString();
            EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
            ASSERT_EQ(alerts->requests.size(), 1);
            EXPECT_EQ(alerts->requests.first().error, "The number of " + name + " (mobile) has changed.");
        } else {
            EXPECT_EQ(LogRecords(), QStringList{"Dial " + name + " (mobile)\t" + DialStringOf(c.dialled)});
            ASSERT_EQ(Globals::RecentNumbers.size(), 1);
            EXPECT_EQ(Globals::RecentNumbers.first(), (RecentCallEntry{1, name, "mobile", c.dialled, id}));
            EXPECT_TRUE(alerts->requests.isEmpty());
        }
        Globals::mainDialer.reset();
        CallSession::Current().Enter(CallSession::State::Idle);
    }
}

// The book on a share that answers slowly: the user picks Anna, presses Return, and moves down
// to Bert before Anna's card is read. The call is the one asked for: Anna, with the number
// picked where her card holds it still when the read comes in (else the change is told), while
// the field goes on showing Bert's, where the user now stands. The share's server is held still (a FUSE mount whose server is stopped) for
// as long as the test needs.
TEST_F(PhoneBookWindowTest, TheCardPickedIsDialledThoughTheSelectionMovesWhileItIsRead)
{
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    const QString served = share.filePath("served");
    const auto card = [](const QByteArray& uid, const QByteArray& name, const QByteArray& number) {
        return "BEGIN:VCARD\nVERSION:3.0\nUID:" + uid + "\nN:" + name + ";;;\nTEL;TYPE=CELL:" + number
               + "\nEND:VCARD\n";
    };
    ASSERT_NO_FATAL_FAILURE(WriteBook(served, {{"anna.vcf", card("anna", "Alpha;Anna", "+99 111 1111")},
                                               {"bert.vcf", card("bert", "Beta;Bert", "+99 222 2222")}}));
    // The same files have two paths. The book reads through the mount, which can be held still,
    // while the test writes to the served folder behind it, so editing a card does not have to
    // wait for the stalled server.
    FuseBindMount mount(served, share.filePath("mounted"), 0);
    // Where such a mount cannot be made, the test is skipped with the reason and not reported as
    // failed.
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why().toStdString();
    // Declared after the mount and before the window's guard, so on the way out the window goes
    // first, the book second and the mount last. The book is then no longer using the mounted
    // folder when it is taken away.
    const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
    AddressBook::Install(std::make_unique<AddressBook>(share.filePath("mounted")));
    PhoneBookPlainWD* window = Open();
    const auto close = qScopeGuard([window] { delete window; });
    window->GroupList->setCurrentRow(1);

    const struct {
        const char* what;
        QByteArray annaMeanwhile; // what Anna's file is given while it is read; empty: nothing
        QString dialled; // empty: nothing dialled, the change told
    } cases[] = {
        {"her card as it was", {}, "+99 111 1111"},
        {"her number edited on the server meanwhile", card("anna", "Alpha;Anna", "+99 111 7777"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::RecentNumbers.clear();
        LogModule::LogClear();
        window->List->SetListIndex(RowOf(window, "+99 111 1111"));
        window->List->setFocus();
        // The server is stopped before the Return, so the card's read cannot finish before the
        // selection has moved. Doing it afterwards would leave the order to chance.
        ASSERT_TRUE(mount.Stall());
        QTest::keyClick(window->List, Qt::Key_Return);
        QTest::keyClick(window->List, Qt::Key_Down);
        ASSERT_EQ(window->List->ListIndex(), RowOf(window, "+99 222 2222"));
        ASSERT_EQ(window->DialField->text(), DialStringOf("+99 222 2222"));
        if (!c.annaMeanwhile.isEmpty())
            ASSERT_NO_FATAL_FAILURE(WriteBook(served, {{"anna.vcf", c.annaMeanwhile}}));
        // Gives a call made too early the chance to show. Without running the events, an empty
        // list would prove little.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Globals::RecentNumbers.isEmpty()) << "nothing is dialled before the card is read";
        mount.Resume();

        ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals::RecentNumbers.isEmpty() || !alerts->requests.isEmpty(); },
                                    5000 * TELVANTA_TEST_TIME_SCALE));
        if (c.dialled.isEmpty()) {
            ASSERT_EQ(alerts->requests.size(), 1);
            EXPECT_EQ(alerts->requests.first().error, "The number of Anna Alpha (mobile) has changed.");
            EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
            EXPECT_TRUE(LogRecords().isEmpty()) << LogRecords().join(", ").toStdString();
        } else {
            EXPECT_TRUE(alerts->requests.isEmpty());
            ASSERT_EQ(Globals::RecentNumbers.size(), 1);
            EXPECT_EQ(Globals::RecentNumbers.first(), (RecentCallEntry{1, "Anna Alpha", "mobile", c.dialled, "anna"}));
            EXPECT_EQ(LogRecords(), QStringList{"Dial Anna Alpha (mobile)\t" + DialStringOf(c.dialled)});
        }
        EXPECT_EQ(window->DialField->text(), DialStringOf("+99 222 2222")) << "the field shows the row moved to";
        Globals::mainDialer.reset();
        CallSession::Current().Enter(CallSession::State::Idle);
    }
}

TEST_F(PhoneBookWindowTest, AHiddenOrMinimisedWindowComesBackFromTheStatusMenu)
{
    StatusMenu::InstallServices();
    MyCocoaMenuItemMBS phoneBook("Phone Book", StatusMenuTag::PhoneBook);
    MyCocoaMenuItemMBS contact("Anna Smith", StatusMenuTag::ContactPhone);
    contact.PhoneNumber = "555-12-34";
    contact.personID = "anna";
    // The first two cases need the window to hide when the program goes to the background, which
    // is why this setting is joined by SetHideOnSuspend below. The inactive state is sent as a
    // signal by hand, so the test does not depend on the desktop's focus.
    scope.location().AutoHideMain = true;
    scope.location().menuActionShow = true;
    const struct {
        const char* what;
        std::function<void(PhoneBookPlainWD*)> putAway;
        // A null item stands for the Window menu, which has no status menu item and is reached
        // through the service function below.
        QAction* item;
    } cases[] = {
        {"hidden in the background, \"Phone Book\"",
         [](PhoneBookPlainWD*) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }, &phoneBook},
        {"hidden in the background, a contact's Show",
         [](PhoneBookPlainWD*) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }, &contact},
        {"minimised, \"Phone Book\"", [](PhoneBookPlainWD* w) { w->showMinimized(); }, &phoneBook},
        {"minimised, Window > Phone Book", [](PhoneBookPlainWD* w) { w->showMinimized(); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhoneBookPlainWD* window = Open();
        window->SetHideOnSuspend(true);
        c.putAway(window);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isHidden() || window->isMinimized());
        if (c.item)
            c.item->trigger();
        else
            SubsystemServices::Current().ShowPhoneBookWindow();
        QCoreApplication::processEvents();
        // Being visible is not enough: the same window has to come back, and not a second one in
        // its place.
        EXPECT_EQ(PhoneBookPlainWD::Instance(), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        delete window;
    }
}

TEST_F(PhoneBookWindowTest, ZoomWindowTogglesBetweenZoomedAndTheFormerSize)
{
    PhoneBookPlainWD* window = Open();
    ASSERT_FALSE(window->isMaximized());
    // The same command is sent twice, so the window's present state decides whether it zooms or
    // returns to its former size.
    window->MenuCommands().Invoke("WindowZoom", -1);
    EXPECT_TRUE(window->isMaximized());
    window->MenuCommands().Invoke("WindowZoom", -1);
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(PhoneBookWindowTest, EveryCardShowsItsOwnNumbersAndOpensItsOwnFile)
{
    // A vCard 4.0 UID, a card without UID, and two cards that share one UID, each file
    // holding other cards' text too.
    QTemporaryDir folder;
    // Uses EXPECT, as a lambda that returns a value cannot hold an ASSERT. The file closes when
    // the lambda returns, before the book is made, and the absolute path is what the expected file
    // links are built from.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QFileInfo(file).absoluteFilePath();
    };
    // The UID's last part, 0b1e-77, appears again in the next file as part of a note, and that
    // card has no UID of its own. A search of the files' text for it could open the wrong file,
    // which the cases for 111 and 222 would reveal.
    const QString urnFile = write("a.vcf", "BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:0b1e-77\nN:Urn;Uma;;;\n"
                                           "TEL;TYPE=work:111\nEND:VCARD\n");
    const QString plainFile = write("b.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Plain;Pia;;;\nNOTE:UID:0b1e-77\n"
                                             "TEL;TYPE=work:222\nEND:VCARD\n");
    const QString twinFile = write("c.vcf", "BEGIN:VCARD\nVERSION:3.0\nUID:twin\nN:Twin;Ada;;;\n"
                                            "TEL;TYPE=work:333\nEND:VCARD\n"
                                            "BEGIN:VCARD\nVERSION:3.0\nUID:twin\nN:Twin;Bea;;;\n"
                                            "TEL;TYPE=work:444\nEND:VCARD\n");
    AddressBook::Install(std::make_unique<AddressBook>(folder.path()));
    ScopedRecordingDesktopServices desktop;
    PhoneBookPlainWD* window = Open();

    QStringList rows;
    for (const Row& row : Rows(window))
        rows << row.name + " " + row.number;
    // The rows come sorted by last name and then by first name: Plain, Twin Ada, Twin Bea, Urn.
    // The file order differs, since Uma's card stands in the first file.
    EXPECT_EQ(rows, QStringList({"Pia Plain 222", "Ada Twin 333", "Bea Twin 444", "Uma Urn 111"}));

    const struct {
        const char* number;
        QString file;
    } cases[] = {{"111", urnFile}, {"222", plainFile}, {"333", twinFile}, {"444", twinFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        window->List->SetListIndex(RowOf(window, c.number));
        for (const QString command : {"ContactShowinAddressBook", "ContactEditinAddressBook"}) {
            desktop->opened.clear();
            window->MenuCommands().Invoke(command, -1);
            EXPECT_EQ(desktop->opened, QStringList{DesktopServices::FileURL(c.file)}) << command.toStdString();
        }
        desktop->opened.clear();
        window->PhoneBookToolbar1->showCardItem->trigger();
        EXPECT_EQ(desktop->opened, QStringList{DesktopServices::FileURL(c.file)});
    }

    // The status menu's card action takes the same road, by the card's ID.
    StatusMenu::InstallServices();
    // A contact in the status menu can show its row or open its card, and these two settings
    // choose the latter.
    scope.location().menuActionShow = false;
    scope.location().menuActionCard = true;
    MyCocoaMenuItemMBS item("Uma Urn", StatusMenuTag::ContactPhone);
    item.PhoneNumber = "111";
    // Counts on the book holding the card of "a.vcf" first, although the list sorts that contact
    // last.
    item.personID = AddressBook::Current().People().first()->uniqueId;
    desktop->opened.clear();
    item.trigger();
    EXPECT_EQ(desktop->opened, QStringList{DesktopServices::FileURL(urnFile)});

    // A card that nothing opens is said, by each road, naming its file.
    desktop->result = false;
    alerts->requests.clear();
    window->List->SetListIndex(RowOf(window, "111"));
    window->MenuCommands().Invoke("ContactShowinAddressBook", -1);
    window->MenuCommands().Invoke("ContactEditinAddressBook", -1);
    window->PhoneBookToolbar1->showCardItem->trigger();
    item.trigger();
    // One alert for each road taken: the two menu commands, the toolbar item and the status menu
    // item. A road that failed silently would leave fewer.
    ASSERT_EQ(alerts->requests.size(), 4);
    for (const Alerts::Request& request : alerts->requests) {
        EXPECT_EQ(request.error, "Could not open the contact's card.");
        EXPECT_EQ(request.explanation, "No program on this computer opened the file \"" + urnFile
                                           + "\". Open it with a program of your choice.");
    }
}

TEST_F(PhoneBookWindowTest, GroupListAndContactViewAreFilledFromTheAddressBook)
{
    PhoneBookPlainWD* window = Open();
    QStringList groups;
    for (int i = 0; i < window->GroupList->count(); ++i)
        groups << window->GroupList->item(i)->text();
    EXPECT_EQ(groups, QStringList({"Recent Calls", "All", "Friends"}));
    EXPECT_EQ(window->GroupList->currentRow(), 1);

    // Acme, Jones, Smith is the sorted order. Anna's second number leaves name and kind blank but
    // keeps her ID, and Nils, who has no number, gets no row. The fourth field is 2 for the
    // company card, 3 for the card marked as the user's own and 1 for Anna's.
    const QList<Row> all = {
        {"Acme", "main", "800-2263", "2", "acme"},
        {"Bob Jones", "mobile", "+49 151 2345", "3", "bob"},
        {"Anna Smith", "work", "555-12-34", "1", "anna"},
        {"", "home", "(030) 777", "", "anna"},
    };
    EXPECT_EQ(Rows(window), all);

    scope.location().LastNameFirst = true;
    window->UpdateView();
    QStringList names;
    for (const Row& row : Rows(window))
        names << row.name;
    EXPECT_EQ(names, QStringList({"Acme", "Jones Bob", "Smith Anna", ""})) << "same rows, other form";

    window->GroupList->setCurrentRow(2);
    EXPECT_EQ(Preferences::currentGroup, 2);
    EXPECT_EQ(Rows(window).size(), 3) << "Acme and Anna's two numbers";
}

TEST_F(PhoneBookWindowTest, AStoredGroupBeyondTheListSelectsRecentCalls)
{
    // The list holds three entries, rows 0 to 2, so 7 points past its end. The fallback is row 0,
    // the recent calls, where the search field is switched off.
    Preferences::currentGroup = 7;
    PhoneBookPlainWD* window = Open();
    EXPECT_EQ(window->GroupList->currentRow(), 0);
    EXPECT_TRUE(window->RecentCallsViewShown());
    EXPECT_FALSE(window->SearchField->isEnabled());
}

TEST_F(PhoneBookWindowTest, SelectingARowPutsItsDialStringIntoTheFieldWhileTypedTextStaysAsTyped)
{
    PhoneBookPlainWD* window = Open();
    const int row = RowOf(window, "(030) 777");
    window->List->SetListIndex(row);
    EXPECT_EQ(window->DialField->text(), DialStringOf("(030) 777"));
    // Makes sure that the check before it means something: for this number the dial string differs
    // from the stored text, so copying the stored number into the field would fail.
    EXPECT_NE(window->DialField->text(), "(030) 777");
    EXPECT_TRUE(window->DialBTN->isEnabled());
    EXPECT_TRUE(window->PhoneBookToolbar1->showCardItem->isEnabled());

    window->DialField->setFocus();
    window->DialField->clear();
    EXPECT_FALSE(window->DialBTN->isEnabled()) << "an empty field cannot be dialled";
    // Typing is left as typed, brackets and hyphen included, unlike the number of a row. The first
    // key also clears the selection, and the card and schedule commands go with it because no row
    // is left for them to act on.
    QTest::keyClicks(window->DialField, "(030)123-45");
    EXPECT_EQ(window->DialField->text(), "(030)123-45");
    EXPECT_EQ(window->List->ListIndex(), -1) << "a printable key deselects the list";
    EXPECT_FALSE(window->PhoneBookToolbar1->showCardItem->isEnabled());
    EXPECT_FALSE(window->PhoneBookToolbar1->scheduleItem->isEnabled());
}

TEST_F(PhoneBookWindowTest, ReturnDialsTheFieldAndRecordsTheCallWhereItShould)
{
    PhoneBookPlainWD* window = Open();

    // A further number of a contact: name and kind from the contact's first row.
    window->List->SetListIndex(RowOf(window, "(030) 777"));
    QTest::keyClick(window->DialField, Qt::Key_Return);
    // Once the card's file is read, on a thread aside.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound.Last() != nullptr; }, 5000 * TELVANTA_TEST_TIME_SCALE));
    ASSERT_NE(sound.Last(), nullptr) << "the tones were played";
    ASSERT_EQ(Globals::RecentNumbers.size(), 1);
    EXPECT_EQ(Globals::RecentNumbers.first(), (RecentCallEntry{1, "Anna Smith", "home", "(030) 777", "anna"}));

    // A typed number, no row selected.
    window->DialField->clear();
    QTest::keyClicks(window->DialField, "(030)123-45");
    QTest::keyClick(window->DialField, Qt::Key_Return);
    // No waiting is needed here: a typed number has no card to read again, so the call is recorded
    // while the key is handled. With no contact to name, the number serves as the name too, the
    // label is "main" and the ID stays empty.
    ASSERT_EQ(Globals::RecentNumbers.size(), 2);
    EXPECT_EQ(Globals::RecentNumbers.first(), (RecentCallEntry{0, "(030)123-45", "main", "(030)123-45", ""}));

    // A row of the Recent Calls view is not recorded again; Dial Now records it.
    window->GroupList->setCurrentRow(0);
    // The newest call stands first, so row 1 is the earlier "(030) 777". Return on it leaves the
    // count at 2, and Dial Now then makes it 3 with that number in front.
    ASSERT_EQ(window->List->topLevelItemCount(), 2);
    window->List->SetListIndex(1);
    QTest::keyClick(window->List, Qt::Key_Return);
    EXPECT_EQ(Globals::RecentNumbers.size(), 2);
    window->DialNow();
    ASSERT_EQ(Globals::RecentNumbers.size(), 3);
    EXPECT_EQ(Globals::RecentNumbers.first().number, "(030) 777");
    EXPECT_EQ(window->List->topLevelItemCount(), 3) << "the view shows the new call";
}

// Digits that an Arabic keyboard layout types are dialled as typed, as ASCII digits; typed
// text without anything to dial is told as such, not as a missing modem.
TEST_F(PhoneBookWindowTest, TypedDigitsOfOtherScriptsDialAndTypedTextWithNothingToDialIsTold)
{
    PhoneBookPlainWD* window = Open();
    window->DialField->setFocus();
    // The digits are zero, three, zero in Arabic-Indic script. They are sent as key events
    // carrying text, since keyClicks is made for plain ASCII characters.
    for (const char* digit : {"\u0660", "\u0663", "\u0660"}) {
        QTest::sendKeyEvent(QTest::Click, window->DialField, Qt::Key_unknown,
                            QString::fromUtf8(digit), Qt::NoModifier);
    }
    EXPECT_EQ(window->DialField->text(), "030");
    QTest::keyClick(window->DialField, Qt::Key_Return);
    ASSERT_EQ(Globals::RecentNumbers.size(), 1);
    EXPECT_EQ(Globals::RecentNumbers.first().number, "030");
    EXPECT_TRUE(alerts->requests.isEmpty());

    window->DialField->clear();
    // The field is not empty, so the Return is taken up, but brackets and a hyphen leave no digit
    // to dial.
    QTest::keyClicks(window->DialField, "(-)");
    QTest::keyClick(window->DialField, Qt::Key_Return);
    EXPECT_EQ(Globals::RecentNumbers.size(), 1);
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "There is nothing to dial.");
}

// Laid out from the right, the list still shows each number from the left, in the order it
// is dialled, whatever the script of its digits.
TEST_F(PhoneBookWindowTest, NumbersShowLeftToRightInAWindowLaidOutFromTheRight)
{
    PhoneBookPlainWD* window = Open();
    window->setLayoutDirection(Qt::RightToLeft);
    // The cast reaches displayText, which turns the stored number into the text the list draws.
    // Checking it directly avoids reading pixels.
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(
        window->List->itemDelegateForColumn(PhoneBookContactRows::NumberColumn));
    ASSERT_NE(delegate, nullptr);
    const QString arabicIndic =
        QString::fromUtf8("+\u0664\u0669 \u0661\u0665\u0661 \u0662\u0663\u0664\u0665");
    for (const QString& number : {QString("+49 151 2345"), QString("(030) 777"), arabicIndic}) {
        SCOPED_TRACE(number.toStdString());
        // Proves first that the bare number would change its order when laid out from the right.
        // The text that the delegate returns must come out in the original order under the same
        // rules.
        ASSERT_NE(VisualOrder(number, Qt::RightToLeft), number) << "the fault this guards against";
        const QString shown = delegate->displayText(number, QLocale());
        EXPECT_EQ(VisualOrder(shown, window->List->layoutDirection()), number);
    }
    EXPECT_EQ(delegate->displayText(QString(), QLocale()), QString());
    EXPECT_EQ(window->List->layoutDirection(), Qt::RightToLeft);
}

// Numbers with extensions and calling-card PINs at the default font and at 15 points, in
// the stored 640-pixel window: a full international number shows whole, the number column
// taking the room from the name and the label; a longer one is elided with "…" at its end
// and gives the whole number in its tool tip and to assistive technology.
TEST_F(PhoneBookWindowTest, NumbersShowWholeOrElidedWithTheWholeNumberInATip)
{
    const QString card = "0800888777,,,4711923456#,,+12125550100,12345#";
    ASSERT_NO_FATAL_FAILURE(InstallAddressBookFile(
        dir, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna;;;\r\nFN:Anna Smith\r\nUID:anna\r\n"
             "TEL;TYPE=WORK:+44 20 7946 0958\r\nTEL;TYPE=HOME:" + card.toUtf8() + "\r\nEND:VCARD\r\n"));
    const QFont defaultFont = QApplication::font();
    // Zero stands for the default font left as it is. The font is set for the application before
    // the window opens, so that the columns are measured with it, and it is put back at the end
    // because it would reach the later tests as well.
    for (const qreal points : {0.0, 15.0}) {
        SCOPED_TRACE(points);
        QFont font = defaultFont;
        if (points > 0)
            font.setPointSizeF(points);
        QApplication::setFont(font);
        Globals::NeedUpdate = true;
        Preferences::mainWidth = 640;
        PhoneBookPlainWD* window = Open();
        window->resize(640, window->height());
        QCoreApplication::processEvents();
        iListBoxAternate* list = window->List;
        ASSERT_EQ(list->topLevelItemCount(), 2);
        const QFontMetrics metrics(list->font());
        // The same margin that Qt's item views leave on either side of a cell's text. The room for
        // a number is the column's width less the alignment offset and two such margins.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const int numberColumn = PhoneBookContactRows::NumberColumn;
        const int room = list->columnWidth(numberColumn) - list->ColumnAlignmentOffset(numberColumn) - 2 * margin;
        // The number column gets what the others leave, with 50 and 20 percent each rounded down
        // first. In a viewport of 505 pixels that is 505 - 252 - 101 = 152, while taking 30
        // percent directly would give 151. At 15 points the column may be wider, so this is
        // checked for the default font alone.
        if (points == 0)
            EXPECT_EQ(list->columnWidth(numberColumn),
                      list->viewport()->width() - list->viewport()->width() * 50 / 100
                          - list->viewport()->width() * 20 / 100)
                << "the designed widths where the numbers fit";

        const QModelIndex whole = list->model()->index(0, numberColumn);
        EXPECT_LE(metrics.horizontalAdvance("+44 20 7946 0958"), room);
        EXPECT_FALSE(list->TextCut(whole));
        EXPECT_TRUE(whole.data(Qt::AccessibleDescriptionRole).toString().isEmpty());

        const QModelIndex cut = list->model()->index(1, numberColumn);
        ASSERT_GT(metrics.horizontalAdvance(card), room) << "the calling card needs more room than any list gives";
        EXPECT_TRUE(list->TextCut(cut));
        EXPECT_EQ(cut.data(Qt::AccessibleDescriptionRole).toString(), card);
        // Item views answer tool tip events at their viewport, so the event goes there, with the
        // point given in the viewport's coordinates and in the screen's. The tip may carry
        // direction marks, which are removed before the comparison.
        QHelpEvent tip(QEvent::ToolTip, list->visualRect(cut).center(),
                       list->viewport()->mapToGlobal(list->visualRect(cut).center()));
        QCoreApplication::sendEvent(list->viewport(), &tip);
        EXPECT_EQ(PhoneText::WithoutDirectionMarks(QToolTip::text()), card);
        QToolTip::hideText();

        // The elided number ends in "…" inside its cell, clear of the divider.
        const QRect cell = list->visualRect(cut);
        const QImage image = list->viewport()->grab(cell).toImage();
        // Searches the drawn cell for the rightmost column with a dark pixel and leaves out the
        // last column, where the divider is. In a cell 150 pixels wide, x runs from 0 to 148 and
        // the text may reach 147 at most. A value still at -1 would mean that nothing was drawn.
        int lastInk = -1;
        for (int x = 0; x < image.width() - 1; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 128)
                    lastInk = x;
            }
        }
        EXPECT_GT(lastInk, 0);
        EXPECT_LT(lastInk, cell.width() - 2) << "the text's end is drawn, not cut by the cell's edge";
        delete window;
    }
    QApplication::setFont(defaultFont);
}

TEST_F(PhoneBookWindowTest, ModemBusyRefusesReturnAndTheDialButtonHangsUpWhileACallShows)
{
    PhoneBookPlainWD* window = Open();
    window->List->SetListIndex(RowOf(window, "555-12-34"));
    CallSession::Current().Enter(CallSession::State::OpeningPort);
    QTest::keyClick(window->DialField, Qt::Key_Return);
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
    // A press of the button at rest while the modem is set up is turned away as Return is,
    // and the call being set up goes on.
    CallSession::Current().Enter(CallSession::State::Initialising);
    // With no row selected and a number in the field, the press would start an ordinary call if
    // the session were idle. The state is checked afterwards to show that the press did not end
    // the call being set up either.
    window->List->SetListIndex(-1);
    window->DialField->setText("5550002");
    window->DialBTN->Press();
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty()) << "a press during the set-up dialled";
    EXPECT_EQ(CallSession::Current().CurrentState(), CallSession::State::Initialising);
    CallSession::Current().Enter(CallSession::State::Idle);

    // The session is idle again here, so the button's own state decides what a press does. Given a
    // value, State sets it; without one it returns it, and 0 afterwards is the button at rest.
    window->DialBTN->State(4);
    window->DialBTN->Press();
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty()) << "a press during a call only hangs up";
    EXPECT_EQ(window->DialBTN->State(), 0);
    EXPECT_EQ(window->StatusTXT->text(), "Connection closed.");
}

TEST_F(PhoneBookWindowTest, SearchNarrowsTheContactsWhenItsTimerFires)
{
    PhoneBookPlainWD* window = Open();
    // The search ignores case and looks in names and in numbers as stored: "5-1" needs the hyphen
    // of 555-12-34. A match brings all of a contact's rows, so Anna appears twice although one
    // number matches. "Anna Smith" finds nothing, as the first and last name are not searched as
    // one text.
    const struct {
        const char* text;
        QStringList ids;
    } cases[] = {
        {"sm", {"anna", "anna"}},
        {"AC", {"acme"}},
        {"5-1", {"anna", "anna"}},
        {"151", {"bob"}},
        {"Anna Smith", {}},
        {"", {"acme", "bob", "anna", "anna"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window->SearchField->clear();
        QTest::keyClicks(window->SearchField, c.text);
        // An empty text sends no keys, so the handler is called directly to start the pause that
        // the other cases start by typing.
        if (QString(c.text).isEmpty())
            window->SearchField_TextChanged();
        ASSERT_NE(window->SearchPause, nullptr);
        EXPECT_TRUE(window->SearchPause->isActive());
        // Runs the timer's work at once instead of waiting out its interval. The check before it
        // shows that typing had started the timer.
        window->SearchPause->Action();
        QStringList ids;
        for (const Row& row : Rows(window))
            ids << row.id;
        EXPECT_EQ(ids, c.ids);
    }
}

// A change taken over aside while a search narrows the list: the list shown afterwards is
// the search over the new snapshot, with the search fields gathered along with it.
TEST_F(PhoneBookWindowTest, ASearchGoesOnOverTheSnapshotOfAChangeTakenOverAside)
{
    // From here on, changes to the book reach the list by way of the receiver and its timer. Both
    // are removed at the end so that later tests, some of which need a list that lags behind, are
    // not refreshed by them.
    Globals::RegisterABNotificationReceiver();
    const auto unregister = qScopeGuard([] {
        Globals::RefTimer.reset();
        Globals::NotifReceiver.reset();
    });
    PhoneBookPlainWD* window = Open();
    window->GroupList->setCurrentRow(1);
    QTest::keyClicks(window->SearchField, "sm");
    window->SearchPause->Action();
    const auto ids = [window] {
        QStringList ids;
        for (const Row& row : Rows(window))
            ids << row.id;
        return ids;
    };
    ASSERT_EQ(ids(), QStringList({"anna", "anna"}));

    QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
    QFile file(dir.filePath("book.vcf"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The added contact's last name begins with the text searched for, so it has to join the
    // narrowed list. Had the search been lost, Acme and Bob would show as well.
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smithers;Sam;;;\r\nUID:sam\r\nTEL;TYPE=CELL:+49 151 777\r\n"
               "END:VCARD\r\n");
    file.close();
    ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
    // The kept worker thread held: the window goes on with what it shows until it is let go.
    std::promise<void> release;
    QObject holder;
    // Occupies the worker thread until the promise is kept, so the new snapshot cannot be ready
    // too soon. The limit of one minute ends the block even if the promise is not kept, and the
    // shared future lets the function object be copied.
    WorkerThreads::Start(
        &holder, [released = release.get_future().share()] { return released.wait_for(std::chrono::minutes(1)); },
        [](auto) {});
    // Releases the thread if the test is left early. It is dismissed before the normal release,
    // because setting a promise's value twice throws an exception.
    auto letGo = qScopeGuard([&] { release.set_value(); });
    // The timer is stopped and its work run directly, so the refresh starts now and does not start
    // again later. The short wait that follows would reveal a list that changed before the
    // snapshot was done.
    Globals::RefTimer->stop();
    Globals::RefTimer->Action();
    QTest::qWait(20);
    EXPECT_EQ(ids(), QStringList({"anna", "anna"}));
    letGo.dismiss();
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals::NeedUpdate && ids().size() == 3; },
                                5000 * TELVANTA_TEST_TIME_SCALE))
        << ids().join(", ").toStdString();
    EXPECT_EQ(ids(), QStringList({"anna", "anna", "sam"}));
    EXPECT_EQ(window->SearchField->text(), "sm");
}

TEST_F(PhoneBookWindowTest, RecentCallsViewShowsTheNewestUpToTheLocationsLimit)
{
    // Twelve calls against a limit of ten: rows 0 to 9 show and the last two are left out. The
    // first field repeats from 0 to 3, so the last row shown has 9 % 4 = 1.
    for (int i = 0; i < 12; ++i)
        Globals::RecentNumbers.append({i % 4, QString("Name %1").arg(i), "main", QString::number(i), ""});
    scope.location().MenuRecentNumber = 10;
    Preferences::currentGroup = 0;
    PhoneBookPlainWD* window = Open();
    const QList<Row> rows = Rows(window);
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows.first(), (Row{"Name 0", "main", "0", "0", ""}));
    EXPECT_EQ(rows.last(), (Row{"Name 9", "main", "9", "1", ""}));

    window->List->SetListIndex(0);
    EXPECT_FALSE(window->PhoneBookToolbar1->showCardItem->isEnabled()) << "no card";
    EXPECT_TRUE(window->PhoneBookToolbar1->scheduleItem->isEnabled());
    QMenu menu;
    ASSERT_TRUE(window->List_ConstructContextualMenu(&menu));
    // A row with a card has nine entries, one of them a separator. Without an ID the two address
    // book commands are left out, which makes seven.
    EXPECT_EQ(menu.actions().size(), 7) << "no card entries for a call without an ID";
}

TEST_F(PhoneBookWindowTest, ContextMenuOfACardRowOffersEveryCommand)
{
    PhoneBookPlainWD* window = Open();
    window->List->SetListIndex(RowOf(window, "555-12-34"));
    QMenu menu;
    ASSERT_TRUE(window->List_ConstructContextualMenu(&menu));
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    // The empty text is the separator between the commands for the number and those for the card
    // and other programs. Its place counts, because the copy command below is picked by position.
    EXPECT_EQ(texts, QStringList({"Dial Now", "Large Type", "Copy to Clipboard", "",
                                  "Show in Address Book", "Edit in Address Book",
                                  "Schedule Dial with iCal\u2026", "Send SMS with AIM/iChat\u2026",
                                  "Save Bookmark\u2026"}));
    menu.actions().at(2)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "555-12-34") << "the number as stored";
}

TEST_F(PhoneBookWindowTest, DraggedRowAndBookmarkCarryTheDialLinkOfTheRow)
{
    PhoneBookPlainWD* window = Open();
    const int row = RowOf(window, "(030) 777");
    // The list leaves the name of this row blank, so the link takes it from the contact's first
    // row and adds the label in brackets. Spaces become %20 and brackets %28 and %29, and the
    // phone part holds the number as stored and not its dial string.
    const QString link =
        "telvanta://com.velnorware.telvanta?action=ask&name=Anna%20Smith%20%28home%29&phone=%28030%29%20777";
    EXPECT_EQ(window->List_DragRow(row), link);

    window->List->SetListIndex(row);
    window->SaveBookmark();
    ASSERT_NE(window->bookmarkDialog, nullptr);
    const QString chosen = dir.filePath("Office");
    window->bookmarkDialog->selectFile(chosen);
    // accept is a protected slot of QFileDialog, so it is called by name through the meta-object,
    // as if the user had pressed Save.
    QMetaObject::invokeMethod(window->bookmarkDialog.data(), "accept");
    const auto written = PropertyList::ReadFile(chosen + ".inetloc");
    ASSERT_TRUE(written.has_value()) << "the extension is added to a name without one";
    EXPECT_EQ(written->value<OrderedDict>().Value("URL").toString(), link);
}

TEST_F(PhoneBookWindowTest, BookmarkNamesKeepTheirDotsAndSlashesGetNoFolder)
{
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"Dr. Who (work)", "Dr. Who (work).inetloc"},
        {"v1.2", "v1.2.inetloc"},
        {"Office.inetloc", "Office.inetloc"},
        {"Office.INETLOC", "Office.INETLOC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The extension is added unless the name already ends in it, in capitals or not. In "v1.2"
        // the part after the dot belongs to the name, so ".2" must not be replaced.
        ASSERT_TRUE(PhoneBookPlainWD::WriteBookmark(dir.filePath(c.chosen), "telvanta://x"));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(c.written)));
    }

    // A slash in a contact's name would make the part before it a folder. The suggested name gets
    // a hyphen instead, and the check of the folder shows that the suggestion stays directly in
    // the dialog's own.
    Globals::RecentNumbers = {{0, "AC/DC Fan", "main", "555", ""}};
    Preferences::currentGroup = 0;
    PhoneBookPlainWD* window = Open();
    window->List->SetListIndex(0);
    window->SaveBookmark();
    ASSERT_NE(window->bookmarkDialog, nullptr);
    const QStringList suggested = window->bookmarkDialog->selectedFiles();
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_EQ(QFileInfo(suggested.first()).fileName(), "AC-DC Fan (main).inetloc");
    EXPECT_EQ(QFileInfo(suggested.first()).absolutePath(), window->bookmarkDialog->directory().absolutePath());
    window->bookmarkDialog->reject();
}

TEST_F(PhoneBookWindowTest, ADoubleClickAnywhereInTheListPressesDial)
{
    scope.location().dblClickDial = true;
    PhoneBookPlainWD* window = Open();
    // The window is made high enough for empty space to remain below the four rows, since the
    // click has to miss them all. With no row selected, the typed number is what gets dialled.
    window->resize(640, 600);
    QCoreApplication::processEvents();
    QTest::keyClicks(window->DialField, "555");
    ASSERT_EQ(window->List->ListIndex(), -1);
    const QPoint below(20, window->List->viewport()->height() - 5);
    ASSERT_EQ(window->List->itemAt(below), nullptr) << "the list's empty area";
    QTest::mouseDClick(window->List->viewport(), Qt::LeftButton, {}, below);
    ASSERT_EQ(Globals::RecentNumbers.size(), 1) << "the typed number was dialled";
    EXPECT_EQ(Globals::RecentNumbers.first().number, "555");

    scope.location().dblClickDial = false;
    QTest::mouseDClick(window->List->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(Globals::RecentNumbers.size(), 1);
}

TEST_F(PhoneBookWindowTest, ABackspaceThatDeletesNothingLeavesARowsNumberToBeRewritten)
{
    PhoneBookPlainWD* window = Open();
    // The field keeps track of whether its text was typed, and typed text is not rewritten. A
    // Backspace that removes nothing must not count as typing, or the number of the row chosen
    // next would stay in its stored form.
    const struct {
        const char* what;
        std::function<void(PhoneEditField*)> before;
    } cases[] = {
        {"an empty field", [](PhoneEditField* field) { field->clear(); }},
        {"the caret at the start", [](PhoneEditField* field) {
             field->setText("12");
             field->setCursorPosition(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->List->SetListIndex(-1);
        c.before(window->DialField);
        window->DialField->setFocus();
        QTest::keyClick(window->DialField, Qt::Key_Backspace);
        window->List->SetListIndex(RowOf(window, "(030) 777"));
        EXPECT_EQ(window->DialField->text(), DialStringOf("(030) 777"));
    }
    // A Backspace that deletes is typing: the change it makes stays as it is.
    window->List->SetListIndex(-1);
    window->DialField->clear();
    // Deleting the last digit leaves "(030)" with its brackets. Had the field treated this as a
    // row's number, it would have been rewritten into a dial string.
    QTest::keyClicks(window->DialField, "(030)1");
    QTest::keyClick(window->DialField, Qt::Key_Backspace);
    EXPECT_EQ(window->DialField->text(), "(030)");
}

TEST_F(PhoneBookWindowTest, TheLocationDropDownChecksTheCurrentLocationHoweverItWasChosen)
{
    auto office = std::make_shared<Location>();
    office->LocationName = "Office";
    Preferences::Locations.append(office);
    PhoneBookPlainWD* window = Open();
    QMenu* menu = window->PhoneBookToolbar1->locationsItem->menu();
    ASSERT_NE(menu, nullptr);
    const auto checked = [menu] {
        QStringList names;
        for (const QAction* item : menu->actions())
            if (item->isChecked())
                names << item->text();
        return names;
    };
    EXPECT_EQ(checked(), QStringList{"Home"});

    // The index is changed behind the menu's back, so the old check mark would still be there.
    // Opening the menu is what brings the marks up to date, and the remembered item has to follow
    // too.
    Preferences::cl = 1; // switched through File > Location
    menu->popup(QPoint(0, 0));
    EXPECT_EQ(checked(), QStringList{"Office"});
    EXPECT_EQ(window->LocationsTBSelItem, menu->actions().at(1));
    menu->hide();
    Preferences::cl = 0;
}

} // namespace

// This test and those below stand outside the unnamed namespace. The fixture is still found,
// because names in an unnamed namespace can be used throughout the same source file.
TEST_F(PhoneBookWindowTest, StatusMenuShowsARecentCallInTheOpenWindow)
{
    Globals::RecentNumbers = {{0, "Typed", "main", "0301", ""}, {1, "Ann Lee", "mobile", "0170 22", "A-1"}};
    PhoneBookPlainWD* window = Open();
    ASSERT_EQ(PhoneBookSelectionView::Current(), window);

    // From here the window is used through the interface, as the status menu would use it. A row
    // past the end, such as 7 of 2, gives an empty text and needs no check by the caller.
    PhoneBookSelectionView& view = *window;
    view.SelectGroupRow(0);
    ASSERT_TRUE(window->RecentCallsViewShown());
    ASSERT_EQ(view.ListRowCount(), 2);
    EXPECT_EQ(view.ListCell(1, PhoneBookSelectionView::NumberColumn), "0170 22");
    EXPECT_EQ(view.ListCell(1, PhoneBookSelectionView::IDColumn), "A-1");
    EXPECT_EQ(view.ListCell(7, PhoneBookSelectionView::NumberColumn), "");

    view.SelectListRowAtTop(1);
    view.FocusDialFieldAtEnd();
    EXPECT_EQ(window->List->ListIndex(), 1);
    EXPECT_EQ(window->DialField->text(), DialStringOf("0170 22"));
    EXPECT_EQ(window->DialField->cursorPosition(), window->DialField->text().length());

    window->close();
    // The view is unregistered by the close itself, before the window object is deleted, so nobody
    // can pick up a window that is going away.
    EXPECT_EQ(PhoneBookSelectionView::Current(), nullptr);
}

TEST_F(PhoneBookWindowTest, StatusMenuShowsAContactsNumberThatTheSearchHid)
{
    StatusMenu::InstallServices();
    scope.location().menuActionShow = true;
    MyCocoaMenuItemMBS home("Anna Smith", StatusMenuTag::ContactPhone);
    home.PhoneNumber = "(030) 777";
    home.personID = "anna";
    const struct {
        const char* what;
        qint32 group; // the item's group in the snapshot: 0 all contacts, 1 "Friends"
    } cases[] = {
        {"the group shown", 0},
        {"another group", 1},
    };
    PhoneBookPlainWD* window = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->GroupList->setCurrentRow(1);
        // Hides the very row that the menu item asks for. To show it, the window must drop the
        // search, stop the pause belonging to it and choose the group, whose list row is one
        // higher than its number because the recent calls take row 0.
        QTest::keyClicks(window->SearchField, "jo");
        window->SearchPause->Action();
        ASSERT_EQ(Rows(window).size(), 1) << "the search leaves Bob Jones alone";

        home.Group = c.group;
        home.trigger();
        EXPECT_EQ(window->SearchField->text(), "");
        EXPECT_EQ(window->SearchPause, nullptr) << "no refill comes later to clear the selection";
        EXPECT_EQ(window->GroupList->currentRow(), c.group + 1);
        EXPECT_EQ(Rows(window).size(), c.group == 0 ? 4 : 3);
        ASSERT_GE(window->List->ListIndex(), 0);
        EXPECT_EQ(Rows(window).at(window->List->ListIndex()).number, "(030) 777");
        EXPECT_EQ(window->DialField->text(), DialStringOf("(030) 777"));
    }

    // The Recent Calls view shows every call whatever the search holds: the search stays.
    Globals::RecentNumbers = {{1, "Anna Smith", "home", "(030) 777", "anna"}};
    window->GroupList->setCurrentRow(1);
    QTest::keyClicks(window->SearchField, "jo");
    window->SearchPause->Action();
    MyCocoaMenuItemMBS recent("Anna Smith (home)", StatusMenuTag::RecentCall);
    recent.PhoneNumber = "(030) 777";
    recent.personID = "anna";
    recent.trigger();
    EXPECT_EQ(window->SearchField->text(), "jo");
    EXPECT_TRUE(window->RecentCallsViewShown());
    EXPECT_EQ(window->List->ListIndex(), 0);
    EXPECT_EQ(window->DialField->text(), DialStringOf("(030) 777"));
}

TEST_F(PhoneBookWindowTest, TabGoesFromTheSearchThroughBothListsToTheDialFieldAndARingShowsAList)
{
    PhoneBookPlainWD* window = Open();
    // Keyboard focus moves between widgets in the active window, so the Tab keys below would prove
    // nothing before it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* ring = window->findChild<FocusFrame*>();
    ASSERT_NE(ring, nullptr);

    window->SearchField->setFocus();
    // Starts from the search field and ends there again, so the list also shows that Tab goes
    // round. The ring must appear around the two lists and vanish on the fields.
    const QList<QWidget*> order = {window->GroupList, window->List, window->DialField,
                                   window->SearchField};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
        const bool list = expected == window->GroupList || expected == window->List;
        EXPECT_EQ(ring->isVisible(), list);
        if (list) {
            EXPECT_EQ(ring->Control(), expected);
            EXPECT_EQ(ring->geometry(), expected->geometry());
        }
    }
    QTest::keyClick(window->SearchField, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->DialField);

    window->GroupList->setFocus();
    QTest::keyClick(window->GroupList, Qt::Key_Down);
    EXPECT_EQ(window->GroupList->currentRow(), 2) << "the keys move through the groups";
}

TEST_F(PhoneBookWindowTest, EscapeClosesTheWindowAsTheCloseBoxDoesFromEachControl)
{
    using Control = QWidget* (*)(PhoneBookPlainWD*);
    // The lambdas name QWidget* as their return type because they are converted to one function
    // pointer type. Left to deduction, each would return its own control's type and the conversion
    // would fail.
    const std::pair<const char*, Control> controls[] = {
        {"the search field", [](PhoneBookPlainWD* w) -> QWidget* { return w->SearchField; }},
        {"the group list", [](PhoneBookPlainWD* w) -> QWidget* { return w->GroupList; }},
        {"the contact list", [](PhoneBookPlainWD* w) -> QWidget* { return w->List; }},
        {"the dial field", [](PhoneBookPlainWD* w) -> QWidget* { return w->DialField; }},
    };
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        PhoneBookPlainWD* window = Open();
        QWidget* focused = control(window);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(SubsystemServices::Current().isMainWDOpen());
        EXPECT_FALSE(Preferences::mainWDOpen) << "closed by the user";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(PhoneBookPlainWD::Instance(), nullptr);
    }
}

TEST_F(PhoneBookWindowTest, EscapeInASearchTakesBackTheSearchBeforeItClosesTheWindow)
{
    PhoneBookPlainWD* window = Open();
    window->SearchField->setFocus();
    QTest::keyClicks(window->SearchField, "Ann");
    QTest::keyClick(window->SearchField, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_TRUE(SubsystemServices::Current().isMainWDOpen()) << "the search goes, not the window";
    EXPECT_TRUE(window->SearchField->text().isEmpty());
    // The filter itself has to be gone, not just the text. A filter left behind would keep the
    // list narrowed under an empty search field, and the second Escape then closes the window
    // because there is nothing left to take back.
    EXPECT_FALSE(window->searchFIlter.has_value());

    QTest::keyClick(window->SearchField, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(SubsystemServices::Current().isMainWDOpen());
}

// A recent call of a card without a UID keeps the ID the row showed: Show in Address Book on
// the call opens its own card's file after another card was inserted before it, after a card
// of its name joined its file (a new call of it keeps the ID) and after that one left again,
// and where its card can no longer be found (renamed), says so and opens nothing.
TEST_F(PhoneBookWindowTest, ARecentCallOfACardWithoutUidShowsItsOwnCard)
{
    QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(WriteBook(folder.path(), {{"dana.vcf", DanasWithoutUid()}}));
    AddressBook::Install(std::make_unique<AddressBook>(folder.path()));
    const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
    const QString file = QFileInfo(folder.filePath("dana.vcf")).absoluteFilePath();
    ScopedRecordingDesktopServices desktop;
    PhoneBookPlainWD* window = Open();
    const auto close = qScopeGuard([window] { delete window; });
    window->GroupList->setCurrentRow(1);
    const int row = RowOf(window, "+99 222 2222");
    ASSERT_GE(row, 0);
    window->List->SetListIndex(row);
    QTest::keyClick(window->List, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals::RecentNumbers.isEmpty() || !alerts->requests.isEmpty(); },
                                5000 * TELVANTA_TEST_TIME_SCALE));
    ASSERT_EQ(Globals::RecentNumbers.size(), 1);
    // The ID recorded with the first call is the one thing the rest of the test holds on to, since
    // the card has no UID to be found by.
    const QString id = Globals::RecentNumbers.first().ID;
    EXPECT_EQ(id, Rows(window).at(row).id);
    Globals::mainDialer.reset();
    CallSession::Current().Enter(CallSession::State::Idle);

    // Rewrites the file, waits until the book knows of it, selects the recent call and then asks
    // for its card. The records are emptied just before the command, so what they hold afterwards
    // comes from this request alone.
    const auto showRecentCall = [&](const QByteArray& cards) {
        QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
        ASSERT_NO_FATAL_FAILURE(WriteBook(folder.path(), {{"dana.vcf", cards}}));
        ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
        window->GroupList->setCurrentRow(0);
        window->List->SetListIndex(0);
        desktop->opened.clear();
        alerts->requests.clear();
        window->MenuCommands().Invoke("ContactShowinAddressBook", -1);
    };
    // Shares the name Bea and differs in its number. The name alone thus no longer picks out the
    // card, whichever of the two comes first in the file.
    const QByteArray namesake = DanaWithoutUid("Bea", "+99 222 7777");
    const struct {
        const char* what;
        QByteArray cards;
    } found[] = {
        {"another card inserted before it", DanaWithoutUid("Al", "+99 333 3333") + DanasWithoutUid()},
        {"a card of its name added after it", DanasWithoutUid() + namesake},
        {"a card of its name added before it", namesake + DanasWithoutUid()},
        {"that card gone again", DanasWithoutUid()},
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(showRecentCall(c.cards));
        const AddressBookContactRef card = AddressBook::Current().RecordForUniqueId(id);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->lastName, "Bea");
        EXPECT_EQ(desktop->opened, QStringList{DesktopServices::FileURL(file)});
        EXPECT_TRUE(alerts->requests.isEmpty());
    }

    // With a card of its name beside it, a new call of the card keeps the ID.
    ASSERT_NO_FATAL_FAILURE(showRecentCall(DanasWithoutUid() + namesake));
    window->GroupList->setCurrentRow(1);
    window->List->SetListIndex(RowOf(window, "+99 222 2222"));
    // Emptied after the row is selected and before the Return, so that the wait below ends with
    // the new call and not with the old one, which has the same number and ID.
    Globals::RecentNumbers.clear();
    QTest::keyClick(window->List, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals::RecentNumbers.isEmpty() || !alerts->requests.isEmpty(); },
                                5000 * TELVANTA_TEST_TIME_SCALE));
    ASSERT_EQ(Globals::RecentNumbers.size(), 1);
    EXPECT_EQ(Globals::RecentNumbers.first().number, "+99 222 2222");
    EXPECT_EQ(Globals::RecentNumbers.first().ID, id);
    Globals::mainDialer.reset();
    CallSession::Current().Enter(CallSession::State::Idle);

    // The number is still in the file, but under the name Bee instead of Bea. Matching by number
    // alone would open that card, while the test expects the user to be told that the contact's
    // card is gone.
    ASSERT_NO_FATAL_FAILURE(
        showRecentCall(DanaWithoutUid("Ann", "+99 111 1111") + DanaWithoutUid("Bee", "+99 222 2222")));
    EXPECT_TRUE(desktop->opened.isEmpty());
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "The contact's card is no longer in the address book.");
}
