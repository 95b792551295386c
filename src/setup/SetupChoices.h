#pragma once

#include <QString>
#include <QtGlobal>

// What the setup assistant's pages hold at one moment: the page flow, the summary and the
// finish read the choices from here, never from the stored settings. A radio pair holds
// the index of its selected button, or NoChoice; a pop-up its chosen row, or NoChoice.
// A new assistant starts from these values.
struct SetupChoices {
    static constexpr qint32 NoChoice = -1;

    qint32 DialType = NoChoice; // page 1: 0 modem, 1 speaker
    qint32 PortRow = NoChoice;  // page 2: the row of the system's serial-port list
    QString PortRowText;        // the name that row showed when the list was filled
    qint32 Mobile = NoChoice;   // page 3: 0 mobile phone, 1 standard modem
    qint32 Class = NoChoice;    // page 4: 0 US-Class, 1 W-Class
    qint32 BlindDial = NoChoice; // page 4: 0 wait for a dial tone, 1 blind dialling
    qint32 Deprefix = NoChoice; // page 5: 0 yes, 1 no
    qint32 CountryRow = NoChoice; // page 6: 0 "Custom", 1 the separator, 2 + k rule k
    QString CountryRowText;
    QString IntCode;    // page 6, as typed or filled in from a country
    QString IntChange;
    QString LocalAdd;
    QString LocalCodes; // area codes separated by blanks
    bool ShowMenu = true; // page 7
    bool AlphaMenu = false;
    bool MenuActionDial = false;
    bool MenuActionShow = true;
    bool MenuActionClip = false;
    qint32 Updates = 0; // page 9: 0 automatic checks, 1 manual

    bool UsesModem() const { return DialType == 0; }
    bool IsMobilePhone() const { return Mobile == 0; }
    bool IsStandardModem() const { return Mobile == 1; }
    bool Deprefixes() const { return Deprefix == 0; }
};
