/*
 * Drives a DBusService over a real session bus and checks what its handler is given and what the
 * caller gets back. The service and its client share one process and one thread, so each wait has
 * to keep the event loop running, or the call would never reach the service. A test registers the
 * service, waits until it owns its bus name, makes calls through the fixture's second connection,
 * then reads what the Recorder kept. The remaining tests follow the bus name itself: queued for,
 * handed over, freed and taken again.
 */
#include "platform/requests/DBusService.h"

#include "support/StandardErrorCapture.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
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
    // Both handler methods end here, so one switch governs events and service requests alike. A
    // reply is a move-only hand-off in this code: it is either called now or kept in the list, and
    // a kept one leaves its caller without an answer until a test calls it.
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
    void SetUp() override
    {
        // A skip here also skips the test body, but TearDown still runs, with `client` null.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "telvanta-test-client"));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override
    {
        // The connection object goes first: Qt closes a named connection only once the last
        // QDBusConnection that refers to it is gone.
        client.reset();
        QDBusConnection::disconnectFromBus("telvanta-test-client");
    }

    // Process 4242, for example, gets a name that ends in "test4242". The service and the client
    // both build it here, so they agree on it.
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
        // The spy is in place before the check below, so a reply that comes in between is not
        // missed. If none comes within 10 s, the reply returned has the type InvalidMessage, which
        // fails the callers' check for ReplyMessage.
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        if (!watcher.isFinished())
            finished.wait(10000);
        return watcher.reply();
    }

    // The bus gives the name a moment after it is asked for.
    static bool Owns(const DBusService& service)
    {
        return QTest::qWaitFor([&] { return service.IsRegistered(); }, 10000);
    }

    // Asks the bus rather than the service, so it can contradict what IsRegistered says. Blocking
    // is no problem here, since the bus daemon answers and not this process.
    bool ClientSeesOwner() const { return client->interface()->isServiceRegistered(Name()).value(); }

    // The owner of the name and the processes that wait for it.
    qsizetype QueuedOwners() const
    {
        const QDBusReply<QStringList> owners =
            client->interface()->call(QStringLiteral("ListQueuedOwners"), Name());
        // The bus answers with an error when nobody owns the name, which counts as 0. The owner
        // itself is in the list, so an owner with one process waiting gives 2.
        return owners.isValid() ? owners.value().size() : 0;
    }

    // Outlives each service, since the services are locals of the test bodies and hold on to this
    // handler.
    Recorder handler;
    std::unique_ptr<QDBusConnection> client;
};

TEST_F(DBusServiceTest, MethodsCarryTheEventsAndAnswerWithTheHandlersResult)
{
    DBusService service(handler, Name());
    // True from Register does not yet mean that the name is owned, as the test with a taken name
    // shows, so Owns has to follow before the first call.
    ASSERT_TRUE(service.Register());
    ASSERT_TRUE(Owns(service));

    struct Case {
        QString method;
        QList<QVariant> arguments;
        QString eventClass;
        QString eventID;
        QVariantHash parameters;
    };
    // Dial's seven arguments turn into seven parameters in the order given: the first becomes
    // "----", the fifth, 2, becomes "etyp", and the last, false, becomes "depr". The non-ASCII
    // name shows that text survives the trip.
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
    // With both answers tried, a reply that ignored the handler's result would fail in one of the
    // rounds.
    for (const bool answer : {true, false}) {
        handler.answer = answer;
        for (const Case& c : cases) {
            // Leaves just this call's event to count; the Recorder otherwise gathers them over all
            // six calls.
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
            // HangUp has no parameters, and the loop does nothing for it.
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
    ASSERT_TRUE(Owns(service));
    handler.answer = false;
    // The line break has to reach the handler unchanged, as part of the text.
    const QDBusMessage reply = Call("DialNumber", {"555 12\n34"});
    EXPECT_EQ(reply.arguments(), QList<QVariant>{false});
    const QList<std::pair<QString, QString>> expected = {{"555 12\n34", "dialNumber"}};
    EXPECT_EQ(handler.services, expected);
    EXPECT_TRUE(handler.events.isEmpty());
}

TEST_F(DBusServiceTest, AnAnswerGivenLaterReachesTheCallerThatWaits)
{
    DBusService service(handler, Name());
    ASSERT_TRUE(service.Register());
    ASSERT_TRUE(Owns(service));
    handler.later = true;
    for (const QString method : {"Dial", "HangUp", "GetURL", "DialNumber"}) {
        SCOPED_TRACE(method.toStdString());
        QList<QVariant> arguments;
        if (method == "Dial")
            arguments = {"555", "", "", "", 0, false, false};
        else if (method != "HangUp")
            arguments = {"telvanta://x"};
        // Call cannot be used here: it would wait for an answer that this test gives only further
        // down.
        QDBusMessage call = QDBusMessage::createMethodCall(Name(), DBusService::ObjectPath,
                                                           DBusService::Interface, method);
        call.setArguments(arguments);
        QDBusPendingCallWatcher watcher(client->asyncCall(call));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handler.waiting.size() == 1; }, 10000));
        // Keeps the event loop running for a while, so that an answer sent too early would have
        // time to arrive and be noticed.
        QTest::qWait(100);
        EXPECT_FALSE(watcher.isFinished()) << "no answer before the handler gives one";

        // Taking the reply out empties the list again, which the wait for size 1 in the next round
        // relies on. HangUp is answered with false and the others with true, so both values travel
        // the delayed way.
        handler.waiting.takeFirst()(method != "HangUp");

        ASSERT_TRUE(watcher.isFinished() || finished.wait(10000));
        ASSERT_EQ(watcher.reply().type(), QDBusMessage::ReplyMessage)
            << watcher.reply().errorMessage().toStdString();
        EXPECT_EQ(watcher.reply().arguments(), QList<QVariant>{method != "HangUp"});
    }
}

// Another process owns the name (a copy that has not ended yet): this one says so, waits
// in the bus's queue, and takes the name once that process lets it go; nobody takes it
// from this one then. One that ends while it waits leaves the queue.
TEST_F(DBusServiceTest, ATakenNameIsWaitedForAndTakenWhenFreed)
{
    ASSERT_TRUE(client->registerService(Name()));
    StandardErrorCapture errors;
    {
        DBusService service(handler, Name());
        ASSERT_TRUE(service.Register());
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors.SoFar().contains("another process owns the bus name " + Name()); }, 10000));
        // The client's connection as owner, plus the service waiting behind it.
        EXPECT_EQ(QueuedOwners(), 2);
        EXPECT_FALSE(service.IsRegistered());

        ASSERT_TRUE(client->unregisterService(Name()));
        ASSERT_TRUE(Owns(service));
        const QDBusMessage reply = Call("HangUp");
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(handler.events.size(), 1);
        // registerService does not queue by default, so this attempt fails at once and leaves no
        // entry behind that could take the name when the service ends.
        EXPECT_FALSE(client->registerService(Name()));
    }
    EXPECT_FALSE(ClientSeesOwner());
    const QString told = errors.Text();
    EXPECT_TRUE(told.contains("this copy now owns the bus name " + Name())) << told.toStdString();

    ASSERT_TRUE(client->registerService(Name()));
    {
        DBusService waiting(handler, Name());
        ASSERT_TRUE(waiting.Register());
        // The service has to be in the queue before it is destroyed, or the check that it leaves
        // the queue would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QueuedOwners() == 2; }, 10000));
    }
    EXPECT_EQ(QueuedOwners(), 1);
    ASSERT_TRUE(client->unregisterService(Name()));
    EXPECT_FALSE(ClientSeesOwner()) << "a service that ended while it waited took the name";
    // The service's object is gone from this process's connection too, which outlives the service.
    EXPECT_EQ(QDBusConnection::sessionBus().objectRegisteredAt(DBusService::ObjectPath), nullptr);
}

TEST_F(DBusServiceTest, TheNameIsFreedWhenTheServiceEnds)
{
    {
        DBusService service(handler, Name());
        ASSERT_TRUE(service.Register());
        ASSERT_TRUE(Owns(service));
        EXPECT_TRUE(ClientSeesOwner());
    }
    // Checked without waiting: the name has to be free by the time the destructor returns.
    EXPECT_FALSE(ClientSeesOwner());
    DBusService again(handler, Name());
    EXPECT_TRUE(again.Register());
    EXPECT_TRUE(Owns(again));
}

TEST_F(DBusServiceTest, GdbusCallsItFromOutside)
{
    const QString gdbus = QStandardPaths::findExecutable("gdbus");
    if (gdbus.isEmpty())
        GTEST_SKIP() << "gdbus is not installed";
    DBusService service(handler, Name());
    ASSERT_TRUE(service.Register());
    ASSERT_TRUE(Owns(service));

    QProcess process;
    // Waiting on the signal keeps the event loop running. QProcess::waitForFinished would block
    // it, and gdbus would wait in vain for the service in this same process.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(gdbus, {"call", "--session", "--dest", Name(), "--object-path",
                          DBusService::ObjectPath, "--method",
                          QString(DBusService::Interface) + ".Dial", "555", "", "", "", "0",
                          "false", "true"});
    ASSERT_TRUE(finished.wait(10000)) << "gdbus did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // gdbus prints a reply as a tuple, and a tuple of one value keeps its trailing comma. True is
    // the Recorder's default answer.
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), "(true,)");
    ASSERT_EQ(handler.events.size(), 1);
    EXPECT_EQ(handler.events.first().StringParameter("----"), "555");
    EXPECT_TRUE(handler.events.first().BooleanParameter("depr"));
}

} // namespace
