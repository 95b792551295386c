/*
 * Checks that Globals::isiMacG5modem accepts a port only when the installed SystemInfo reports the
 * model PowerMac8,1 and the port is named modem, both whole and in any letter case.
 */
#include "dialing/InternalModem.h"
#include "platform/system/SystemInfo.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

class ModelSystemInfo : public SystemInfo {
public:
    explicit ModelSystemInfo(QByteArray model) : model(std::move(model)) {}
    QByteArray MachineModel() const override { return model; }

private:
    QByteArray model;
};

TEST(DialerInternalModem, OnlyTheModemPortOfThatOneModel)
{
    struct Case {
        QByteArray model;
        QString port;
        bool expected;
    };
    const QList<Case> cases = {
        {"PowerMac8,1", "modem", true},
        {"PowerMac8,1", "MODEM", true},
        {"powermac8,1", "Modem", true},
        {"PowerMac8,1", "Bluetooth-Modem", false},
        {"PowerMac8,1", "", false},
        {"PowerMac8,2", "modem", false},
        {"PowerMac8,1 ", "modem", false},
        {"", "modem", false},
    };
    for (const Case& c : cases) {
        SystemInfo::Install(std::make_unique<ModelSystemInfo>(c.model));
        EXPECT_EQ(Globals::isiMacG5modem(c.port), c.expected)
            << c.model.toStdString() << " / " << c.port.toStdString();
    }
    // Keeps the last row's model from reaching later tests. With no model installed by the test,
    // even a port named modem is refused.
    SystemInfo::Install(nullptr);
    EXPECT_FALSE(Globals::isiMacG5modem("modem"));
}

} // namespace
