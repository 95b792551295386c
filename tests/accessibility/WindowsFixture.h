/*
 * Builds an address book and accessibility on top of the preferences tests' program, and clears up
 * the windows that a test opens. A test passes its window to Shown, which remembers it for
 * TearDown, or picks up one the program opened itself with TopLevel. The base class is set up
 * first and torn down last, so windows and address book go before the rest does.
 */
#pragma once

#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "platform/addressbook/AddressBook.h"
#include "prefswindow/PreferencesFixture.h"
#include "setup/SetupWD.h"
#include "support/AddressBookFile.h"

#include <QAccessible>
#include <QPointer>
#include <QTemporaryDir>

// The running program of the preferences tests with an address book of two cards (one of
// them with two numbers) and assistive technology listening; every window a test shows
// through Shown is closed and released after it.
class WindowTree : public PreferencesTest {
protected:
    static constexpr const char* Cards =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna;;;\r\nFN:Anna Smith\r\nUID:h-anna\r\n"
        "TEL;TYPE=WORK:555-12-34\r\nTEL;TYPE=HOME:(030) 777\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Acme\r\nORG:Acme\r\nUID:h-acme\r\n"
        "X-ABShowAs:COMPANY\r\nTEL;TYPE=MAIN:800-2263\r\nEND:VCARD\r\n";

    void SetUp() override
    {
        PreferencesTest::SetUp();
        // A fatal failure inside the helper only leaves the helper; the macro makes SetUp return
        // too.
        ASSERT_NO_FATAL_FAILURE(InstallAddressBookFile(dir, Cards));
        Globals::NeedUpdate = true;
        QAccessible::setActive(true);
    }

    void TearDown() override
    {
        // Marked ahead of the close() calls below, also on SetupWD windows that never went through
        // Shown.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* setup = qobject_cast<SetupWD*>(window))
                setup->closeConfirmed = true;
        }
        for (const QPointer<QWidget>& window : std::as_const(opened)) {
            if (window)
                window->close();
        }
        if (PhoneBookPlainWD* phoneBook = PhoneBookPlainWD::Instance())
            delete phoneBook;
        // A window that closing or the phone book's deletion already destroyed is null here, so
        // nothing is deleted twice.
        for (const QPointer<QWidget>& window : std::as_const(opened))
            delete window.data();
        // Objects left to deleteLater go now, while the address book is still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AddressBook::Install(nullptr);
        PreferencesTest::TearDown();
    }

    QWidget* Shown(QWidget* window)
    {
        opened << window;
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    template <typename T>
    static T* TopLevel()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(window))
                return found;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    QList<QPointer<QWidget>> opened;
};

