/*
 * Serves a player's D-Bus interface from a worker thread while the test reads and changes the same
 * State from its own. Once that thread runs, both sides take the state's mutex for each access.
 * The constructor starts the thread and then publishes root and the service name; the destructor
 * withdraws both, frees root in the worker and joins it.
 */
#include "support/FakeMprisPlayer.h"

#include <QDBusConnectionInterface>
#include <QMutexLocker>

namespace {
const QString PlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
} // namespace

FakeMprisPlayerAdaptor::FakeMprisPlayerAdaptor(QObject* root, FakeMprisPlayer::State& state)
    : QDBusAbstractAdaptor(root), state(state)
{
}

QString FakeMprisPlayerAdaptor::PlaybackStatus() const
{
    QMutexLocker lock(&state.mutex);
    return state.status;
}

bool FakeMprisPlayerAdaptor::CanPause() const
{
    QMutexLocker lock(&state.mutex);
    return state.canPause;
}

void FakeMprisPlayerAdaptor::Pause()
{
    QMutexLocker lock(&state.mutex);
    state.commands.append(QStringLiteral("Pause"));
    // A player that is not "Playing", a "Stopped" one for example, keeps its status, though the
    // command is still recorded.
    if (state.status == QLatin1String("Playing"))
        state.status = QStringLiteral("Paused");
}

void FakeMprisPlayerAdaptor::Play()
{
    QMutexLocker lock(&state.mutex);
    state.commands.append(QStringLiteral("Play"));
    state.status = QStringLiteral("Playing");
}

FakeMprisPlayer::FakeMprisPlayer(const QDBusConnection& bus, const QString& name,
                                 const QString& status, Answering answering)
    : bus(bus), serviceName(QStringLiteral("org.mpris.MediaPlayer2.") + name)
{
    state.status = status;
    // Without a parent, since Qt refuses to move an object that has one to another thread.
    root = new QObject;
    // A child of root, so it moves to the thread with root and is deleted with it.
    new FakeMprisPlayerAdaptor(root, state);
    root->moveToThread(&thread);
    thread.start();
    // Posted before the player is registered, so the worker blocks on the empty semaphore ahead of
    // the first request. The constructor itself does not wait for it.
    if (answering == Silent)
        QMetaObject::invokeMethod(root, [this] { silence.acquire(); });
    registered = this->bus.registerObject(PlayerPath, root)
                 && this->bus.registerService(serviceName);
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    Quit();
    // Must come before the blocking call below, which a silent player's worker could otherwise
    // never reach.
    silence.release();
    // Freed in its own thread, where the bus expects its signals.
    QMetaObject::invokeMethod(root, [this] { delete root; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

void FakeMprisPlayer::Quit()
{
    bus.unregisterService(serviceName);
    bus.unregisterObject(PlayerPath);
}

QString FakeMprisPlayer::PlaybackStatus() const
{
    QMutexLocker lock(&state.mutex);
    return state.status;
}

void FakeMprisPlayer::SetPlaybackStatus(const QString& status)
{
    QMutexLocker lock(&state.mutex);
    state.status = status;
}

void FakeMprisPlayer::SetCanPause(bool canPause)
{
    QMutexLocker lock(&state.mutex);
    state.canPause = canPause;
}

QStringList FakeMprisPlayer::Commands() const
{
    QMutexLocker lock(&state.mutex);
    return state.commands;
}
