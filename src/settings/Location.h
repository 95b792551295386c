#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// One complete settings profile. Plain data: every reader takes the value it needs from
// the current location at the moment it needs it.
class Location {
public:
    Location();
    std::shared_ptr<Location> Clone() const;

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
    qint32 DTMFPauseDuration = 150;
    qint32 DTMFToneDuration = 150;
    // The touch-tone and pause lengths the settings offer, in ms.
    static constexpr qint32 MinDTMFDuration = 20;
    static constexpr qint32 MaxDTMFDuration = 255;
    qint32 FlashDuration = 700;
    qint32 HangupDelay = 10;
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
    qint32 MenuRecentNumber = 10;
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
    qint32 SoundVolume = 2;
    bool StripLocalCode = false;
    bool talkingNumbers = false;
    bool WaitDialTone = false;
    QString LocationName;
    bool changeVolume = false;
    qint32 volumeLevel = 100;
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
