/*
 * Checks that the paths in TELVANTA_SERIAL_PORTS, separated by colons, follow the system's own
 * ports in the list, and that At finds the same rows by index. The system's list is read first, as
 * the base for what is expected.
 */
#include "platform/SerialPortCatalog.h"
#include "support/SimulatedModem.h"

#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SerialPortCatalogTest : public ::testing::Test {
protected:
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
    // Only three of these may add a row: the empty entry, the repeat, the link that leads to the
    // first modem, and a system port already listed all drop out.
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
    // Just outside both ends, At gives no value.
    EXPECT_FALSE(SerialPortCatalog::At(-1).has_value());
    EXPECT_FALSE(SerialPortCatalog::At(qint32(expected.size())).has_value());
}

} // namespace
