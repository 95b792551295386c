/*
 * Checks the wording a user gets when a modem port cannot be used. Open failures are built by
 * hand, so no serial port is needed, and turned into messages, explanations and log texts. A table
 * pairs each failure with its exact message and with fragments its explanation must hold, and one
 * loop checks them all. Failures that share a message are told apart by their explanations.
 */
#include "dialing/ModemPortFailure.h"
#include "support/ScopedEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Kind = SerialPort::OpenFailure::Kind;

// Sets only the kind; a test then fills in the details that its case is about, and the rest keep
// their defaults.
SerialPort::OpenFailure Failure(Kind kind)
{
    SerialPort::OpenFailure failure;
    failure.kind = kind;
    return failure;
}

TEST(ModemPortFailureTest, EachFailureIsToldAsWhatItIs)
{
    ScopedEnvironment environment;
    // The advice on joining a group names the user, so a fixed USER makes "sudo adduser anna
    // dialout" come out the same on every machine.
    environment.Set("USER", "anna");
    SerialPort::OpenFailure locked = Failure(Kind::InUse);
    locked.lockFile = "/var/lock/LCK..ttyUSB0";
    locked.holderPid = 4242;
    // A process number of 0 stands for a lock file that names no holder. The explanation then
    // points to the file and its removal instead of to a process.
    SerialPort::OpenFailure unreadableLock = locked;
    unreadableLock.holderPid = 0;
    SerialPort::OpenFailure leftByRoot = Failure(Kind::LeftLocked);
    leftByRoot.lockFile = "/run/lock/LCK..ttyUSB0";
    leftByRoot.holderPid = 4242;
    leftByRoot.lockOwner = "root";
    // Differs from the previous failure in the lock's owner alone, which changes whom the user is
    // told to ask: bert or the administrator, rather than just the administrator.
    SerialPort::OpenFailure leftByBert = leftByRoot;
    leftByBert.lockOwner = "bert";
    // The same kind as a foreign lock but without a lock file, so the explanation has only the
    // system's reason to give.
    SerialPort::OpenFailure exclusive = Failure(Kind::InUse);
    exclusive.reason = "Device or resource busy";
    SerialPort::OpenFailure forbidden = Failure(Kind::NotPermitted);
    forbidden.group = "dialout";
    forbidden.reason = "Permission denied";
    // With no group to join, the adduser advice would make no sense, and the explanation turns to
    // the administrator.
    SerialPort::OpenFailure forbiddenToAll = forbidden;
    forbiddenToAll.group.clear();
    SerialPort::OpenFailure other = Failure(Kind::Other);
    other.reason = "Inappropriate ioctl for device";

    struct Case {
        const char* what;
        ModemPortFailure failure;
        QString message;
        QStringList explained; // parts the explanation holds
    };
    // A default-made failure has no port name to show. A device found missing on opening gets the
    // same message as a named port that is not connected, since the remedy is the same.
    const QList<Case> cases = {
        {"a row without a port", ModemPortFailure(), "The selected modem port is not available.",
         {"not among the system's serial ports", "Preferences"}},
        {"a named port that is not there", ModemPortFailure::NotConnected("/dev/ttyUSB0"),
         "The modem on /dev/ttyUSB0 is not connected.", {"Connect the modem", "no other port"}},
        {"a device gone when opened", ModemPortFailure::OfOpen("/dev/ttyUSB0", Failure(Kind::NotFound)),
         "The modem on /dev/ttyUSB0 is not connected.", {"Connect the modem"}},
        {"another program's lock", ModemPortFailure::OfOpen("/dev/ttyUSB0", locked),
         "The modem port /dev/ttyUSB0 is in use by another application.",
         {"Process 4242", "/var/lock/LCK..ttyUSB0"}},
        {"a lock that names no process", ModemPortFailure::OfOpen("/dev/ttyUSB0", unreadableLock),
         "The modem port /dev/ttyUSB0 is in use by another application.",
         {"/var/lock/LCK..ttyUSB0", "remove that file"}},
        {"a lock left by root's ended program", ModemPortFailure::OfOpen("/dev/ttyUSB0", leftByRoot),
         "The modem port /dev/ttyUSB0 is locked by an application that has ended.",
         {"/run/lock/LCK..ttyUSB0", "process 4242, which is no longer running", "belongs to root",
          "Ask the administrator of this computer", "sudo rm /run/lock/LCK..ttyUSB0"}},
        {"a lock left by another user's ended program", ModemPortFailure::OfOpen("/dev/ttyUSB0", leftByBert),
         "The modem port /dev/ttyUSB0 is locked by an application that has ended.",
         {"belongs to bert", "Ask bert or the administrator"}},
        {"a port held in exclusive mode", ModemPortFailure::OfOpen("/dev/ttyUSB0", exclusive),
         "The modem port /dev/ttyUSB0 is in use by another application.", {"Device or resource busy"}},
        {"a port of a group the user is not in", ModemPortFailure::OfOpen("/dev/ttyUSB0", forbidden),
         "You may not use the modem port /dev/ttyUSB0.",
         {"group \"dialout\"", "sudo adduser anna dialout", "log out and log in again"}},
        {"a port no group may use", ModemPortFailure::OfOpen("/dev/ttyUSB0", forbiddenToAll),
         "You may not use the modem port /dev/ttyUSB0.", {"administrator"}},
        {"any other failure", ModemPortFailure::OfOpen("/dev/ttyUSB0", other),
         "The modem port /dev/ttyUSB0 could not be opened.", {"Inappropriate ioctl for device"}},
    };
    for (const Case& c : cases) {
        // Names the table row in a failed check, as all rows share the same lines below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.failure.Message(), c.message);
        // Only fragments are compared, so the sentences around them can be reworded without
        // touching the table, while the message above must match in full.
        for (const QString& part : c.explained)
            EXPECT_TRUE(c.failure.Explanation().contains(part)) << c.failure.Explanation().toStdString();
        EXPECT_FALSE(c.failure.Explanation().contains("Maybe"));
        // The log text is put together from the two texts already checked, so the log and the user
        // are told the same thing.
        EXPECT_EQ(c.failure.LogText(), "Modem error. " + c.message + " " + c.failure.Explanation());
    }
}

} // namespace
