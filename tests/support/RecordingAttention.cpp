/*
 * Logs attention requests, their release and calls to the front in one shared list, so a test can
 * check their order.
 */
#include "support/RecordingAttention.h"

namespace {
class RecordedRequest : public Attention::Request {
public:
    explicit RecordedRequest(std::shared_ptr<QStringList> events) : events(std::move(events)) {}
    // Destroying the request is what withdraws it; the shared pointer keeps the list valid even
    // when the recorder has gone first.
    ~RecordedRequest() override { events->append("withdrawn"); }

private:
    std::shared_ptr<QStringList> events;
};
} // namespace

bool RecordingAttention::IsFrontmost() const { return frontmost; }

std::unique_ptr<Attention::Request> RecordingAttention::RequestAttention(const QString& message)
{
    events->append("request: " + message);
    return std::make_unique<RecordedRequest>(events);
}

void RecordingAttention::BringToFront() { events->append("front"); }

ScopedRecordingAttention::ScopedRecordingAttention() : recorder(new RecordingAttention)
{
    Attention::Install(std::unique_ptr<Attention>(recorder));
}

ScopedRecordingAttention::~ScopedRecordingAttention() { Attention::Install(nullptr); }
