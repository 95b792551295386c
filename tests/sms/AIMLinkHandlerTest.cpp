/*
 * Takes an SMS from the Send button to the chat program through the real desktop services. The
 * first tests register a desktop entry for "aim:" and look up the scheme's handler. The
 * SMSHandOver tests put scripts in place of xdg-mime and xdg-open: the window hides at the click,
 * then is deleted when the opener succeeds, or comes back with its text and an alert. Results
 * arrive through the event loop, so the tests wait for them with qWaitFor.
 */
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SchemeHandlers.h"
#include "settings/Preferences.h"
#include "sms/SMSmessageField.h"
#include "sms/SMSsendWD.h"
#include "support/RecordingAlerts.h"
#include "support/StandInPrograms.h"
#include "toolkit/PhoneSMSLimitedEditField.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A desktop entry in the private home that registers a program for "aim:" links, removed
// again at the end.
class AIMHandlerEntry {
public:
    AIMHandlerEntry()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/applications");
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/telvanta-test-aim.desktop");
        // A local file object: it is written out and closed when the constructor ends, before a
        // test looks for the handler.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Chat\nExec=/bin/true %u\n"
                   "MimeType=x-scheme-handler/aim;\nNoDisplay=true\n");
    }
    ~AIMHandlerEntry() { QFile::remove(path); }

private:
    QString path;
};

// The desktop's handler of a scheme, once xdg-mime has answered.
QString HandlerOf(const QString& scheme)
{
    QObject context;
    std::optional<QString> answer;
    SchemeHandlers::DefaultHandler(scheme, &context, [&](const QString& handler) { answer = handler; });
    EXPECT_FALSE(answer.has_value()) << "answered from the event loop, not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
    // A text of its own for a missing answer, so that a timeout is not taken for the empty answer,
    // which means that no program is registered.
    return answer.value_or(QStringLiteral("(no answer)"));
}

bool Released(const QPointer<SMSsendWD>& window)
{
    // A window given to deleteLater() goes when its DeferredDelete event is delivered. Delivering
    // the waiting ones here lets the QPointer turn null at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

} // namespace

TEST(AIMLinkHandler, FoundOnlyWhileADesktopEntryRegistersTheScheme)
{
    ScopedRecordingAlerts alerts;
    EXPECT_EQ(HandlerOf("aim"), "");
    std::optional<bool> opened;
    // The return value and the callback say different things: here the call returns true, and the
    // outcome that arrives later is false.
    EXPECT_TRUE(DesktopServices::Current().OpenURL("aim:goim?screenname=5&message=Hi",
                                                   "the SMS message in a chat program",
                                                   [&](bool result) { opened = result; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 15000));
    EXPECT_FALSE(*opened) << "a link nobody opens is not reported as opened";
    ASSERT_EQ(alerts->requests.size(), 1) << "and the user is told";
    EXPECT_EQ(alerts->requests[0].error, "Could not open the SMS message in a chat program.");
    EXPECT_EQ(alerts->requests[0].explanation,
              "No program on this computer opened the link \"aim:goim?screenname=5&message=Hi\".");
    {
        AIMHandlerEntry entry;
        EXPECT_EQ(HandlerOf("aim"), "telvanta-test-aim.desktop");
        // The case of the scheme makes no difference to the lookup.
        EXPECT_EQ(HandlerOf("AIM"), "telvanta-test-aim.desktop");
    }
    // The entry's file went with the block above, and the answer has to follow, so an earlier
    // answer must not be reused.
    EXPECT_EQ(HandlerOf("aim"), "");
}

TEST(AIMLinkHandler, SchemeThatIsNoSchemeNamesNoHandler)
{
    AIMHandlerEntry entry;
    // With the entry in place, a name cut down or cleaned up to "aim" would find the handler; each
    // of these must give the empty answer instead. HandlerOf also requires that even these are
    // answered later, from the event loop.
    for (const char* scheme : {"", "aim;x", "aim x", "../aim", "-aim", "aim/../aim"})
        EXPECT_EQ(HandlerOf(scheme), "") << scheme;
}

// The SMS window over the real opener, with xdg-mime and xdg-open of the test's own.
class SMSHandOver : public ::testing::Test {
protected:
    // Without the flag the warning would come up with the window, and nothing here answers it. The
    // flag is static, so TearDown puts it back for later tests.
    void SetUp() override { Preferences::doNotShowAIMdialog = true; }
    void TearDown() override { Preferences::doNotShowAIMdialog = false; }

    // The window, shown with message typed in.
    QPointer<SMSsendWD> Compose(const QString& message)
    {
        // The window goes away by itself after a successful hand-over; a QPointer turns null then,
        // where a plain pointer would dangle.
        QPointer<SMSsendWD> window = new SMSsendWD("Ann", "+15550123");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::keyClicks(window->SMSmessageEDT, message);
        return window;
    }

    QPointer<SMSsendWD> Send(const QString& message)
    {
        QPointer<SMSsendWD> window = Compose(message);
        QTest::mouseClick(window->SendBTN, Qt::LeftButton);
        return window;
    }

    StandInPrograms programs;
    ScopedRecordingAlerts alerts;
};

TEST_F(SMSHandOver, SendDoesNotWaitForAHungXdgMime)
{
    // A desktop database that takes seconds to answer: a click that waited for it would
    // take as long.
    constexpr int HangMs = 3000;
    programs.Write("xdg-mime", "sleep " + QByteArray::number(HangMs / 1000) + "\necho chat.desktop");
    // The script stores its first argument in a file next to itself, which Got() reads back. The
    // '%s' matters: used as the format, the link's own "%2B" would be taken for a directive.
    programs.Write("xdg-open", "printf '%s' \"$1\" > \"$0.got\"");
    QPointer<SMSsendWD> window = Compose("Hi");
    QElapsedTimer clock;
    // Started after Compose, so that only the click is timed and not the opening and typing.
    clock.start();
    QTest::mouseClick(window->SendBTN, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), HangMs) << "Send returned to the event loop before xdg-mime answered";
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Released(window); }, 15000));
    EXPECT_EQ(programs.Got("xdg-open"), "aim:goim?screenname=%2B15550123&message=Hi");
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(SMSHandOver, AChatProgramThatFailsLateGivesTheMessageBack)
{
    // In the first case the opener would exit with 0, so the alert must come from the empty answer
    // of xdg-mime. "exit 4" fails only after 0.3 seconds, when the opener has already started, and
    // "killed" ends by a signal without an exit code of its own.
    const struct {
        const char* mode;
        QByteArray xdgMime, xdgOpen;
    } cases[] = {
        {"nothing registers aim:", "exit 0", "touch \"$0.got\"; exit 0"},
        {"exit 3", "echo chat.desktop", "exit 3"},
        {"exit 4", "echo chat.desktop", "sleep 0.3; exit 4"},
        {"killed", "echo chat.desktop", "kill -KILL $$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The recorder lasts for the whole test; an alert of the case before would end the wait
        // below at once.
        alerts->requests.clear();
        programs.Write("xdg-mime", c.xdgMime);
        programs.Write("xdg-open", c.xdgOpen);
        QPointer<SMSsendWD> window = Send("See you at 8");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }, 15000));
        EXPECT_EQ(alerts->requests[0].error, "Could not open the SMS message in a chat program.");
        ASSERT_FALSE(Released(window));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->phoneEDT->text(), "+15550123");
        EXPECT_EQ(window->SMSmessageEDT->toPlainText(), "See you at 8");
        // After a failure the window stays open, so the test has to delete it before the next
        // case.
        delete window;
    }
    EXPECT_TRUE(programs.Got("xdg-open").isEmpty()) << "no opener for a scheme nobody takes";
}
