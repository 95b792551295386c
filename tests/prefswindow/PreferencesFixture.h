/*
 * Prepares a program with two locations and opens or closes its preferences window for the tests.
 * SetUp fills the bundle, starts the program and then replaces sheets, menu refreshes and system
 * volume with recorders, so tests can read what the window asked for. TearDown closes the window
 * before it puts the real pieces back. The helpers click, type and look up rows the way a user
 * would meet them.
 */
#pragma once

#include "app/StartupFixture.h"

#include "dialing/CallControl.h"
#include "platform/serial/SerialPortCatalog.h"
#include "prefswindow/PreferencesSheets.h"
#include "prefswindow/PreferencesWD.h"
#include "support/CountingSystemBeep.h"
#include "support/FakeSystemVolume.h"
#include "support/QtPrinters.h"
#include "toolkit/AreaCodesLimitedField.h"
#include "toolkit/HotKeyLetterField.h"
#include "toolkit/NumberEditField.h"
#include "toolkit/PhoneEditField.h"
#include "toolkit/PhoneLimitedEditField.h"
#include "toolkit/ProgressWheel.h"
#include "toolkit/SAEditField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

// A program started on two stored locations, "Home" (current) and "Office", with two
// extra serial ports, recorded sheets, services, beeps and system volume. Open() opens
// the preferences window.
class PreferencesTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // The pictures and the country table, read from whichever bundle is in place then.
        const QDir resources(TestPaths::AppDir() + "/Contents/Resources");
        // QFile::copy does not overwrite, so a file that the bundle already holds stays as it is.
        for (const QString& file : resources.entryList(QDir::Files))
            QFile::copy(resources.filePath(file), bundle.Path() + "/Contents/Resources/" + file);
        // The extra ports are separated by a colon.
        qputenv("TELVANTA_SERIAL_PORTS", "/tmp/telvanta-prefs-port-a:/tmp/telvanta-prefs-port-b");
        MakeApp();
        AppGlobals::SWcheckTimer = SubsystemServices::Current().NewVersionCheckCron();
        AppGlobals::SWcheckTimer->SetMode(ModeTimer::Mode::Repeat);
        for (const char* name : {"Home", "Office"}) {
            auto location = std::make_shared<Location>();
            location->LocationName = QString::fromLatin1(name);
            Preferences::Locations.append(location);
        }
        // An index into Preferences::Locations, set once the list holds the entry it points to.
        Preferences::cl = 0;

        // A copy taken before the recorders go in; TearDown writes it back, because Current() is
        // shared beyond this fixture.
        savedSheets = PreferencesSheets::Current();
        PreferencesSheets& sheets = PreferencesSheets::Current();
        sheets.ShowNewLocSheet = SheetRecorder("NewLocSheet");
        sheets.ShowEditLocSheet = SheetRecorder("EditLocSheet");
        sheets.ShowModemAdvanced = SheetRecorder("ModemAdvanced");
        sheets.ShowAdditionalPrefixes = SheetRecorder("AdditionalPrefixes");
        SubsystemServices::Current().RefreshLocationsMenu = [this] {
            services.calls << "RefreshLocationsMenu";
        };
        SubsystemServices::Current().RefreshLocationsTBMenu = [this] {
            services.calls << "RefreshLocationsTBMenu";
        };
        PreferencesWD::InstallServices();
        // The system volume starts at 0.5, the level the volume tests expect to be put back.
        volume = &FakeSystemVolume::InstallNew(0.5);
    }

    void TearDown() override
    {
        // The window goes first, while the recorders that it may still call are in place.
        CloseWindow();
        PreferencesSheets::Current() = savedSheets;
        SystemVolume::Install(nullptr);
        qunsetenv("TELVANTA_SERIAL_PORTS");
        StartupTest::TearDown();
    }

    PreferencesWD& Open()
    {
        PreferencesWD& window = PreferencesWD::Show();
        // Opening the window may record calls of its own. Dropping them lets a test count what its
        // own actions cause.
        services.calls.clear();
        return window;
    }

    static void CloseWindow()
    {
        if (PreferencesWD* window = PreferencesWD::Instance())
            window->close();
        // The closed window is deleted later by a posted event, which is carried out here at once.
        // References obtained from Open() are dangling afterwards, and the next Open() starts with
        // a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static Location& At(int index) { return *Preferences::Locations.at(index); }

    // The port pop-up's row of an extra port, after the system's own ports.
    static qint32 PortRow(const QString& path)
    {
        const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
        for (qsizetype i = 0; i < ports.size(); ++i) {
            // Two rows stand before the ports, so the first port in the catalog is row 2. A path
            // that is not listed gives -1.
            if (ports.at(i).systemLocation == path)
                return qint32(i + 2);
        }
        return -1;
    }

    static QStringList Rows(const QComboBox* popup)
    {
        QStringList rows;
        // Separators are recognised by their accessible description and come out as "-", which
        // keeps the positions in the list equal to the rows.
        for (int i = 0; i < popup->count(); ++i)
            rows << (popup->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator"
                         ? QStringLiteral("-")
                         : popup->itemText(i));
        return rows;
    }

    // Clicks a box as the user does.
    static void Click(QAbstractButton* button)
    {
        // A failed ASSERT leaves just this helper, and the calling test goes on after the reported
        // failure.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        // Eight pixels from the left edge lies on the indicator of a check box. The middle of a
        // wide box can lie beyond its caption, where a click does nothing.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // Types into a field as the user does: it gets the focus first.
    static void Type(QLineEdit* field, const QString& keys)
    {
        field->setFocus();
        QTest::keyClicks(field, keys);
    }

    std::function<void(PreferencesSheetHost&)> SheetRecorder(const QString& name)
    {
        // The name is copied into the recorder, which outlives the argument. The captured fixture
        // pointer is the reason why TearDown must remove the recorders.
        return [this, name](PreferencesSheetHost& host) {
            sheetCalls << name;
            if (sheetAction)
                sheetAction(host);
        };
    }

    QStringList sheetCalls;
    // What a recorded location sheet does before it returns.
    std::function<void(PreferencesSheetHost&)> sheetAction;
    ScopedCountingSystemBeep beeps;
    FakeSystemVolume* volume = nullptr;

private:
    PreferencesSheets savedSheets;
};
