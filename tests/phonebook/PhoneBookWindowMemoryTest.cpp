/*
 * Guards against memory growth when the phone book window is opened and closed repeatedly. The
 * fixture installs a one-card address book and the window's services, then puts the shared globals
 * back. The test first compares the scroll bar palettes of two successive windows, then measures
 * the heap over many open, draw and close rounds.
 */
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "phonebook/PhoneBookList.h"
#include "shell/SubsystemServices.h"
#include "support/AddressBookFile.h"
#include "support/CurrentLocationScope.h"
#include "support/HeapInUse.h"
#include "support/PhoneBookWindowPlace.h"
#include "support/RecordingAlerts.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* const Cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna;;;\r\nUID:anna\r\n"
                          "TEL;TYPE=WORK:555-12-34\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n";

class PhoneBookWindowMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InstallAddressBookFile(dir, Cards));
        Globals::NeedUpdate = true;
        Globals::Groups.reset();
        StorePhoneBookWindowPlace();
        PhoneBookPlainWD::InstallServices();
    }

    void TearDown() override
    {
        delete PhoneBookPlainWD::Instance();
        SubsystemServices::Current() = savedServices;
        AddressBook::Install(nullptr);
        Globals::Groups.reset();
        Globals::NeedUpdate = true;
    }

    // Opens the window, draws it whole, and closes it as the user does (File > Close Window).
    static void OpenDrawAndClose()
    {
        PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
        QCoreApplication::processEvents();
        window->grab();
        window->close();
        // processEvents() alone does not carry out deferred deletes posted at this loop level, so
        // a window awaiting one would outlive its round and count as growth.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    CurrentLocationScope scope;
    ScopedRecordingAlerts alerts;
    // Initialised while the fixture is constructed, before SetUp installs the window's services,
    // so TearDown restores the earlier ones.
    SubsystemServices savedServices = SubsystemServices::Current();
};

} // namespace

TEST_F(PhoneBookWindowMemory, WindowsOpenedAgainShareOnePaletteAndKeepNoMemory)
{
    PhoneBookPlainWD* first = PhoneBookPlainWD::Show();
    // The key is copied out because the first window is gone before the second opens.
    const qint64 key = first->List->verticalScrollBar()->palette().cacheKey();
    delete first;
    PhoneBookPlainWD* second = PhoneBookPlainWD::Show();
    EXPECT_EQ(second->List->verticalScrollBar()->palette().cacheKey(), key)
        << "the style caches what it draws under the palette's key";
    delete second;

    const std::ptrdiff_t growth = HeapGrowth(50, 300, &OpenDrawAndClose);
    // The limit averages 1024 bytes per window, which leaves room for allocator noise but not for
    // a kept window.
    EXPECT_LT(growth, 300 * 1024) << growth << " bytes kept by 300 windows";
}
