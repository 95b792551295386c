/*
 * Holds the one set of service entries, built on first use, and the fallbacks for the update timer
 * and the error window.
 */
#include "shell/SubsystemServices.h"

#include <cstdio>

namespace {

class IdleVersionCheckCron : public ModeTimer {
public:
    IdleVersionCheckCron() : ModeTimer(60000, Mode::Off) {}

protected:
    void Action() override {}
};

} // namespace

SubsystemServices& SubsystemServices::Current()
{
    static SubsystemServices services;
    return services;
}

std::unique_ptr<ModeTimer> SubsystemServices::NoVersionCheckCron()
{
    return std::make_unique<IdleVersionCheckCron>();
}

void SubsystemServices::ReportErrorOnStandardError(const QString& message, const QString& detail,
                                                   const QString& logNote)
{
    // The log note is printed before the detail, so a long backtrace does not separate it from the
    // message.
    std::fprintf(stderr, "%s\n%s\n%s\n", qUtf8Printable(message), qUtf8Printable(logNote),
                 qUtf8Printable(detail));
}
