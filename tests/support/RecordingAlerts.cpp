/*
 * Keeps each alert request, runs the hook, then answers with the next scripted button.
 */
#include "support/RecordingAlerts.h"

std::optional<int> RecordingAlerts::StandardAlert(const Request& request)
{
    requests.append(request);
    // Runs before the script is read, so the hook can still add the answer.
    if (whileShown)
        whileShown();
    if (answers.isEmpty())
        return 1;
    return answers.takeFirst();
}

ScopedRecordingAlerts::ScopedRecordingAlerts() : recorder(new RecordingAlerts)
{
    Alerts::Install(std::unique_ptr<Alerts>(recorder));
}

ScopedRecordingAlerts::~ScopedRecordingAlerts() { Alerts::Install(nullptr); }
