#pragma once

#include "phonebook/CardNumberNow.h"
#include "support/RecordingAlerts.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// What a dial of phone finds, waited for in the event loop: the number CardNumberNow hands
// over, or nothing where it told the user instead (told holds what the alert said).
struct CardNumberFound {
    std::optional<QString> number;
    QString told;
};

inline CardNumberFound FindCardNumberNow(const Globals::CardPhone& phone,
                                         int waitMs = 10000 * TELVANTA_TEST_TIME_SCALE)
{
    ScopedRecordingAlerts alerts;
    CardNumberFound found;
    bool handed = false;
    Globals::CardNumberNow(phone, QStringLiteral("Name (label)"), [&](const QString& number) {
        found.number = number;
        handed = true;
    });
    if (!QTest::qWaitFor([&] { return handed || !alerts->requests.isEmpty(); }, waitMs))
        ADD_FAILURE() << "the dial neither handed a number over nor told anything";
    if (!alerts->requests.isEmpty())
        found.told = alerts->requests.first().error;
    return found;
}

// The card of uniqueId as the book lists it now, as a row or a menu item keeps it (the first
// of that UID); where the book has none, a card of that UID that holds nothing else, as one
// gone since it was listed.
inline AddressBookContactRef ListedCard(const QString& uniqueId)
{
    if (AddressBookContactRef card = AddressBook::Current().RecordForUniqueId(uniqueId))
        return card;
    auto gone = std::make_shared<AddressBookContact>();
    gone->uniqueId = uniqueId;
    return gone;
}

// The number a dial of phone finds, or nothing where it finds none.
inline std::optional<QString> CardNumberNow(const Globals::CardPhone& phone)
{
    return FindCardNumberNow(phone).number;
}
