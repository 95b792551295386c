/*
 * Installs a fake process list and a fake scripting service in place of the current ones, and
 * keeps references to both for the test. The two work together: the music player's requests look
 * up Processes::Current(), so changing processes.running changes how they are answered. The chat
 * requests make no such check.
 */
#include "support/FakeOtherPrograms.h"

#include "dialing/AroundCallActions.h"

const QString FakeOtherPrograms::iTunes = QStringLiteral("hook");
const QString FakeOtherPrograms::iChat = QStringLiteral("fez!");

bool FakeProcesses::IsRunning(const QString& creator)
{
    return running.contains(creator, Qt::CaseInsensitive);
}

void FakeProcesses::Quit(const QString& creator)
{
    quitAsked.append(creator);
    if (onQuit)
        onQuit();
}

// Callers record before they read their answer value, so onCall can still change it: setting
// pauseAnswer to "0" there makes that same pauseiTunes answer false.
void FakeScripting::Record(const QString& call)
{
    calls.append(call);
    if (onCall)
        onCall(call);
}

void FakeScripting::pauseiTunes(Answer answer)
{
    if (!Processes::Current().IsRunning(FakeOtherPrograms::iTunes)) {
        // An empty answer keeps "no player runs" apart from false, which means that the player was
        // asked and did not pause.
        answer(std::nullopt);
        return;
    }
    Record(QStringLiteral("pauseiTunes"));
    answer(pauseAnswer == QLatin1String("1"));
}

void FakeScripting::playiTunes(Answer answer)
{
    if (!Processes::Current().IsRunning(FakeOtherPrograms::iTunes)) {
        answer(std::nullopt);
        return;
    }
    Record(QStringLiteral("playiTunes"));
    answer(true);
}

QString FakeScripting::getMessageiChat()
{
    Record(QStringLiteral("getMessageiChat"));
    return chatMessage;
}

QString FakeScripting::awayiChat(const QString& message)
{
    Record(QStringLiteral("awayiChat:") + message);
    return awayAnswer;
}

void FakeScripting::availableiChat(const QString& message)
{
    Record(QStringLiteral("availableiChat:") + message);
}

namespace {
// These are globals that outlive a test, so they are cleared at both ends of the fakes' life to
// keep one test's paused or away state from reaching the next.
void ClearAroundCallState()
{
    Globals::iTunesWasPaused = false;
    Globals::iChatWasPutToAway = false;
    Globals::LastiChatMessage.clear();
}

template <typename Fake, typename Service>
Fake& InstallNew()
{
    auto fake = std::make_unique<Fake>();
    // Taken before the move, which leaves fake null. The reference holds only while the service
    // keeps this object installed.
    Fake& installed = *fake;
    Service::Install(std::move(fake));
    return installed;
}
} // namespace

FakeOtherPrograms::FakeOtherPrograms()
    : processes(InstallNew<FakeProcesses, Processes>()),
      scripting(InstallNew<FakeScripting, Scripting>())
{
    processes.running = {iTunes, iChat};
    ClearAroundCallState();
}

FakeOtherPrograms::~FakeOtherPrograms()
{
    // From here on the references processes and scripting must not be used.
    Processes::Install(nullptr);
    Scripting::Install(nullptr);
    ClearAroundCallState();
}
