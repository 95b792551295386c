/*
 * Changes the modem and dial rules in the preferences window and then dials, to show that the next
 * call uses them. A simulated modem on its own serial port records the command.
 */
#include "prefswindow/PreferencesFixture.h"

#include "settings/DialRules.h"
#include "support/CallControlState.h"
#include "support/SimulatedModem.h"

namespace {

class PreferencesDialThrough : public PreferencesTest {};

bool WaitFor(const std::function<bool()>& done)
{
    for (int waited = 0; waited < 5000 && !done(); waited += 20)
        QTest::qWait(20);
    return done();
}

} // namespace

TEST_F(PreferencesDialThrough, ModemAndDialRuleChangesOfTheCurrentLocationActOnTheNextDial)
{
    SimulatedModem modem;
    modem.Answer("AT&F", {"OK\r\n"});
    // The dial command gets no reply, so the test ends the call itself with HangUpPhone().
    modem.Answer("ATD", {});
    qputenv("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());
    CallControlState call;
    PreferencesWD& w = Open();

    w.serialPortsPOP->setCurrentIndex(PortRow(modem.PortPath()));
    Click(w.PulseDialCHK);
    Type(w.IntCodeEDT, "49");
    Type(w.IntChangeEDT, "00");
    Type(w.LocalAddEDT, "0");
    Type(w.LocalCodeEDT, "30");
    Click(w.AddLocalCHK);
    w.EditField1->setText("555 1234");
    // The prefix 0 goes before 555 1234 and the blank is dropped; pulse dialling later adds the P.
    EXPECT_EQ(w.StaticText22->text(), "05551234");

    ASSERT_TRUE(Globals::DialNumber("Test", Globals::DialStringOf("555 1234")));
    EXPECT_TRUE(WaitFor([&] { return modem.Received().contains("ATDP05551234\r"); }))
        << modem.Received().toStdString();
    Globals::HangUpPhone();
}
