#pragma once

#include "platform/windows/Alerts.h"

#include <QList>
#include <functional>

// Alerts that show nothing: each request is recorded and answered from a script of
// button numbers (the default button, 1, once the script is used up; nullopt stands for
// an alert the system refused).
class RecordingAlerts : public Alerts {
public:
    std::optional<int> StandardAlert(const Request& request) override;

    QList<Request> requests;
    QList<std::optional<int>> answers;
    // Runs while each alert is up, as the desktop goes on while an alert waits.
    std::function<void()> whileShown;
};

// Puts a RecordingAlerts in place for the life of the object, then the real alerts again.
class ScopedRecordingAlerts {
public:
    ScopedRecordingAlerts();
    ~ScopedRecordingAlerts();
    ScopedRecordingAlerts(const ScopedRecordingAlerts&) = delete;
    ScopedRecordingAlerts& operator=(const ScopedRecordingAlerts&) = delete;

    RecordingAlerts* operator->() const { return recorder; }
    RecordingAlerts& operator*() const { return *recorder; }

private:
    RecordingAlerts* recorder;
};
