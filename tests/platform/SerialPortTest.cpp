#include "platform/SerialPort.h"
#include "support/SimulatedModem.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 5000;

SerialPort::Settings ModemLine()
{
    SerialPort::Settings settings;
    settings.ctsFlowControl = true;
    settings.dtrFlowControl = true;
    settings.xonXoffFlowControl = true;
    return settings;
}

TEST(SerialPortTest, OpensAPseudoTerminalWithoutErrorsAndTalks)
{
    SimulatedModem modem;
    SerialPort port;
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);
    QSignalSpy data(&port, &SerialPort::DataAvailable);

    // A pseudo-terminal has no DTR line; that is no failure.
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.LastError(), 0);

    port.Write("AT\r");
    EXPECT_TRUE(port.WaitWritten(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modem.Received() == "AT\r"; }, kWaitMs));

    modem.Send({"OK\r\n"});
    ASSERT_TRUE(data.wait(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.BytesAvailable() == 4; }, kWaitMs));
    EXPECT_EQ(port.Peek(), "OK\r\n");
    EXPECT_EQ(port.Read(2), "OK");
    EXPECT_EQ(port.Peek(), "\r\n");
    EXPECT_EQ(errors.count(), 0);

    port.Close();
    EXPECT_EQ(modem.OpenedElsewhere(), 0);
    EXPECT_EQ(port.Write("x"), -1);
    EXPECT_FALSE(port.WaitWritten(100));
}

TEST(SerialPortTest, ADeviceThatDoesNotOpenReportsOnlyItsResult)
{
    SerialPort port;
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);
    EXPECT_FALSE(port.Open("/dev/telvanta-no-such-device", ModemLine()));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(errors.count(), 0);
}

TEST(SerialPortTest, AVanishedDeviceReportsOnceAndStops)
{
    SimulatedModem modem;
    SerialPort port;
    ASSERT_TRUE(port.Open(modem.PortPath(), ModemLine()));
    QSignalSpy errors(&port, &SerialPort::ErrorOccurred);

    modem.CloseLine();
    ASSERT_TRUE(errors.wait(kWaitMs));
    QTest::qWait(200);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Peek().isEmpty());
}

} // namespace
