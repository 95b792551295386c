#include "dialing/LocationPort.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "support/ModemCall.h"
#include "support/SerialByIdFolder.h"
#include "support/ShortAnswerTimeout.h"
#include "support/StoredLocations.h"

#include <QStringList>
#include <QTest>
#include <memory>

namespace {

constexpr int kWaitMs = 5000;
const QString kAcme = "usb-Acme_Voice_Modem_0042-if00";

class ModemPortByName : public ModemCall {
protected:
    void SetUp() override
    {
        ModemCall::SetUp();
        modem.Answer("AT&F", {"OK\r\n"});
        Preferences::ChangedHandler = [this] { ++changes; };
    }
    void TearDown() override
    {
        Preferences::ChangedHandler = {};
        ModemCall::TearDown();
    }

    // The serial ports besides the system's, in this order.
    static void ListPorts(const QList<const SimulatedModem*>& lines)
    {
        QStringList paths;
        for (const SimulatedModem* line : lines)
            paths.append(line->PortPath());
        qputenv("TELVANTA_SERIAL_PORTS", paths.join(':').toLocal8Bit());
    }
    // The row that the Modem tab's pop-up gives the port of line.
    static qint32 RowOf(const SimulatedModem& line)
    {
        return SerialPortCatalog::IndexOf(SerialPortCatalog::Ports(), line.PortPath()) + 2;
    }
    // A call to 5550100 whose dial command reaches line; it is hung up again.
    static bool Dialled(SimulatedModem& line)
    {
        const bool dialled = QTest::qWaitFor(
            [&] { return line.Received().contains("ATDT5550100\r"); }, kWaitMs);
        Globals::HangUpPhone();
        return dialled;
    }

    SerialByIdFolder byId;
    int changes = 0;
};

// After a replug the kernel gives the modem another name, and another device the name
// the modem had: the call goes to the modem, found by its stable name.
TEST_F(ModemPortByName, ARenamedModemIsDialledUnderItsNewName)
{
    SimulatedModem gps;
    const QString stable = byId.Link(kAcme, modem.PortPath());
    ListPorts({&modem, &gps});
    location().modemPort = RowOf(modem);
    location().modemPortName = stable;
    ASSERT_TRUE(StartCall("5550100"));
    ASSERT_TRUE(Dialled(modem));

    auto replugged = std::make_unique<SimulatedModem>();
    replugged->Answer("AT&F", {"OK\r\n"});
    modem.CloseLine();
    byId.Link(kAcme, replugged->PortPath());
    ListPorts({&gps, replugged.get()});
    ASSERT_TRUE(StartCall("5550100"));
    EXPECT_TRUE(Dialled(*replugged));
    EXPECT_EQ(gps.Received(), QByteArray());
    EXPECT_EQ(location().modemPortName, stable);

    // Unplugged: the call is refused, and the GPS still hears nothing.
    replugged.reset();
    EXPECT_FALSE(StartCall("5550100"));
    EXPECT_EQ(dialer()->PortFailure().Message(),
              QString("The modem on %1 is not connected.").arg(stable));
    EXPECT_EQ(gps.Received(), QByteArray());
}

// A port kept by its device path whose device has gone is not connected, while another
// device is listed in its row.
TEST_F(ModemPortByName, AStoredDevicePathWhoseDeviceIsGoneIsNotConnected)
{
    SimulatedModem other;
    location().modemPortName = modem.PortPath();
    const QString gone = modem.PortPath();
    modem.CloseLine();
    ListPorts({&other});
    ASSERT_EQ(location().modemPort, RowOf(other));

    EXPECT_FALSE(StartCall("5550100"));
    EXPECT_EQ(dialer()->PortFailure().Message(),
              QString("The modem on %1 is not connected.").arg(gone));
    EXPECT_EQ(Globals::LocationPort(location()), std::nullopt);
    EXPECT_EQ(other.Received(), QByteArray());
}

// Settings written before ports were kept by name hold the row alone. Once the modem in
// that row has answered, its stable name is kept, and a port listed before it later does
// not take its calls.
TEST_F(ModemPortByName, ARowOnlyPortKeepsTheNameOfTheModemThatAnswered)
{
    SimulatedModem newcomer;
    const QString stable = byId.Link(kAcme, modem.PortPath());
    ListPorts({&modem});
    LoadStoredLocations({"<key>ModemSerialPortNumber</key><integer>"
                         + QByteArray::number(RowOf(modem)) + "</integer>"});
    ASSERT_EQ(location().modemPortName, QString());
    const qint32 row = location().modemPort;

    ASSERT_TRUE(StartCall("5550100"));
    ASSERT_TRUE(Dialled(modem));
    EXPECT_EQ(location().modemPortName, stable);
    EXPECT_EQ(location().modemPort, row);
    EXPECT_EQ(changes, 1) << "the running program is told to save the settings";

    ListPorts({&newcomer, &modem});
    ASSERT_EQ(RowOf(newcomer), row);
    ASSERT_TRUE(StartCall("5550100"));
    EXPECT_TRUE(Dialled(modem));
    EXPECT_EQ(newcomer.Received(), QByteArray());
    EXPECT_EQ(changes, 1);
}

// A device path kept for a port that has a stable name gives way to that name once the
// modem has answered; a port that does not answer keeps the settings as they are.
TEST_F(ModemPortByName, OnlyAnAnsweringModemChangesTheStoredName)
{
    const ShortAnswerTimeout shortTimeout;
    SimulatedModem silent;
    ListPorts({&modem, &silent});
    location().modemPort = RowOf(silent);
    ASSERT_TRUE(StartCall("5550100"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, kWaitMs));
    EXPECT_EQ(location().modemPortName, QString());
    EXPECT_EQ(location().modemPort, RowOf(silent));

    const QString stable = byId.Link(kAcme, modem.PortPath());
    location().modemPort = RowOf(modem);
    location().modemPortName = modem.PortPath();
    ASSERT_TRUE(StartCall("5550100"));
    ASSERT_TRUE(Dialled(modem));
    EXPECT_EQ(location().modemPortName, stable);
    EXPECT_EQ(changes, 1);
}

// A number of the settings file that the modem would refuse reaches it inside the range
// the Modem tab offers.
TEST_F(ModemPortByName, StoredTimingsOutOfRangeReachTheModemClamped)
{
    LoadStoredLocations({"<key>ModemSerialPortNumber</key><integer>"
                         + QByteArray::number(RowOf(modem)) + "</integer>"
                         "<key>ModemSerialPortName</key><string>" + modem.PortPath().toUtf8()
                         + "</string><key>FlashDuration</key><integer>5000</integer>"
                           "<key>HangupDelay</key><integer>99</integer>"
                           "<key>ModemVolume</key><integer>9</integer>"});
    ASSERT_TRUE(StartCall("5550100"));
    ASSERT_TRUE(Dialled(modem));
    ASSERT_FALSE(modem.CommandLines().isEmpty());
    EXPECT_EQ(modem.CommandLines().first(), "AT&FE0S0=0S6=2S7=20S8=2S9=255S29=255X3M2L3\r");
}

} // namespace
