/*
 * Drives the window that announces a found update, and the one that confirms that checking is
 * switched off, by clicking and typing as a user would. Showing a window modally blocks, so each
 * test first sets up a driver whose function acts on the window once it is open, and examines the
 * results after the call has returned. The update comes from global strings, and the windows
 * change the check setting of the current location and the mode of the global timer. Recorders
 * stand in for the URL opener and the alerts, so nothing is really opened.
 */
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "support/CurrentLocationScope.h"
#include "support/MenuBarFrame.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingDesktopServices.h"
#include "update/VersionCheckCron.h"
#include "update/VersionCheckDisableWD.h"
#include "update/VersionCheckResultsWD.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives null when the window has no such button. Callers use the result unchecked, so a renamed
// button stops the test here.
QPushButton* Button(QWidget* window, const char* name) { return window->findChild<QPushButton*>(name); }
void Click(QWidget* window, const char* name) { QTest::mouseClick(Button(window, name), Qt::LeftButton); }

// The update-found window over a found update, with the daily check on in the current
// location and a second location beside it, and a recording URL opener.
class UpdateWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        other = std::make_shared<Location>();
        // Stands in the settings beside the current location, to show that switching the check
        // touches that one alone.
        Preferences::Locations.append(other);
        // The markup here and in the text below shows whether the window displays them literally.
        AppGlobals::SWupdateTitle = "Telvanta 2.4 <b>now</b>";
        AppGlobals::SWupdateText = "What is new:\n<i>faster</i> & better";
        AppGlobals::SWupdateURL = "https://example.com/Telvanta.zip";
        // The windows switch this global timer off and on, so it has to exist before one is shown.
        AppGlobals::SWcheckTimer = std::make_unique<VersionCheckCron>();
        AppGlobals::SWcheckTimer->SetMode(ModeTimer::Mode::Repeat);
    }
    // The timer is global and would otherwise live on into other tests.
    void TearDown() override { AppGlobals::SWcheckTimer.reset(); }

    // Shows the window modally, runs `act` on it, and returns once it has closed.
    bool ShowAndAct(std::function<void(QWidget*)> act)
    {
        // Must be in place before ShowModal, which does not return until the window has closed.
        ModalDriver driver(std::move(act));
        VersionCheckResultsWD::Get()->ShowModal();
        // Carries out the deletions that closing has left for the event loop, so that the window
        // is gone before the next showing asks for one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // False when no window ever appeared and the checks in the function did not run, which is
        // why callers assert it.
        return driver.acted();
    }

    CurrentLocationScope location;
    LocationRef other;
    ScopedRecordingDesktopServices opener;
};

TEST_F(UpdateWindows, ShowsTheUpdateAsPlainTextInItsLayout)
{
    ASSERT_TRUE(ShowAndAct([](QWidget* window) {
        EXPECT_TRUE(qobject_cast<VersionCheckResultsWD*>(window));
        ExpectMenuBarAboveContent(*window, QSize(455, 348));
        // Positions count from the parent, so the title's rectangle below is measured within the
        // content and leaves out the menu bar above it.
        EXPECT_EQ(window->findChild<QLabel*>("StaticText1")->parentWidget(), window->findChild<QWidget*>("Content"));
        // Equal limits leave a window no room to be resized.
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
        EXPECT_EQ(window->windowTitle(), "Software Update");
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

        auto* title = window->findChild<QLabel*>("StaticText1");
        EXPECT_EQ(title->geometry(), QRect(96, 35, 339, 56));
        EXPECT_EQ(title->text(), "Telvanta 2.4 <b>now</b>");
        // The default format of a label would guess from the text and could render the markup.
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_TRUE(title->font().bold());
        EXPECT_TRUE(title->wordWrap());

        auto* text = window->findChild<QPlainTextEdit*>("EditField1");
        // Ends at x = 20 + 415 = 435, as do the title (96 + 339) and the Download button (335 +
        // 100), which leaves 20 pixels to the edge of the 455 wide content, the same as on the
        // left.
        EXPECT_EQ(text->geometry(), QRect(20, 97, 415, 190));
        EXPECT_EQ(text->toPlainText(), "What is new:\n<i>faster</i> & better");
        EXPECT_TRUE(text->isReadOnly());
        // Being read-only must not prevent the user from selecting and copying the text.
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        EXPECT_EQ(window->findChild<QLabel*>("Canvas1")->geometry(), QRect(20, 15, 70, 70));
        struct ButtonCase {
            const char* name;
            QRect geometry;
            QString text;
        };
        for (const ButtonCase& b : {ButtonCase{"VersChecResWDdisableBTN", {20, 306, 160, 20}, "Disable Checking"},
                                    ButtonCase{"VersChecResWDcancBTN", {224, 306, 100, 20}, "Later"},
                                    ButtonCase{"VersChecResWDokBTN", {335, 306, 100, 20}, "Download"}}) {
            SCOPED_TRACE(b.name);
            EXPECT_EQ(Button(window, b.name)->geometry(), b.geometry);
            EXPECT_EQ(Button(window, b.name)->text(), b.text);
        }
        // Being the default is what lets Return press it from elsewhere in the window.
        EXPECT_TRUE(Button(window, "VersChecResWDokBTN")->isDefault());
    }));
}

// None of the three may open the address or switch off the check; each also has to release the
// window.
TEST_F(UpdateWindows, LaterEscapeAndTheCloseBoxOnlyClose)
{
    const QList<std::pair<const char*, std::function<void(QWidget*)>>> answers = {
        {"Later", [](QWidget* w) { Click(w, "VersChecResWDcancBTN"); }},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"close box", [](QWidget* w) { w->close(); }},
    };
    for (const auto& [what, answer] : answers) {
        SCOPED_TRACE(what);
        // Turns null by itself when the window is deleted, which makes the release visible from
        // outside.
        QPointer<QWidget> shown;
        bool closed = false;
        ASSERT_TRUE(ShowAndAct([&](QWidget* window) {
            shown = window;
            answer(window);
            // Read inside the driver's function, right after the answer, so nothing that happens
            // later can have closed the window.
            closed = !window->isVisible();
        }));
        EXPECT_TRUE(closed) << "closed by the answer itself";
        EXPECT_TRUE(shown.isNull()) << "a closed window is released";
        EXPECT_TRUE(opener->opened.isEmpty());
        EXPECT_TRUE(location.location().AutoCheckSWUpdates);
        EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Repeat);
    }
}

// Spaces and line breaks around the address are dropped, scheme and host are put in lower case,
// and spaces and quotes inside become %20 and %22. What then lacks http or https, or a usable
// host, is refused.
TEST_F(UpdateWindows, DownloadOpensOnlyAWebAddressAndClosesEitherWay)
{
    ScopedRecordingAlerts alerts;
    struct Case {
        QString address;
        QString opened; // empty: nothing is opened
    };
    const QList<Case> cases = {
        {"https://example.com/Telvanta.zip", "https://example.com/Telvanta.zip"},
        {"http://example.com/a?b=c", "http://example.com/a?b=c"},
        {"HTTPS://Example.com/x", "https://example.com/x"},
        {"\n  https://example.com/x \n", "https://example.com/x"},
        {"https://example.com/Telvanta 2.3.2.tar.gz", "https://example.com/Telvanta%202.3.2.tar.gz"},
        {"https://example.com/get?file=Telvanta 2.3.2.zip&from=\"menu\"",
         "https://example.com/get?file=Telvanta%202.3.2.zip&from=%22menu%22"},
        {"", ""},
        {"example.com/Telvanta.zip", ""},
        {"/Telvanta.zip", ""},
        {"file:///etc/passwd", ""},
        {"smb://server/share/Telvanta.pkg", ""},
        {"javascript:alert(1)", ""},
        {"telvanta://com.velnorware.telvanta?action=dial&phone=900", ""},
        {"https:///no-host", ""},
        {"http://exa mple.com/", ""},
        {"file:///tmp/Telvanta 2.3.2.tar.gz", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The recorders live through all the cases, so each case starts them empty.
        opener->opened.clear();
        alerts->requests.clear();
        AppGlobals::SWupdateURL = c.address;
        bool closed = false;
        ASSERT_TRUE(ShowAndAct([&](QWidget* window) {
            Click(window, "VersChecResWDokBTN");
            closed = !window->isVisible();
        }));
        EXPECT_TRUE(closed);
        if (c.opened.isEmpty())
            EXPECT_TRUE(opener->opened.isEmpty());
        else
            EXPECT_EQ(opener->opened, QStringList{c.opened});
        // Exactly one of the two happens: an opened address gives no alert, a refused one gives a
        // single alert.
        EXPECT_EQ(alerts->requests.size(), c.opened.isEmpty() ? 1 : 0) << "what is not opened is said";
    }
}

// An address of nothing but white space counts as missing. Any other is quoted after trimming,
// with its markup kept, so " <b>-h</b> " appears as "<b>-h</b>".
TEST_F(UpdateWindows, ADownloadAddressThatIsNoWebAddressIsNamedInTheAlert)
{
    ScopedRecordingAlerts alerts;
    const QString notWeb = "The download address \"%1\" is not a web address (http or https), "
                           "so it was not opened.";
    const struct {
        QString address;
        QString explanation;
    } cases[] = {
        {"", "The update gives no download address."},
        {" \t\n", "The update gives no download address."},
        {"ftp://example.com/Telvanta.zip", notWeb.arg("ftp://example.com/Telvanta.zip")},
        {"-h", notWeb.arg("-h")},
        {" <b>-h</b> ", notWeb.arg("<b>-h</b>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        alerts->requests.clear();
        AppGlobals::SWupdateURL = c.address;
        ASSERT_TRUE(ShowAndAct([](QWidget* window) { Click(window, "VersChecResWDokBTN"); }));
        EXPECT_TRUE(opener->opened.isEmpty());
        // Asserted, not just expected, because the next lines index the first entry.
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests[0].alertType, 2);
        EXPECT_EQ(alerts->requests[0].error, "Could not open the update's download address.");
        EXPECT_EQ(alerts->requests[0].explanation, c.explanation);
    }
}

TEST_F(UpdateWindows, ADownloadAddressNothingOpensIsSaidAndTheWindowClosesAllTheSame)
{
    ScopedRecordingAlerts alerts;
    // The address is accepted here, but the opener reports that no program took it.
    opener->result = false;
    AppGlobals::SWupdateURL = "https://example.com/Telvanta 2.3.2.tar.gz";
    bool closed = false;
    ASSERT_TRUE(ShowAndAct([&](QWidget* window) {
        Click(window, "VersChecResWDokBTN");
        closed = !window->isVisible();
    }));
    EXPECT_TRUE(closed);
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Could not open the update's download address.");
    // Quotes the link as it was handed to the opener, with the space already turned into %20.
    EXPECT_EQ(alerts->requests[0].explanation,
              "No program on this computer opened the link "
              "\"https://example.com/Telvanta%202.3.2.tar.gz\".");
}

TEST_F(UpdateWindows, ReturnAndEnterDownload)
{
    // The main key and the one on the number pad are different keys in Qt, so both are tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        opener->opened.clear();
        ASSERT_TRUE(ShowAndAct([&](QWidget* window) {
            // Also from the text area: it selects, but does not take Return.
            QTest::keyClick(window->findChild<QPlainTextEdit*>("EditField1"), key);
        }));
        EXPECT_EQ(opener->opened, QStringList{"https://example.com/Telvanta.zip"}) << key;
    }
}

// There is one window at a time: while it is open, asking for it gives the same object, and
// showing it again neither reloads the text nor blocks.
TEST_F(UpdateWindows, ASecondShowingRaisesTheOpenWindow)
{
    ASSERT_TRUE(ShowAndAct([](QWidget* window) {
        // Changed behind the open window, to find out which showing picks it up.
        AppGlobals::SWupdateTitle = "another";
        VersionCheckResultsWD* again = VersionCheckResultsWD::Get();
        EXPECT_EQ(again, window);
        again->ShowModal(); // returns at once
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->findChild<QLabel*>("StaticText1")->text(), "Telvanta 2.4 <b>now</b>");
    }));
    // The first window was released when it closed, so this is a new one, filled from the title as
    // it is now.
    EXPECT_EQ(VersionCheckResultsWD::Get()->findChild<QLabel*>("StaticText1")->text(), "another")
        << "a new showing reads the update again";
    // This window was not shown, so no closing will release it.
    delete VersionCheckResultsWD::Get();
}

// The check is already off while the second window asks. OK leaves it that way, and the other
// button turns both the setting and the timer on again.
TEST_F(UpdateWindows, DisableCheckingThenOKOrEnable)
{
    struct Case {
        const char* answer;
        bool checking;
        ModeTimer::Mode mode;
    };
    const QList<Case> cases = {
        {"VersCheckDisableWDokBTN", false, ModeTimer::Mode::Off},
        {"VersCheckDisableWDEnableBTN", true, ModeTimer::Mode::Repeat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The OK case leaves the check off, so each case sets its starting state anew.
        location.location().AutoCheckSWUpdates = true;
        // The opposite of the current location, so switching the check on again everywhere would
        // show here.
        other->AutoCheckSWUpdates = false;
        AppGlobals::SWcheckTimer->SetMode(ModeTimer::Mode::Repeat);
        bool offWhileAsking = false;
        bool disableWindowShown = false;
        // Declared out here so that it outlives the function that creates it.
        std::unique_ptr<ModalDriver> inner;
        ASSERT_TRUE(ShowAndAct([&](QWidget* results) {
            // The second driver has to be ready before the click below, which does not return
            // until the second window has been answered.
            inner = std::make_unique<ModalDriver>([&](QWidget* disabled) {
                disableWindowShown = qobject_cast<VersionCheckDisableWD*>(disabled) != nullptr;
                // Taken before the answer is clicked, which shows that the first window's button
                // switched the check off and not the OK.
                offWhileAsking = !location.location().AutoCheckSWUpdates
                    && AppGlobals::SWcheckTimer->GetMode() == ModeTimer::Mode::Off;
                ExpectMenuBarAboveContent(*disabled, QSize(400, 130));
                EXPECT_EQ(disabled->minimumSize(), disabled->maximumSize()) << "not resizable";
                EXPECT_EQ(disabled->findChild<QLabel*>("VersCheckDisableWDInfo1TEXT")->text(),
                          "Software Update Checking disabled.");
                EXPECT_EQ(disabled->findChild<QLabel*>("VersCheckDisableWDInfo2TEXT")->text(),
                          "You can enable the Software Update Checking at any time in the preferences.");
                Click(disabled, c.answer);
                EXPECT_FALSE(disabled->isVisible());
            });
            Click(results, "VersChecResWDdisableBTN");
            // By now the inner window has closed, and the outer one must have followed without a
            // further click.
            EXPECT_FALSE(results->isVisible()) << "the update-found window closes after it";
        }));
        EXPECT_TRUE(disableWindowShown);
        EXPECT_TRUE(offWhileAsking);
        EXPECT_EQ(location.location().AutoCheckSWUpdates, c.checking);
        EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), c.mode);
        EXPECT_FALSE(other->AutoCheckSWUpdates) << "no other location changes";
    }
}

TEST_F(UpdateWindows, TheCheckingDisabledWindowClosesByItsButtonsAndEscape)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        // Shown by itself here, the window finds the state that the Disable Checking button would
        // have left.
        location.location().AutoCheckSWUpdates = false;
        AppGlobals::SWcheckTimer->SetMode(ModeTimer::Mode::Off);
        bool stayed = false;
        bool closed = false;
        ModalDriver driver([&](QWidget* window) {
            EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
            // Stands for a close request from outside. The window must refuse it and stay until it
            // is answered by a button or key.
            window->close();
            stayed = window->isVisible();
            // Escape has to act as OK and not as a mere dismissal; the setting and the timer
            // checked below stay off with either key.
            QTest::keyClick(window, key);
            closed = !window->isVisible();
        });
        VersionCheckDisableWD::Get()->ShowModal();
        EXPECT_TRUE(driver.acted());
        EXPECT_TRUE(stayed) << "the window manager's close does nothing";
        EXPECT_TRUE(closed) << "the key pressed OK";
        EXPECT_FALSE(location.location().AutoCheckSWUpdates) << "as OK leaves it";
        EXPECT_EQ(AppGlobals::SWcheckTimer->GetMode(), ModeTimer::Mode::Off);
    }
}

} // namespace
