#pragma once

#include <QString>

// One remembered call, its five values in the order every reader takes them.
struct RecentCallEntry {
    // 0 a number that belongs to no card (typed, clipboard, Services, an Apple event
    // without a kind), 1 a person, 2 a company, 3 the user's own card.
    qint32 type = 0;
    QString name;     // the name shown; for type 0 as a rule the number text itself
    QString location; // the phone's label, or "main" for a number that belongs to no card
    QString number;   // as stored on the card or as typed, neither cleaned nor rewritten
    QString ID;       // the address book's unique ID of the card, or empty

    friend bool operator==(const RecentCallEntry&, const RecentCallEntry&) = default;
};
