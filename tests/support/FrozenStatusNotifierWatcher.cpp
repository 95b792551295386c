/*
 * Parks the watcher's own thread on a semaphore, so calls to it wait unanswered until Thaw or the
 * destructor releases it.
 */
#include "support/FrozenStatusNotifierWatcher.h"

#include <QCoreApplication>

FrozenStatusNotifierWatcher::FrozenStatusNotifierWatcher(const QString& busAddress) : watcher(busAddress)
{
    thread.start();
    watcher.moveToThread(&thread);
    QMetaObject::invokeMethod(&watcher, [this] { frozen.acquire(); });
}

FrozenStatusNotifierWatcher::~FrozenStatusNotifierWatcher()
{
    Thaw();
    thread.quit();
    thread.wait();
}

void FrozenStatusNotifierWatcher::Thaw()
{
    if (thawed)
        return;
    thawed = true;
    frozen.release();
    // A QObject can only be moved away by the thread it lives in, so the move runs there while the
    // caller waits.
    QMetaObject::invokeMethod(
        &watcher, [this] { watcher.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
}
