#pragma once

#include "platform/system/Processes.h"
#include "platform/sound/Scripting.h"

#include <QStringList>
#include <functional>

// Running programs as a test sets them: the creator codes in running are running. Each
// request to quit is recorded in quitAsked, then onQuit runs, and the program keeps running.
class FakeProcesses : public Processes {
public:
    bool IsRunning(const QString& creator) override;
    void Quit(const QString& creator) override;

    QStringList running;
    QStringList quitAsked;
    std::function<void()> onQuit;
};

// Requests to other programs that reach none: each is recorded ("awayiChat:" and
// "availableiChat:" with their message) and answered at once from the values below. The
// music player's requests are answered "no player runs", and not recorded, unless the
// processes count iTunes ("hook") as running.
class FakeScripting : public Scripting {
public:
    void pauseiTunes(Answer answer) override;
    void playiTunes(Answer answer) override;
    QString getMessageiChat() override;
    QString awayiChat(const QString& message) override;
    void availableiChat(const QString& message) override;

    QStringList calls;
    QString pauseAnswer = QStringLiteral("1");
    QString awayAnswer = QStringLiteral("1");
    QString chatMessage = QStringLiteral("In a meeting");
    // Runs at every request, after it is recorded.
    std::function<void(const QString& call)> onCall;

private:
    void Record(const QString& call);
};

// Puts both fakes in place, with iTunes ("hook") and iChat ("fez!") running and the
// around-call state of Globals clear, while it lives; clears that state again afterwards.
class FakeOtherPrograms {
public:
    FakeOtherPrograms();
    ~FakeOtherPrograms();
    FakeOtherPrograms(const FakeOtherPrograms&) = delete;
    FakeOtherPrograms& operator=(const FakeOtherPrograms&) = delete;

    static const QString iTunes;
    static const QString iChat;

    FakeProcesses& processes;
    FakeScripting& scripting;
};
