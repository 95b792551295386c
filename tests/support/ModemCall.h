#pragma once

#include "dialing/CallControl.h"
#include "settings/Location.h"
#include "support/RecordingMessageBox.h"
#include "support/SimulatedModem.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

// A current location whose modem is a SimulatedModem, reached through the serial-port
// catalog as a user's port would be, and a record of how each call ended.
class ModemCall : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Location& location();
    // What call control does to start a call: a new dialler unless the location keeps the
    // port, Init, then Dial. False when the port did not open.
    bool StartCall(const QString& number);
    Dialer* dialer() const { return Globals::mainDialer.get(); }

    SimulatedModem modem;
    RecordingMessageBox* messages = nullptr;
    // One entry per end of a call: its reason, or none.
    QList<std::optional<QString>> ends;
};
