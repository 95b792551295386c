#pragma once

#include "support/FakeStatusNotifierWatcher.h"

#include <QSemaphore>
#include <QString>
#include <QThread>

// A panel that froze (a hung xfce4-panel, a shell stopped in a debugger): its watcher owns its
// name on the bus and takes every call, but answers none until the test thaws it.
class FrozenStatusNotifierWatcher {
public:
    explicit FrozenStatusNotifierWatcher(const QString& busAddress);
    ~FrozenStatusNotifierWatcher();
    FrozenStatusNotifierWatcher(const FrozenStatusNotifierWatcher&) = delete;
    FrozenStatusNotifierWatcher& operator=(const FrozenStatusNotifierWatcher&) = delete;

    bool Registered() const { return watcher.Registered(); }
    // Lets it answer what it was asked, and all that comes later.
    void Thaw();
    // What registered with it; read once it has thawed.
    const FakeStatusNotifierWatcher& Watcher() const { return watcher; }

private:
    FakeStatusNotifierWatcher watcher;
    QThread thread;
    QSemaphore frozen;
    bool thawed = false;
};
