/*
 * Paints phone book widgets under every scheme that Schemes() gives and measures, in the grabbed
 * pixels, how well their text stands out from what lies behind it; each ratio must reach
 * PaletteContrast::Text. A ScopedPalette sets the scheme, the widget is built or updated, its grab
 * becomes an image, and MeasureText reads a rectangle that must hold one text and its background
 * only. The owner-paint test compares pen colours instead of pixels. The window tests share a
 * fixture that installs an address book file and puts global state back afterwards, so the order
 * of its set-up and tear-down matters.
 */
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/LargeTypeWindow.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "phonebook/PhoneBookToolbar.h"
#include "phonebook/iListBoxAternate.h"
#include "platform/addressbook/AddressBook.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"
#include "support/AddressBookFile.h"
#include "support/CurrentLocationScope.h"
#include "support/PaletteContrast.h"
#include "support/PhoneBookWindowPlace.h"
#include "toolkit/ToolbarCaption.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace PaletteContrast;

namespace {

// The text of every painted row of the contact list against its background: both stripes,
// and the selection bar while its window is active and while it is not.
TEST(ContactListColours, EveryRowsTextReadsOnItsBackgroundUnderEveryPalette)
{
    // The measured areas are worked out from this height and not asked of the list, so it must
    // agree with the height the list paints its rows at. Row 2 is taken to cover y 36 to 53.
    constexpr int RowHeight = 18;
    constexpr int SelectedRow = 2;
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        // Declared before the widgets, so they are built under the scheme's palette and destroyed
        // before it is let go.
        ScopedPalette palette(scheme.palette);
        QWidget window;
        window.resize(300, 120);
        auto* list = new iListBoxAternate(&window);
        list->setGeometry(0, 0, 300, 120);
        list->setColumnCount(3);
        list->setColumnWidth(0, 110);
        list->setColumnWidth(1, 60);
        list->setColumnWidth(2, 110);
        const QList<iListBoxRow> rows = {
            iListBoxAternate::NewRow({"Ada Lovelace", "work", "555-0100"}),
            iListBoxAternate::NewRow({"Bob Jones", "home", "555-0111"}),
            iListBoxAternate::NewRow({"Charles Babbage", "mobile", "555-0123"}),
        };
        list->addRows(rows);
        list->SetListIndex(SelectedRow);
        // A second top-level window that takes the activation away from the first, which is how
        // the selection bar comes to be painted as inactive.
        QWidget other;
        other.resize(50, 50);

        struct Case {
            const char* what;
            int row;
            bool active;
        };
        const Case cases[] = {
            {"white stripe", 0, true},
            {"pale blue stripe", 1, true},
            {"selection bar, window active", SelectedRow, true},
            {"selection bar, window inactive", SelectedRow, false},
        };
        // The active cases come first; the last one shows the other window and leaves the list's
        // window open but inactive.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QWidget& front = c.active ? window : other;
            front.show();
            front.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
            // The viewport is grabbed rather than the list, so that the image has the same origin
            // as columnViewportPosition().
            const QImage image = list->viewport()->grab().toImage();
            SaveRender(image, QStringLiteral("contact-list-%1").arg(c.active ? "active" : "inactive"),
                       scheme.name);
            for (int column = 0; column < 3; ++column) {
                SCOPED_TRACE(column);
                const int left = list->columnViewportPosition(column);
                const int width = list->columnWidth(column);
                // Clear of the divider at each cell's right edge; on the bar, clear of its
                // rounded ends and of the stripe two pixels above and below it.
                QRect area(left, c.row * RowHeight, width - 1, RowHeight);
                if (c.row == SelectedRow) {
                    // With left 0 and width 110, column 0 shrinks from x 0 to 108 and y 36 to 53
                    // down to x 10 to 107 and y 38 to 51.
                    area.adjust(column == 0 ? 10 : 0, 2, column == 2 ? -12 : -1, -2);
                }
                const Measure measure = MeasureText(image, area);
                EXPECT_GE(measure.ratio, PaletteContrast::Text) << measure;
            }
        }
    }
}

// A cell whose text the owner paints gets a pen that reads on the cell.
TEST(ContactListColours, AnOwnerPaintingTextFindsThePenThatReadsOnTheCell)
{
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        ScopedPalette palette(scheme.palette);
        QWidget window;
        window.resize(200, 60);
        auto* list = new iListBoxAternate(&window);
        list->setGeometry(0, 0, 200, 60);
        list->setColumnWidth(0, 200);
        list->addRows({iListBoxAternate::NewRow({"plain"}), iListBoxAternate::NewRow({"selected"})});
        list->SetListIndex(1);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Keyed by row, so a row painted more than once still counts once, and a size of 2 means
        // that both rows reached the callback.
        QMap<qint32, QColor> pens;
        list->CellTextPaint = [&](QPainter& g, qint32 row, qint32, qint32, qint32) {
            pens[row] = g.pen().color();
            return false;
        };
        // A grab paints synchronously, so the callback has filled the map when this returns.
        list->viewport()->grab();
        ASSERT_EQ(pens.size(), 2);
        EXPECT_GE(Ratio(pens[0], iListBoxAternate::StripeColour(0)), PaletteContrast::Text);
        // The active group's highlight is the right background only while the window is active,
        // hence the wait above.
        EXPECT_GE(Ratio(pens[1], QApplication::palette().color(QPalette::Active, QPalette::Highlight)),
                  PaletteContrast::Text);
    }
}

// Large type is white on a dark translucent panel, whatever lies behind it.
TEST(LargeTypeColours, TheNumberReadsOnThePanelOverAnyBackdropUnderEveryPalette)
{
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        ScopedPalette palette(scheme.palette);
        LargeTypeWindow panel;
        ASSERT_EQ(panel.Create(0, 0, 400, 120), 0);
        panel.Draw("555 0100", 60, 30, 35);
        const QImage drawn = panel.grab().toImage();
        // White and black are the extremes: blending the translucent panel over another colour
        // gives channel values between these two results.
        for (const QColor backdrop : {QColor(Qt::white), QColor(Qt::black)}) {
            SCOPED_TRACE(backdrop.name().toStdString());
            QImage seen(drawn.size(), QImage::Format_RGB32);
            seen.fill(backdrop);
            // The temporary painter ends with this statement, so the image is complete before it
            // is saved and measured.
            QPainter(&seen).drawImage(0, 0, drawn);
            SaveRender(seen, QStringLiteral("large-type-over-%1").arg(backdrop.name().mid(1)), scheme.name);
            // Keeps 20 pixels away from each edge of the 400 by 120 panel.
            const Measure measure = MeasureText(seen, QRect(20, 20, 360, 80));
            EXPECT_GE(measure.ratio, PaletteContrast::Text) << measure;
        }
    }
}

const char* const Cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna;;;\r\nFN:Anna Smith\r\nUID:anna\r\n"
                          "TEL;TYPE=WORK:555-12-34\r\nEND:VCARD\r\n";

// The texts that stand on the Phone Book window's own background: its menu bar, its
// toolbar's button texts and the search field's caption, and the status line.
class PhoneBookWindowColours : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here leaves SetUp at once, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(InstallAddressBookFile(dir, Cards));
        Globals::NeedUpdate = true;
        Globals::Groups.reset();
        StorePhoneBookWindowPlace();
        AppGlobals::calledByQuit = false;
        PhoneBookPlainWD::InstallServices();
    }
    void TearDown() override
    {
        // The window goes first, while the services and the address book it was opened with are
        // still installed. A test may have deleted its window already; this relies on Instance()
        // then being null, which delete ignores.
        delete PhoneBookPlainWD::Instance();
        SubsystemServices::Current() = savedServices;
        // The book is let go here because its folder, the member dir, is removed only after
        // TearDown.
        AddressBook::Install(nullptr);
        Globals::Groups.reset();
        Globals::NeedUpdate = true;
    }

    static PhoneBookPlainWD* Open()
    {
        PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
        // Lets pending layout and paint events run, so that the geometry read later is settled.
        QCoreApplication::processEvents();
        return window;
    }

    // Each text and the area of the window's grab that holds it on its background.
    static QList<std::pair<const char*, QRect>> Texts(PhoneBookPlainWD* window)
    {
        // Moves a rectangle from a widget's own coordinates to the window's, which are those of
        // the grabbed image.
        const auto inWindow = [window](const QWidget* widget, const QRect& rect) {
            return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
        };
        QMenuBar* menuBar = window->MenuBar;
        const QRect fileMenu = menuBar->actionGeometry(menuBar->actions().constFirst());
        auto* caption = window->PhoneBookToolbar1->findChild<ToolbarCaption*>();
        QToolButton* button = nullptr;
        for (QToolButton* candidate : window->PhoneBookToolbar1->findChildren<QToolButton*>()) {
            if (candidate->text() == QStringLiteral("Groups"))
                button = candidate;
        }
        if (!caption || !button)
            return {};
        // A button's text stands under its icon, in the button's bottom line.
        const int line = button->fontMetrics().height();
        // With a button 50 pixels high and a line of 16, this covers y 32 to 47 and leaves two
        // pixels below.
        const QRect buttonText(0, button->height() - line - 2, button->width(), line);
        return {
            {"menu bar", inWindow(menuBar, fileMenu)},
            {"toolbar button", inWindow(button, buttonText)},
            {"search caption", inWindow(caption, caption->rect())},
            {"status line", inWindow(window->StatusTXT, window->StatusTXT->rect())},
        };
    }

    static void ExpectReadable(PhoneBookPlainWD* window, const char* scheme)
    {
        const QImage image = window->grab().toImage();
        SaveRender(image, QStringLiteral("phone-book-window"), scheme);
        const auto texts = Texts(window);
        // Stops this function only; the calling test goes on with its next scheme.
        ASSERT_EQ(texts.size(), 4);
        for (const auto& [what, area] : texts) {
            const Measure measure = MeasureText(image, area);
            EXPECT_GE(measure.ratio, PaletteContrast::Text) << what << ": " << measure;
        }
    }

    QTemporaryDir dir;
    CurrentLocationScope scope;
    // Copied when the fixture is constructed, before SetUp installs the window's services, so
    // TearDown can restore what stood before.
    SubsystemServices savedServices = SubsystemServices::Current();
};

TEST_F(PhoneBookWindowColours, TextsOnTheWindowReadUnderEveryPalette)
{
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        ScopedPalette palette(scheme.palette);
        PhoneBookPlainWD* window = Open();
        ASSERT_NE(window, nullptr);
        ExpectReadable(window, scheme.name);
        // Closed while its palette is still in force, so no window is left open when the next
        // scheme's Open() runs.
        delete window;
    }
}

TEST_F(PhoneBookWindowColours, TextsOnTheWindowFollowThePaletteWhenItChanges)
{
    const QList<Scheme> schemes = Schemes();
    // Opened once, before a scheme is applied, so what the loop measures is how a standing window
    // takes up each change.
    PhoneBookPlainWD* window = Open();
    ASSERT_NE(window, nullptr);
    for (const Scheme& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        ScopedPalette palette(scheme.palette);
        // Palette changes reach widgets through events; without this the grab could still show the
        // previous colours.
        QCoreApplication::processEvents();
        ExpectReadable(window, scheme.name);
    }
    // The last ScopedPalette ended with the loop, and the window has to hear of that before its
    // colour is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xEA, 0xEA, 0xEA))
        << "the light grey of the window's design is back with the application's palette";
}

} // namespace
