#pragma once

#include <QByteArray>
#include <memory>
#include <optional>

// Answers to the system questions the program asks by Gestalt selector: "sysv" (the
// system version, one decimal digit per hexadecimal digit), "sys1"/"sys2"/"sys3" (its
// three parts) and "mnam" is answered by MachineModel. A missing answer is nullopt.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual std::optional<int> Gestalt(const QByteArray& selector) const;
    virtual QByteArray MachineModel() const;

    static const SystemInfo& Current();
    // Tests put a system of their own in place; nullptr restores the real one.
    static void Install(std::unique_ptr<SystemInfo> info);
};
