/*
 * A whole first run is played against a simulated modem: the assistant is clicked through to its
 * end, then a number is dialled with the settings it left behind. The port and country chosen on
 * its pages must come out again as the command line that the modem receives.
 */
#include "SetupWindowFixture.h"

#include "dialing/CallControl.h"
#include "settings/DialRules.h"
#include "shell/CountryDialRuleReader.h"
#include "shell/ProjectResources.h"
#include "support/CallControlState.h"
#include "support/SimulatedModem.h"

namespace {

// The road of a first launch: the assistant is finished on a modem and a country, and the
// next dial request reaches that modem with the country's dial string.
TEST_F(SetupWindow, AFinishedAssistantDialsTheChosenModemUnderTheCountrysRules)
{
    const QList<CountryDialRule> rules = CountryDialRuleReader::Read(ProjectResources::CountryDialRules());
    qsizetype k = 0;
    // Skips countries that lack a code, and those whose country code has blanks around it, since
    // the code is joined to a "+" below.
    while (k < rules.size()
           && (rules.at(k).nationalPrefix.trimmed().isEmpty() || rules.at(k).countryCode.trimmed().isEmpty()
               || rules.at(k).internationalPrefix.trimmed().isEmpty()
               || rules.at(k).countryCode != rules.at(k).countryCode.trimmed()))
        ++k;
    ASSERT_LT(k, rules.size()) << "a country with all three codes";
    const CountryDialRule& rule = rules.at(k);

    SimulatedModem modem;
    modem.Answer("AT&F", {"OK\r\n"});
    // Set before the window opens, so that the port page can list the modem by its path.
    qputenv("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());
    CallControlState call;
    Open();

    Continue();
    Click(window->DialTypeRDO->Button(0));
    Continue();
    const int row = window->portPOP->findText(modem.PortPath());
    ASSERT_GE(row, 0);
    window->portPOP->setCurrentIndex(row);
    Continue();
    Click(window->mobileRDO->Button(1));
    Continue();
    Click(window->ClassRDO->Button(0));
    Click(window->BlindDialRDO->Button(1));
    Continue();
    Click(window->deprefixRDO->Button(0));
    Continue();
    // Countries start at row 2 of the pop-up, so entry k of the rules is row 2 + k, which is also
    // the SettingsIndex stored.
    Choose(window->SettingsListPOP, int(2 + k));
    for (int page = 6; page <= 10; ++page)
        Continue();
    ASSERT_TRUE(Gone());

    EXPECT_EQ(Preferences::CurrentLocation().SettingsIndex, 2 + k);
    // The country's own code gives way to its national prefix: with code 39 and prefix 0, "+39 555
    // 0100" would become "05550100".
    const QString dialString = Globals::DialStringOf("+" + rule.countryCode + " 555 0100");
    EXPECT_EQ(dialString, rule.nationalPrefix + "5550100");
    ASSERT_TRUE(Globals::DialNumber("Ann Lee", dialString));
    const QByteArray dialLine = "ATDT" + dialString.toLatin1() + "\r";
    // qWaitFor keeps the event loop running, for at most five seconds, until the line has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.CommandLines().contains(dialLine); }, 5000))
        << modem.Received().toStdString();
    Globals::HangUpPhone();
}

} // namespace
