/*
 * Runs the D-Bus service inside the test process and calls it as a client would, checking that
 * calls arrive at the handler with their arguments and that the handler's answer travels back. The
 * service and the client share one thread, so waiting for a reply must keep the event loop
 * running, or the service could never receive the call. A recording handler stores what it gets
 * and answers at once or on demand. Further tests cover a bus name that is taken, its release when
 * the service ends, and a call from a separate program.
 */
#include "platform/DBusService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers each request with `answer`, at once, or later when `later` is set: the answers
// then wait in `waiting` for the test to give them.
struct Recorder : DBusService::Handler {
    void HandleAppleEvent(const AppleEvent& event, Answer reply) override
    {
        events.append(event);
        Give(std::move(reply));
    }
    void ServicePerform(const QString& text, const QString& message, Answer reply) override
    {
        services.append({text, message});
        Give(std::move(reply));
    }
    // An answer is a callback that is moved along: it is either called here or parked in the list,
    // where the test must take it out and call it for the caller to get a reply.
    void Give(Answer reply)
    {
        if (later)
            waiting.append(std::move(reply));
        else
            reply(answer);
    }
    bool answer = true;
    bool later = false;
    QList<Answer> waiting;
    QList<AppleEvent> events;
    QList<std::pair<QString, QString>> services;
};

// The service under test answers on this process's session-bus connection; the calls come
// over a second connection, as they would from another program. Each test process takes a
// bus name of its own, since tests run in parallel on one bus.
class DBusServiceTest : public ::testing::Test {
protected:
    // A machine without a session bus skips these tests instead of failing them. The skip leaves
    // client null, which TearDown tolerates.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "telvanta-test-client"));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override
    {
        // The handle goes first, since Qt keeps a named connection open until the last
        // QDBusConnection referring to it is gone.
        client.reset();
        QDBusConnection::disconnectFromBus("telvanta-test-client");
    }

    // The name depends on the process id alone, so tests within one process share it and each has
    // to give it up before the next can register.
    static QString Name()
    {
        return QStringLiteral("com.velnorware.telvanta.test%1")
            .arg(QCoreApplication::applicationPid());
    }

    // Calls without blocking the event loop that has to deliver the call to the service (a
    // QDBusInterface would block on introspecting it).
    QDBusMessage Call(const QString& method, const QList<QVariant>& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Name(), DBusService::ObjectPath,
                                                           DBusService::Interface, method);
        call.setArguments(arguments);
        QDBusPendingCallWatcher watcher(client->asyncCall(call));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        // The wait spins the event loop for up to ten seconds. It is left out when the reply is
        // already in, because the finished signal would not come a second time.
        if (!watcher.isFinished())
            finished.wait(10000);
        return watcher.reply();
    }

    Recorder handler;
    std::unique_ptr<QDBusConnection> client;
};

TEST_F(DBusServiceTest, MethodsCarryTheEventsAndAnswerWithTheHandlersResult)
{
    DBusService service(handler, Name());
    ASSERT_TRUE(service.Register());

    struct Case {
        QString method;
        QList<QVariant> arguments;
        QString eventClass;
        QString eventID;
        QVariantHash parameters;
    };
    // Dial's arguments are listed in call order and its parameters in the same order, so "AB:1",
    // the fourth argument, is expected under "abid" and the number 2 under "etyp". The non-ASCII
    // name and the ampersand must arrive unchanged.
    const QList<Case> cases = {
        {"Dial",
         {QString::fromUtf8("+49 (30) 123"), QString::fromUtf8("Zoë & Co"), "work", "AB:1", 2,
          true, false},
         "VTLN",
         "DIAL",
         {{"----", QString::fromUtf8("+49 (30) 123")}, {"name", QString::fromUtf8("Zoë & Co")},
          {"loca", "work"}, {"abid", "AB:1"}, {"etyp", 2}, {"drul", true}, {"depr", false}}},
        {"HangUp", {}, "VTLN", "HGUP", {}},
        {"GetURL", {"telvanta://x"}, "GURL", "GURL", {{"----", "telvanta://x"}}},
    };
    // Both answers are tried, so a service that replied with a constant would fail.
    for (const bool answer : {true, false}) {
        handler.answer = answer;
        for (const Case& c : cases) {
            // Emptied before each call so that exactly one event can be expected after it.
            handler.events.clear();
            const QDBusMessage reply = Call(c.method, c.arguments);
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
                << c.method.toStdString() << ": " << reply.errorMessage().toStdString();
            EXPECT_EQ(reply.arguments(), QList<QVariant>{answer}) << c.method.toStdString();
            ASSERT_EQ(handler.events.size(), 1) << c.method.toStdString();
            const AppleEvent& event = handler.events.first();
            EXPECT_EQ(event.EventClass(), c.eventClass);
            EXPECT_EQ(event.EventID(), c.eventID);
            // Values are compared as text, so the number 2 is expected as "2" and true as "true".
            // HangUp expects no parameters and passes through without a comparison.
            for (auto it = c.parameters.begin(); it != c.parameters.end(); ++it)
                EXPECT_EQ(event.StringParameter(it.key()), it.value().toString())
                    << c.method.toStdString() << " " << it.key().toStdString();
        }
    }
    EXPECT_TRUE(handler.services.isEmpty());
}

TEST_F(DBusServiceTest, DialNumberIsTheServicesRequest)
{
    DBusService service(handler, Name());
    ASSERT_TRUE(service.Register());
    handler.answer = false;
    // The line break inside the number must reach the handler as it is; the service passes the
    // text on without tidying it.
    const QDBusMessage reply = Call("DialNumber", {"555 12\n34"});
    EXPECT_EQ(reply.arguments(), QList<QVariant>{false});
    const QList<std::pair<QString, QString>> expected = {{"555 12\n34", "dialNumber"}};
    EXPECT_EQ(handler.services, expected);
    // This method goes to ServicePerform alone and must not produce an event as well.
    EXPECT_TRUE(handler.events.isEmpty());
}

TEST_F(DBusServiceTest, AnAnswerGivenLaterReachesTheCallerThatWaits)
{
    DBusService service(handler, Name());
    ASSERT_TRUE(service.Register());
    handler.later = true;
    for (const QString method : {"Dial", "HangUp", "GetURL", "DialNumber"}) {
        SCOPED_TRACE(method.toStdString());
        QList<QVariant> arguments;
        // Dial takes seven arguments, HangUp none and the other two a single string.
        if (method == "Dial")
            arguments = {"555", "", "", "", 0, false, false};
        else if (method != "HangUp")
            arguments = {"telvanta://x"};
        QDBusMessage call = QDBusMessage::createMethodCall(Name(), DBusService::ObjectPath,
                                                           DBusService::Interface, method);
        call.setArguments(arguments);
        // Call() is no use here: it waits for the reply, which this test gives only further down.
        QDBusPendingCallWatcher watcher(client->asyncCall(call));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handler.waiting.size() == 1; }, 10000));
        // Gives a reply sent too early the time to arrive; checked at once, the next expectation
        // would prove little.
        QTest::qWait(100);
        EXPECT_FALSE(watcher.isFinished()) << "no answer before the handler gives one";

        // Taking the answer out leaves the list empty for the next method. HangUp is answered with
        // false and the others with true, so the reply has to carry the handler's value.
        handler.waiting.takeFirst()(method != "HangUp");

        ASSERT_TRUE(watcher.isFinished() || finished.wait(10000));
        ASSERT_EQ(watcher.reply().type(), QDBusMessage::ReplyMessage)
            << watcher.reply().errorMessage().toStdString();
        EXPECT_EQ(watcher.reply().arguments(), QList<QVariant>{method != "HangUp"});
    }
}

TEST_F(DBusServiceTest, ATakenNameIsAFailureAndLeavesNothingBehind)
{
    // The client's connection owns the name first, so the service, on the process's own
    // connection, cannot get it.
    ASSERT_TRUE(client->registerService(Name()));
    {
        DBusService service(handler, Name());
        EXPECT_FALSE(service.Register());
        EXPECT_FALSE(service.IsRegistered());
        // A failed registration must not leave the object exported on the connection, where it
        // would outlive the attempt.
        EXPECT_EQ(QDBusConnection::sessionBus().objectRegisteredAt(DBusService::ObjectPath),
                  nullptr);
    }
    // Gives the name back for other tests in this process, which use the same one.
    client->unregisterService(Name());
}

TEST_F(DBusServiceTest, TheNameIsFreedWhenTheServiceEnds)
{
    {
        DBusService service(handler, Name());
        ASSERT_TRUE(service.Register());
        // The bus is asked over the client's connection, so the answer reflects what another
        // program would see.
        EXPECT_TRUE(client->interface()->isServiceRegistered(Name()).value());
    }
    EXPECT_FALSE(client->interface()->isServiceRegistered(Name()).value());
    // Registering once more in the same process shows that the object path is free again as well
    // as the name.
    DBusService again(handler, Name());
    EXPECT_TRUE(again.Register());
}

TEST_F(DBusServiceTest, GdbusCallsItFromOutside)
{
    const QString gdbus = QStandardPaths::findExecutable("gdbus");
    if (gdbus.isEmpty())
        GTEST_SKIP() << "gdbus is not installed";
    DBusService service(handler, Name());
    ASSERT_TRUE(service.Register());

    QProcess process;
    // Waiting on this signal keeps the event loop running, so the service can answer gdbus.
    // QProcess::waitForFinished would block the loop and the call would go unanswered.
    QSignalSpy finished(&process, &QProcess::finished);
    // gdbus takes the arguments as text in Dial's order; the last one, "true", is the value
    // expected under "depr" below.
    process.start(gdbus, {"call", "--session", "--dest", Name(), "--object-path",
                          DBusService::ObjectPath, "--method",
                          QString(DBusService::Interface) + ".Dial", "555", "", "", "", "0",
                          "false", "true"});
    ASSERT_TRUE(finished.wait(10000)) << "gdbus did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // gdbus prints a reply as a tuple, so a single true appears as "(true,)". It comes from the
    // recorder's default answer.
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), "(true,)");
    ASSERT_EQ(handler.events.size(), 1);
    EXPECT_EQ(handler.events.first().StringParameter("----"), "555");
    EXPECT_TRUE(handler.events.first().BooleanParameter("depr"));
}

} // namespace
