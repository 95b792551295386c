#include "platform/system/SystemInfo.h"

#include <QStringList>
#include <QSysInfo>

namespace {
std::unique_ptr<SystemInfo>& Installed()
{
    static std::unique_ptr<SystemInfo> info;
    return info;
}

int KernelPart(int index)
{
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    if (index >= parts.size())
        return 0;
    // "6.1.0-18-amd64": the third part ends at the first non-digit.
    QString digits;
    for (QChar c : parts.at(index)) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    return digits.toInt();
}
} // namespace

std::optional<int> SystemInfo::Gestalt(const QByteArray& selector) const
{
    // Linux has no Mac OS version; "sysv" answers with a version that every check of
    // the program accepts, and the three parts name the running kernel for the error log.
    if (selector == "sysv")
        return 0x1049;
    if (selector == "sys1")
        return KernelPart(0);
    if (selector == "sys2")
        return KernelPart(1);
    if (selector == "sys3")
        return KernelPart(2);
    return std::nullopt;
}

QByteArray SystemInfo::MachineModel() const
{
    return QSysInfo::currentCpuArchitecture().toLatin1();
}

const SystemInfo& SystemInfo::Current()
{
    static const SystemInfo real;
    return Installed() ? *Installed() : real;
}

void SystemInfo::Install(std::unique_ptr<SystemInfo> info) { Installed() = std::move(info); }
