/*
 * Tests the window that offers to install the plug-in: its look, its keys and buttons, and the
 * alert that follows an install. ShowModal returns once the window has closed, so each test first
 * sets up a ModalDriver whose callback acts on the open window, and checks the outcome after the
 * call. An install goes through the desktop entries, which the tests replace to see when the write
 * happens or to make it fail.
 */
#include "PluginHome.h"
#include "plugin/InstallPluginWD.h"
#include "support/MenuBarFrame.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Desktop entries that note, at each write, whether the offer window is still up.
class WatchedDesktopEntries : public DesktopEntries {
public:
    bool Write(const QString& fileName, const QByteArray& contents) override
    {
        // Noted before the real write, so it shows the state in which the install began.
        windowUpAtWrite = OfferWindows() > 0;
        return DesktopEntries::Write(fileName, contents);
    }
    static qsizetype OfferWindows()
    {
        qsizetype count = 0;
        // Counts visible windows, since a closed one may still exist as an object. The condition
        // adds 1 or 0 for each widget.
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<InstallPluginWD*>(widget) && widget->isVisible();
        return count;
    }
    // Starts as true so that a test expecting false also fails when nothing was written.
    bool windowUpAtWrite = true;
};

// The name must belong to a label or push button in the window; any other would end in a null
// pointer.
QString Text(QWidget* window, const char* name)
{
    if (auto* label = window->findChild<QLabel*>(name))
        return label->text();
    return window->findChild<QPushButton*>(name)->text();
}

TEST(InstallPluginWD, ShowsTheOfferWithInstallAsTheDefault)
{
    ModalDriver driver([](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), "Install Plugin");
        ExpectMenuBarAboveContent(*window, QSize(440, 219));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
        EXPECT_EQ(Text(window, "StaticText1"), "Install Address Book Plugin");
        EXPECT_EQ(Text(window, "StaticText3"), "Dial within Address Book");
        EXPECT_EQ(Text(window, "StaticText2"),
                  "Telvanta can be used to dial directly from the Address Book application. To let "
                  "Address Book dial phone numbers with Telvanta, an Address Book Plugin must be "
                  "installed.\n\nDo you want to install the plugin now?");
        auto* install = window->findChild<QPushButton*>("InstallBTN");
        auto* notNow = window->findChild<QPushButton*>("NotNowBTN");
        EXPECT_EQ(install->text(), "Install");
        EXPECT_EQ(notNow->text(), "Not Now");
        EXPECT_TRUE(install->isDefault());
        EXPECT_FALSE(notNow->isDefault());
        // The focus chain is a ring that also holds widgets the Tab key skips, so those are passed
        // over. Coming back to the Install button ends the loop, and the comparison then fails
        // instead of the test running forever.
        QWidget* next = install->nextInFocusChain();
        while (next != install && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, notNow) << "Install comes before Not Now";
    });
    InstallPluginWD::ShowModal();
    // The checks above run inside the callback, so without this the test would pass even if no
    // window came up.
    EXPECT_TRUE(driver.acted());
}

TEST(InstallPluginWD, ReturnInstallsAfterTheWindowHasClosedAndReportsSuccess)
{
    PluginHome home;
    ScopedRecordingAlerts alerts;
    auto watched = std::make_unique<WatchedDesktopEntries>();
    // The scoped object takes over the ownership below; this reference stays usable as long as
    // that object lives.
    WatchedDesktopEntries& entries = *watched;
    ScopedDesktopEntries scoped(std::move(watched));
    // Return goes to the window rather than to a button, so it installs through the default
    // button.
    ModalDriver driver([](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); });

    InstallPluginWD::ShowModal();

    EXPECT_TRUE(driver.acted());
    EXPECT_FALSE(entries.windowUpAtWrite);
    EXPECT_TRUE(QFile::exists(home.EntryPath()));
    ASSERT_EQ(alerts->requests.size(), 1);
    // Type 1 goes with the success message; the failed install below gives type 2.
    EXPECT_EQ(alerts->requests.first().alertType, 1);
    EXPECT_EQ(alerts->requests.first().error, "The Plug-In was successfully installed.");
    EXPECT_EQ(alerts->requests.first().explanation, "You can now start dial from Address Book.");
    EXPECT_EQ(WatchedDesktopEntries::OfferWindows(), 0);
}

TEST(InstallPluginWD, FailedInstallIsReported)
{
    PluginHome home;
    ScopedRecordingAlerts alerts;
    ScopedDesktopEntries failing(std::make_unique<FailingDesktopEntries>());
    ModalDriver driver([](QWidget* window) {
        QTest::mouseClick(window->findChild<QPushButton*>("InstallBTN"), Qt::LeftButton);
    });

    InstallPluginWD::ShowModal();

    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().alertType, 2);
    EXPECT_EQ(alerts->requests.first().error, "An error occurred during the Plug-In installation.");
    EXPECT_EQ(alerts->requests.first().explanation, "Please try reinstalling it again.");
}

TEST(InstallPluginWD, EscapeAndNotNowOnlyClose)
{
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Not Now");
        PluginHome home;
        ScopedRecordingAlerts alerts;
        bool closed = false;
        ModalDriver driver([&](QWidget* window) {
            if (byEscape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::mouseClick(window->findChild<QPushButton*>("NotNowBTN"), Qt::LeftButton);
            // Read right after the key or click, while the callback still runs, to show that this
            // input closed the window and not something later.
            closed = !window->isVisible();
        });

        InstallPluginWD::ShowModal();

        EXPECT_TRUE(closed);
        EXPECT_FALSE(QFile::exists(home.EntryPath()));
        // Declining must not even leave an empty applications folder behind.
        EXPECT_FALSE(QFile::exists(home.Folder()));
        EXPECT_TRUE(alerts->requests.isEmpty());
    }
}

TEST(InstallPluginWD, ARequestWhileOpenFindsTheOpenWindow)
{
    // Both pointers are compared as addresses and not followed after the call, so the test does
    // not depend on the window still existing then.
    QWidget* shown = nullptr;
    QWidget* found = nullptr;
    qsizetype windows = 0;
    ModalDriver driver([&](QWidget* window) {
        shown = window;
        // This nested call has to return while the first window is still up. The count that
        // follows would be 2 if it had opened another.
        InstallPluginWD::ShowModal();
        found = &InstallPluginWD::Instance();
        windows = WatchedDesktopEntries::OfferWindows();
    });

    InstallPluginWD::ShowModal();

    EXPECT_EQ(found, shown);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(WatchedDesktopEntries::OfferWindows(), 0);
}

} // namespace
