#pragma once

#include "platform/requests/AppleEvent.h"

#include <QString>

// What an Apple event asks of the application, read from its codes and parameters; the
// application object carries it out. Codes are compared ignoring letter case.
struct AppleEventRequest {
    enum class Kind {
        NotHandled, // another class, or an ID the class does not have
        Dial,       // "VTLN"/"DIAL"
        HangUp,     // "VTLN"/"HGUP"
        OpenURL,    // "GURL"/"GURL": a link of the program's scheme or a "tel:" link
    };

    struct DialParameters {
        QString number;           // as the sender stores or shows it, untrimmed
        QString name;             // "name", else the number
        QString location;         // "loca", else "main"
        QString abid;             // "abid": the contact's address-book ID, or empty
        qint32 type = 0;          // "etyp": the recent call's type, passed on unchanged
        bool noDialRules = false; // "drul" or "depr": dial the cleaned number as it is
    };

    Kind kind = Kind::NotHandled;
    DialParameters dial; // for Kind::Dial
    QString url; // for Kind::OpenURL

    static AppleEventRequest Read(const AppleEvent& event);
};
