#pragma once

#include "platform/windows/Attention.h"

#include <QStringList>
#include <memory>

// Attention that reaches no desktop: answers IsFrontmost from `frontmost` and records
// "request: <message>", "withdrawn" (the request released) and "front" in `events`.
class RecordingAttention : public Attention {
public:
    bool IsFrontmost() const override;
    std::unique_ptr<Request> RequestAttention(const QString& message) override;
    void BringToFront() override;

    bool frontmost = true;
    // Shared with the requests, which may outlive the recorder.
    std::shared_ptr<QStringList> events = std::make_shared<QStringList>();
};

// Puts a RecordingAttention in place for the life of the object, then the real one again.
class ScopedRecordingAttention {
public:
    ScopedRecordingAttention();
    ~ScopedRecordingAttention();
    ScopedRecordingAttention(const ScopedRecordingAttention&) = delete;
    ScopedRecordingAttention& operator=(const ScopedRecordingAttention&) = delete;

    RecordingAttention* operator->() const { return recorder; }

private:
    RecordingAttention* recorder;
};
