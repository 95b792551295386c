#include "platform/serial/SerialPortCatalog.h"
#include "platform/serial/SystemSerialPorts.h"
#include "support/SerialByIdFolder.h"
#include "support/SimulatedModem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace {

class SerialPortCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return SystemSerialPorts::Kept().Listed(); }, 30000));
    }
    void TearDown() override { qunsetenv("TELVANTA_SERIAL_PORTS"); }
};

TEST_F(SerialPortCatalogTest, ExtraPathsFollowTheSystemsPortsOnceEach)
{
    const QList<SerialPortCatalog::Port> system = SerialPortCatalog::Ports();
    EXPECT_EQ(system.size(), QSerialPortInfo::availablePorts().size());

    SimulatedModem first;
    SimulatedModem second;
    QTemporaryDir dir;
    const QString link = dir.filePath("modem-link");
    ASSERT_TRUE(QFile::link(first.PortPath(), link));
    QStringList extra = {first.PortPath(), "", first.PortPath(), link, second.PortPath(),
                         "/dev/telvanta-missing"};
    if (!system.isEmpty())
        extra.append(system.first().systemLocation);
    qputenv("TELVANTA_SERIAL_PORTS", extra.join(':').toLocal8Bit());

    QList<SerialPortCatalog::Port> expected = system;
    expected.append({first.PortPath(), first.PortPath()});
    expected.append({second.PortPath(), second.PortPath()});
    // A path that does not exist yet keeps its row, so the rows after it stay put.
    expected.append(SerialPortCatalog::Port{"/dev/telvanta-missing", "/dev/telvanta-missing"});
    EXPECT_EQ(SerialPortCatalog::Ports(), expected);

    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(SerialPortCatalog::At(qint32(i)), expected.at(i));
    EXPECT_FALSE(SerialPortCatalog::At(-1).has_value());
    EXPECT_FALSE(SerialPortCatalog::At(qint32(expected.size())).has_value());
}

// The pop-ups list the system's ports and those of TELVANTA_SERIAL_PORTS alike, by the
// path that is opened where a device has no stable name; the rows keep the order of the system's names ("ttyS2" before
// "ttyS10"), which the stored port rows count by.
TEST_F(SerialPortCatalogTest, EveryPortIsShownByItsDevicePathInTheOrderOfTheSystemsNames)
{
    QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    if (system.isEmpty())
        GTEST_SKIP() << "the system lists no serial port here";
    const SerialByIdFolder noStableNames;
    SimulatedModem modem;
    qputenv("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());

    const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();

    ASSERT_EQ(ports.size(), system.size() + 1);
    const auto number = [](const QSerialPortInfo& info) {
        const QString name = info.portName();
        qsizetype digits = name.size();
        while (digits > 0 && name.at(digits - 1).isDigit())
            --digits;
        return std::pair(name.left(digits), name.mid(digits).toLongLong());
    };
    std::stable_sort(system.begin(), system.end(),
                     [&](const QSerialPortInfo& a, const QSerialPortInfo& b) { return number(a) < number(b); });
    for (qsizetype i = 0; i < system.size(); ++i) {
        EXPECT_EQ(ports.at(i).name, system.at(i).systemLocation());
        EXPECT_EQ(ports.at(i).systemLocation, system.at(i).systemLocation());
    }
    EXPECT_EQ(ports.last().name, modem.PortPath());
}

// A device with a stable name is listed, stored and found by it, under whatever kernel
// name it comes back; a stored name whose device is gone finds nothing, never another
// device.
TEST_F(SerialPortCatalogTest, APortIsFoundByItsStableNameAndByNothingElse)
{
    using Port = SerialPortCatalog::Port;
    const QString acme = "usb-Acme_Voice_Modem_0042-if00";
    SerialByIdFolder byId;
    SimulatedModem gps;
    auto modem = std::make_unique<SimulatedModem>();
    const QString firstPath = modem->PortPath();
    const QString stable = byId.Link(acme, firstPath);
    qputenv("TELVANTA_SERIAL_PORTS", (firstPath + ':' + gps.PortPath()).toLocal8Bit());

    const QList<Port> ports = SerialPortCatalog::Ports();
    ASSERT_GE(ports.size(), 2);
    const Port first{stable, firstPath};
    EXPECT_EQ(ports.at(ports.size() - 2), first);
    EXPECT_EQ(ports.last(), (Port{gps.PortPath(), gps.PortPath()}));
    EXPECT_EQ(SerialPortCatalog::Named(stable), first);
    EXPECT_EQ(SerialPortCatalog::Named(firstPath), first) << "a device path kept by hand";
    EXPECT_EQ(SerialPortCatalog::IndexOf(ports, firstPath), ports.size() - 2);

    // Replugged: the modem is another device now, listed after the GPS.
    modem = std::make_unique<SimulatedModem>();
    byId.Link(acme, modem->PortPath());
    qputenv("TELVANTA_SERIAL_PORTS", (gps.PortPath() + ':' + modem->PortPath()).toLocal8Bit());
    const Port again{stable, modem->PortPath()};
    EXPECT_EQ(SerialPortCatalog::Ports().last(), again);
    EXPECT_EQ(SerialPortCatalog::Named(stable), again);
    EXPECT_EQ(SerialPortCatalog::Named(firstPath), std::nullopt) << "the old device is gone";

    // Unplugged: the stable name leads nowhere, and no listed port takes its place.
    modem.reset();
    EXPECT_EQ(SerialPortCatalog::Ports().last(), (Port{again.systemLocation, again.systemLocation}));
    EXPECT_EQ(SerialPortCatalog::Named(stable), std::nullopt);
    QFile::remove(byId.Path(acme));
    EXPECT_EQ(SerialPortCatalog::Named(stable), std::nullopt);
}

// The system's list is made on a worker and swapped in; a device gone since is gone at once,
// and one the system has given a stable name is found at once by that name, so no look at
// the ports waits for a listing, not even while one is under way.
TEST_F(SerialPortCatalogTest, TheSystemsListIsMadeAsideAndADeviceThatCameOrWentIsSeenAtOnce)
{
    using Port = SerialPortCatalog::Port;
    SystemSerialPorts& kept = SystemSerialPorts::Kept();
    SerialByIdFolder byId;
    // A device the system lists. It is listed by the modem's own link, which goes with the
    // modem: the pseudo-terminal's number is free once the modem is gone, and this test's
    // next terminal or another test's may take it at once.
    auto listedModem = std::make_unique<SimulatedModem>();
    const QString listedPath = listedModem->PortPath();
    QMutex mutex;
    QStringList system = {listedPath};
    QSemaphore gate(1000);
    std::atomic<int> onEventLoop {0};
    const SystemSerialPorts::Lister before = SystemSerialPorts::Use([&] {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++onEventLoop;
        gate.acquire();
        gate.release();
        const QMutexLocker lock(&mutex);
        return system;
    });
    const auto swappedIn = [&](const QString& path) {
        return QTest::qWaitFor([&] { return kept.Locations().contains(path); }, 5000);
    };

    kept.LookAgain();
    ASSERT_TRUE(swappedIn(listedPath));
    EXPECT_EQ(SerialPortCatalog::Ports().first(), (Port {listedPath, listedPath}));
    EXPECT_EQ(SerialPortCatalog::Named(listedPath), (Port {listedPath, listedPath}));

    // A listing that takes its time: every look meanwhile is answered from what is known.
    gate.acquire(1000);
    kept.LookAgain();
    listedModem.reset();
    EXPECT_EQ(SerialPortCatalog::Named(listedPath), std::nullopt) << "a device gone is not connected";
    EXPECT_FALSE(SerialPortCatalog::Ports().contains(Port {listedPath, listedPath}));
    SimulatedModem plugged;
    const QString pluggedPath = QFileInfo(plugged.PortPath()).canonicalFilePath();
    const QString stable = byId.Link("usb-Acme_Voice_Modem_0042-if00", pluggedPath);
    EXPECT_EQ(SerialPortCatalog::Named(stable), (Port {stable, pluggedPath}))
        << "a device with a stable name, not listed yet";
    EXPECT_EQ(SerialPortCatalog::Named(pluggedPath), (Port {stable, pluggedPath}));
    SimulatedModem unlisted;
    EXPECT_EQ(SerialPortCatalog::Named(unlisted.PortPath()), std::nullopt)
        << "a terminal the system does not list, once the system's list is in";

    // The listing comes in: the device is among the system's ports in its place.
    {
        const QMutexLocker lock(&mutex);
        system = {pluggedPath};
    }
    gate.release(1000);
    kept.LookAgain();
    ASSERT_TRUE(swappedIn(pluggedPath));
    EXPECT_EQ(SerialPortCatalog::Ports().first(), (Port {stable, pluggedPath}));
    EXPECT_EQ(onEventLoop, 0) << "the system's ports are never listed on the event loop";

    SystemSerialPorts::Use(before);
    kept.LookAgain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kept.Locations().contains(pluggedPath); }, 30000));
}

} // namespace
