#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// One complete settings profile. Plain data: every reader takes the value it needs from
// the current location at the moment it needs it. Its numbers start at the defaults of the
// settings table (Preferences::RangeOf), and a loaded location holds them in their ranges.
class Location {
public:
    // A new location, with an identity of its own.
    Location();
    // The same location, to be edited apart: it keeps the identity.
    std::shared_ptr<Location> Clone() const;
    // Another location with the same settings and an identity of its own.
    std::shared_ptr<Location> Duplicate() const;

    // A new identity, unlike any other location's.
    static QString NewIdentity();

    // What the location is known by wherever it is stored: its place in the list changes
    // when another location is added or removed, this does not.
    QString identity;

    bool AddLocalPrefix = false;
    bool AlphaMenu = false;
    bool AutoCheckSWUpdates = true;
    bool AutoHideMain = false;
    bool awayiChatIfConnected = true;
    QString awayiChatMessage = QStringLiteral("On the phone");
    bool dblClickDial = true;
    bool Deprefix = false;
    QString DialPostfix;
    QString DialPrefix;
    bool DoNotShowInDock = false;
    qint32 DTMFPauseDuration = 0;
    qint32 DTMFToneDuration = 0;
    qint32 FlashDuration = 0;
    qint32 HangupDelay = 0;
    QString IntlChangePrefix;
    QString IntlCode;
    bool isMobile = false;
    bool LastNameFirst = false;
    QString LocalAddPrefix;
    QStringList LocalCodes;
    bool LogCalls = true;
    bool LogEvents = false;
    bool menuActionCard = false;
    bool menuActionClip = false;
    bool menuActionDial = false;
    bool menuActionSchedule = false;
    bool menuActionShow = true;
    bool menuActionSMS = false;
    qint32 MenuRecentNumber = 0;
    bool MenuShowTelvanta = true;
    bool MenuShowCompany = true;
    bool MenuShowDialClip = true;
    bool MenuShowGroups = true;
    bool MenuShowRecent = true;
    // The row of the port pop-up: 0 speaker, 1 the separator, n the system's port n - 2
    // (counted when the row was chosen). The port's name, when stored, decides which port
    // it is; the row serves settings kept without one.
    qint32 modemPort = 0;
    QString modemPortName;
    bool NoCallTone = false;
    bool pauseiTunesIfPlaying = true;
    bool PulseDialing = false;
    qint32 SettingsIndex = 0;
    bool showMenu = true;
    qint32 SoundVolume = 0;
    bool StripLocalCode = false;
    bool talkingNumbers = false;
    bool WaitDialTone = false;
    QString LocationName;
    bool changeVolume = false;
    qint32 volumeLevel = 0;
    QString DialLocalPrefix;
    QString DialLocalPostfix;
    QString DialNationalPrefix;
    QString DialNationalPostfix;
    QString DialInterPrefix;
    QString DialInterPostfix;
    bool KeepModemPortBusy = false;
    bool SoftHangup = false;
    bool MenuShowDialClipHK = true;
    QString MenuDialClipHK = QStringLiteral("D");
    bool MenuShowHangupHK = true;
    QString MenuHangupHK = QStringLiteral("H");
};

using LocationRef = std::shared_ptr<Location>;
