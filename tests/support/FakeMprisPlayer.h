#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

// A media player on a bus, under the name org.mpris.MediaPlayer2.<name>, that answers
// remote control: its playback status and whether it can pause are set by the test, and
// it records the commands it is given (a pause makes it "Paused", play "Playing"). It
// answers from a thread of its own, so that an answer never depends on the main thread. A
// silent player owns its name and never answers, as a player that hangs.
class FakeMprisPlayer {
public:
    enum Answering { Answers, Silent };

    FakeMprisPlayer(const QDBusConnection& bus, const QString& name, const QString& status,
                    Answering answering = Answers);
    ~FakeMprisPlayer();
    FakeMprisPlayer(const FakeMprisPlayer&) = delete;
    FakeMprisPlayer& operator=(const FakeMprisPlayer&) = delete;

    bool Registered() const { return registered; }
    // Takes the player off the bus, as when it quits.
    void Quit();

    QString PlaybackStatus() const;
    void SetPlaybackStatus(const QString& status);
    void SetCanPause(bool canPause);
    QStringList Commands() const;

    // The state shared with the answering thread.
    struct State {
        mutable QMutex mutex;
        QString status;
        bool canPause = true;
        QStringList commands;
    };

private:
    QDBusConnection bus;
    QString serviceName;
    State state;
    QThread thread;
    QObject* root = nullptr;
    bool registered = false;
    // Holds a silent player's thread until the player goes.
    QSemaphore silence;
};

// The player interface of the object that FakeMprisPlayer puts on the bus.
class FakeMprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(bool CanPause READ CanPause)
public:
    FakeMprisPlayerAdaptor(QObject* root, FakeMprisPlayer::State& state);

    QString PlaybackStatus() const;
    bool CanPause() const;

public slots:
    void Pause();
    void Play();

private:
    FakeMprisPlayer::State& state;
};
