#pragma once

#include "app/MainApp.h"
#include "dialing/AskDialWD.h"
#include "dialing/CallControl.h"
#include "dialing/RecentCalls.h"
#include "platform/requests/AppleEvent.h"
#include "settings/Location.h"
#include "settings/Preferences.h"
#include "shell/Menu.h"
#include "support/CallControlState.h"
#include "support/CurrentLocationScope.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeStatusItem.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingAttention.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

inline void PrintTo(const RecentCallEntry& entry, std::ostream* out)
{
    *out << "{" << entry.type << ", " << entry.name.toStdString() << ", "
         << entry.location.toStdString() << ", " << entry.number.toStdString() << ", "
         << entry.ID.toStdString() << "}";
}

// The dial rules of the locations below turn this number into OwnDialString.
inline const QString OwnNumber = QStringLiteral("+99 (123) 555-0100");
inline const QString OwnDialString = QStringLiteral("9,5550100");
inline const QString CleanedOwnNumber = QStringLiteral("+991235550100");

// Own country 99 behind the access prefix 00, trunk prefix 0, area code 123, numbers of
// the own country and area dialled without them, and "9," before every number.
inline void SetDialRules(Location& location)
{
    location.IntlChangePrefix = QStringLiteral("00");
    location.IntlCode = QStringLiteral("99");
    location.LocalAddPrefix = QStringLiteral("0");
    location.LocalCodes = {QStringLiteral("123")};
    location.Deprefix = true;
    location.StripLocalCode = true;
    location.DialPrefix = QStringLiteral("9,");
}

// The application object as other programs reach it, with the call machinery behind it:
// one current location with dial rules whose calls are tones through fake outputs, the
// Phone Book window and the status menu as recorders, recorded alerts and attention.
class AppleEventFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        Fresh();
        SetDialRules(location());
        location().pauseiTunesIfPlaying = false;
        location().awayiChatIfConnected = false;
        MainApp::Platform platform;
        platform.instanceDirectory = instances.path();
        platform.NewStatusItem = [] { return std::make_unique<FakeStatusItem>(); };
        platform.busName = BusName();
        app = std::make_unique<MainApp>(bar, platform);
    }
    void TearDown() override
    {
        CloseAskWindows();
        // A recent-calls write under way ends under this test's settings, not in a later
        // test's event loop.
        EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 10000));
        app.reset();
        call.reset();
    }

    // A bus name of this test process, since test processes share one bus.
    static QString BusName()
    {
        return QStringLiteral("com.velnorware.telvanta.shelltest%1")
            .arg(QCoreApplication::applicationPid());
    }

    Location& location() { return Preferences::CurrentLocation(); }
    CallControlState& state() { return *call; }

    // No call, an empty call log and recent list and a fresh window and menu.
    CallControlState& Fresh()
    {
        call.reset();
        alerts->requests.clear();
        return call.emplace();
    }

    bool Send(const QString& eventClass, const QString& eventID, const QVariantHash& parameters = {})
    {
        return app->Event_HandleAppleEvent(AppleEvent(eventClass, eventID, parameters));
    }

    // The call lines of the call log: "Dial <label>\t<dial string>".
    QStringList Dialled() const { return call->LogRecords(); }

    // A modem on a port that cannot be opened: every dial fails.
    void UseMissingModem()
    {
        location().modemPort = 2;
        Preferences::CurrentLocation().modemPortName = "gone";
    }

    // The messages of the alerts shown once the event loop has run on, as it does after a
    // request from outside has had its answer; waits for the first.
    QStringList AlertsOnceAnswered() const
    {
        QStringList messages;
        if (!QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }, 10000))
            return messages;
        for (const Alerts::Request& request : alerts->requests)
            messages.append(request.error);
        return messages;
    }

    bool TonesPlaying() const { return outputs.Last() && outputs.Last()->IsRunning(); }

    static QList<AskDialWD*> AskWindows()
    {
        QList<AskDialWD*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<AskDialWD*>(widget);
            if (window && window->isVisible())
                windows.append(window);
        }
        return windows;
    }

    static void CloseAskWindows()
    {
        for (AskDialWD* window : AskWindows())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CurrentLocationScope scope;
    std::optional<CallControlState> call;
    FakeSoundOutputs outputs;
    ScopedRecordingAlerts alerts;
    ScopedRecordingAttention attention;
    QTemporaryDir instances;
    Menu bar;
    std::unique_ptr<MainApp> app;
};
