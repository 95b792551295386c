/*
 * Follows calls from dialling to the log window: two are dialled through the simulated modem, and
 * the window then shows, searches, marks and clears what was logged. After each step the window's
 * text is compared with the log or with the calls expected in it.
 */
#include "dialing/LogModule.h"
#include "log/LogToolbar.h"
#include "log/LogWD.h"
#include "log/clearLogConfirmWD.h"
#include "support/CallControlState.h"
#include "support/ModemCall.h"
#include "toolkit/SATextArea.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

// Calls dialled through a SimulatedModem, as the program dials them, logged by call
// control and then read in the log window.
class LogOfModemCalls : public ModemCall {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the call control lives entirely within
        // it.
        ModemCall::SetUp();
        call.emplace();
        location().LogCalls = true;
        location().LogEvents = true;
        modem.Answer("AT&F", {"OK\r\n"});
        // Answering BUSY ends each call by itself, which is what Dial waits for.
        modem.Answer("ATD", {"BUSY\r\n"});
    }
    void TearDown() override
    {
        delete LogWD::Instance();
        call.reset();
        ModemCall::TearDown();
    }

    void Dial(const QString& label, const QString& number)
    {
        // Counted before dialling, so that a call which ends at once is still noticed. A failed
        // ASSERT leaves only this helper; the test then stops at its own count of logged calls.
        const qsizetype before = ends.size();
        ASSERT_TRUE(Globals::DialNumber(label, number));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() > before; }, 5000));
    }

    std::optional<CallControlState> call;
};

} // namespace

TEST_F(LogOfModemCalls, WindowShowsSearchesMarksAndClearsTheCallsOfTheModem)
{
    Dial("Anna Berg (work)", "0301234");
    Dial("Bob Stone (mobile)", "0175555");
    const QString file = LogModule::LogGet();
    ASSERT_EQ(file.count("\tDial "), 2) << file.toStdString();

    LogWD* window = LogWD::Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->LogFieldEDT->toPlainText(), file);

    // Typed in capitals to show that the search ignores case.
    QTest::keyClicks(window->SearchField, "ANNA");
    // The filter runs when this pause after the last key is over, so the text is read only then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->FilterPause->isActive(); }));
    const QString shown = window->LogFieldEDT->toPlainText();
    EXPECT_TRUE(shown.contains("\tDial Anna Berg (work)\t0301234"));
    EXPECT_FALSE(shown.contains("Bob"));
    // One match is one line, and the filter keeps no line end.
    EXPECT_FALSE(shown.contains('\n'));

    window->SearchCancel->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->FilterPause->isActive(); }));
    window->LogToolbar1->MarkItem->trigger();
    EXPECT_TRUE(LogModule::LogGet().startsWith(file));
    // What follows the old text is the new mark, so marking appends and changes nothing before it.
    EXPECT_TRUE(LogModule::LogGet().mid(file.size()).startsWith("===== "));
    EXPECT_EQ(window->LogFieldEDT->toPlainText(), LogModule::LogGet());

    window->LogToolbar1->ClearItem->trigger();
    ASSERT_NE(clearLogConfirmWD::Instance(), nullptr);
    // The log is emptied by this confirmation, not by the toolbar item alone.
    QTest::mouseClick(clearLogConfirmWD::Instance()->PushButton1, Qt::LeftButton);
    EXPECT_EQ(LogModule::LogGet(), "");
    EXPECT_EQ(window->LogFieldEDT->toPlainText(), "");
}
