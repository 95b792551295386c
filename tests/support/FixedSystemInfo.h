#pragma once

#include "platform/system/SystemInfo.h"

#include <QHash>

// A system that answers the Gestalt selectors it was given and no others.
class FixedSystemInfo : public SystemInfo {
public:
    explicit FixedSystemInfo(QHash<QByteArray, int> answers) : answers(std::move(answers)) {}

    std::optional<int> Gestalt(const QByteArray& selector) const override
    {
        const auto found = answers.constFind(selector);
        if (found == answers.constEnd())
            return std::nullopt;
        return *found;
    }

private:
    QHash<QByteArray, int> answers;
};

// Puts a FixedSystemInfo in place for the life of the object, then the real system again.
class ScopedSystemInfo {
public:
    explicit ScopedSystemInfo(QHash<QByteArray, int> answers)
    {
        SystemInfo::Install(std::make_unique<FixedSystemInfo>(std::move(answers)));
    }
    ~ScopedSystemInfo() { SystemInfo::Install(nullptr); }
    ScopedSystemInfo(const ScopedSystemInfo&) = delete;
    ScopedSystemInfo& operator=(const ScopedSystemInfo&) = delete;
};
