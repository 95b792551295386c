/*
 * Turns the outcome of an attempt to use a modem port into text for the alert and the log. The
 * factories store a port name and a kind, and the texts are put together from these each time they
 * are asked for. Message and Explanation switch over the same kinds, so a new kind needs a case in
 * both, and LogText joins the two.
 */
#include "dialing/ModemPortFailure.h"

using Kind = SerialPort::OpenFailure::Kind;

ModemPortFailure ModemPortFailure::NotConnected(const QString& portName)
{
    ModemPortFailure failure;
    failure.portName = portName;
    // No opening was tried here, so only the kind is set; the NotFound texts need nothing but the
    // port name.
    failure.open.kind = Kind::NotFound;
    return failure;
}

ModemPortFailure ModemPortFailure::OfOpen(const QString& portName,
                                          const SerialPort::OpenFailure& open)
{
    ModemPortFailure failure;
    failure.portName = portName;
    failure.open = open;
    return failure;
}

QString ModemPortFailure::Message() const
{
    switch (open.kind) {
    // None leaves the switch for the closing text, which names no port.
    case Kind::None:
        break;
    case Kind::NotFound:
        return QStringLiteral("The modem on %1 is not connected.").arg(portName);
    case Kind::InUse:
        return QStringLiteral("The modem port %1 is in use by another application.").arg(portName);
    case Kind::LeftLocked:
        return QStringLiteral("The modem port %1 is locked by an application that has ended.")
            .arg(portName);
    case Kind::NotPermitted:
        return QStringLiteral("You may not use the modem port %1.").arg(portName);
    case Kind::Other:
        return QStringLiteral("The modem port %1 could not be opened.").arg(portName);
    }
    return QStringLiteral("The selected modem port is not available.");
}

QString ModemPortFailure::Explanation() const
{
    switch (open.kind) {
    case Kind::None:
        break;
    case Kind::NotFound:
        return QStringLiteral("Connect the modem, or choose the port it is on now on the Modem "
                              "tab of Preferences. Telvanta dials through no other port "
                              "meanwhile.");
    case Kind::InUse:
        // The order of the tests matters: without a lock file only the system's reason can be
        // told, and a process is named only when its number is above 0. A lock file with holderPid
        // 0 thus reaches the last text.
        if (open.lockFile.isEmpty()) {
            return QStringLiteral("Another application holds the port for itself (%1). Try "
                                  "again once it has let the port go.")
                .arg(open.reason);
        }
        if (open.holderPid > 0) {
            return QStringLiteral("Process %1 holds the port; its lock file is %2. Try again "
                                  "once that application has let the port go.")
                .arg(open.holderPid)
                .arg(open.lockFile);
        }
        return QStringLiteral("The lock file %1 marks the port as in use but names no process "
                              "that can be checked. If no application uses the port, remove "
                              "that file.")
            .arg(open.lockFile);
    case Kind::LeftLocked: {
        // No application may take a port whose lock file it cannot replace; the file is not
        // this user's to remove.
        const QString who = open.lockOwner == QLatin1String("root")
                                ? QStringLiteral("the administrator of this computer")
                                : QStringLiteral("%1 or the administrator of this computer")
                                      .arg(open.lockOwner);
        // One arg call fills all four places in a single pass, so a percent sign in the file name
        // is not taken for a place. With lockOwner "uucp", %4 becomes "uucp or the administrator
        // of this computer".
        return QStringLiteral("Its lock file %1 names process %2, which is no longer running, "
                              "and belongs to %3: no other user may remove it. Ask %4 to "
                              "remove that file (for example with \"sudo rm %1\"), then try "
                              "again.")
            .arg(open.lockFile, QString::number(open.holderPid), open.lockOwner, who);
    }
    case Kind::NotPermitted: {
        // Without a group name no adduser command can be given.
        if (open.group.isEmpty())
            return QStringLiteral("Ask the administrator of this computer for access to it.");
        // USER may be unset, and the placeholder then keeps the example command whole: for group
        // "dialout" it reads "sudo adduser YOUR-NAME dialout".
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = QStringLiteral("YOUR-NAME");
        return QStringLiteral("Only members of the group \"%1\" may use it. Ask the "
                              "administrator of this computer to add you to that group (for "
                              "example with \"sudo adduser %2 %1\"), then log out and log in "
                              "again: a new group counts from the next login.")
            .arg(open.group, user);
    }
    case Kind::Other:
        return QStringLiteral("The system says: %1.").arg(open.reason);
    }
    return QStringLiteral("The port chosen in Preferences is not among the system's serial "
                          "ports now. Choose the modem's port on the Modem tab of "
                          "Preferences.");
}

QString ModemPortFailure::LogText() const
{
    // For NotConnected("ttyS0") the line starts "Modem error. The modem on ttyS0 is not connected.
    // Connect the modem".
    return QStringLiteral("Modem error. ") + Message() + QLatin1Char(' ') + Explanation();
}
