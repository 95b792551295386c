#include "phonebook/CardNumberNow.h"

#include "dialing/CallControl.h"
#include "dialing/RecentCalls.h"
#include "settings/DialRules.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"

#include <algorithm>
#include <optional>

namespace Globals {

namespace {

void TellNoAnswer(const QString& nameText)
{
    const QString path = AddressBook::Current().Path();
    ErrorAlert(QStringLiteral("The address book %1 does not answer.").arg(path),
               QStringLiteral("The card of %1 could not be read from %2 within %3 seconds: the disk or the "
                              "server that holds it does not answer. Nothing was dialled. Try again once the "
                              "address book can be read.")
                   .arg(nameText, path)
                   .arg(std::chrono::seconds(AddressBook::CardReadTimeLimit).count()));
}

} // namespace

bool HoldsPhone(const AddressBookContact& card, const CardPhone& phone)
{
    return std::any_of(card.phones.cbegin(), card.phones.cend(), [&](const AddressBookContact::Phone& now) {
        return now.label == phone.label && now.value == phone.shown;
    });
}

AddressBookContactRef PickedCard(const CardPhone& phone, const QList<AddressBookContactRef>& versions)
{
    const AddressBookContact& listed = *phone.card;
    for (const AddressBookContactRef& version : versions) {
        if (version->SameContent(listed))
            return version;
    }
    // The one version that qualifies; none leaves it to the next test, and more than one
    // ends the search, since either might be the one listed.
    const auto only = [&](const auto& qualifies) -> std::optional<AddressBookContactRef> {
        AddressBookContactRef one;
        for (const AddressBookContactRef& version : versions) {
            if (!qualifies(*version))
                continue;
            if (one)
                return AddressBookContactRef();
            one = version;
        }
        return one ? std::optional(one) : std::nullopt;
    };
    if (listed.namesakesInFile == 1) {
        if (const auto named = only([&](const AddressBookContact& version) { return version.SameName(listed); }))
            return *named;
    }
    const auto holding = only([&](const AddressBookContact& version) { return HoldsPhone(version, phone); });
    if (holding)
        return *holding;
    // A UID the program made tells nothing that what the card holds did not.
    if (versions.size() == 1 && listed.versionsInFile == 1 && !listed.madeId)
        return versions.first();
    return nullptr;
}

void CardNumberNow(const CardPhone& phone, const QString& nameText, std::function<void(const QString& number)> then)
{
    ExceptionHandler::Guarded("Globals.CardNumberNow", [&] {
        if (!phone.card) {
            then(phone.shown);
            return;
        }
        // Compared with the card even where the book was read again since the change: the
        // row or item chosen may still show the number as it was before.
        AddressBook::Current().RecordFromItsFile(
            phone.card, [phone, nameText, then = std::move(then)](const AddressBook::CardNow& now) {
                ExceptionHandler::Guarded("Globals.CardNumberNow", [&] {
                    if (!now.answered) {
                        TellNoAnswer(nameText);
                        return;
                    }
                    const AddressBookContactRef card = PickedCard(phone, now.versions);
                    if (!card || !HoldsPhone(*card, phone)) {
                        TellNumberGone(nameText);
                        return;
                    }
                    then(phone.shown);
                });
            });
    });
}

void DialCardPhone(const CardPhone& phone, qint32 kind, const QString& name, const QString& label)
{
    const QString nameText = name + QStringLiteral(" (") + label + QStringLiteral(")");
    CardNumberNow(phone, nameText, [phone, kind, name, label, nameText](const QString& number) {
        // A call begun while the card was read (a second click) goes on undisturbed.
        if (ModemBusy())
            return;
        if (DialNumber(nameText, DialStringOf(number)))
            AddRecent(kind, name, label, number, phone.card ? phone.card->uniqueId : QString());
        else
            ModemError();
    });
}

void TellNumberGone(const QString& nameText)
{
    ErrorAlert(QStringLiteral("The number of %1 has changed.").arg(nameText),
               QStringLiteral("The address book no longer holds the number that was chosen, so "
                              "nothing was dialled. Choose the number again as the address book "
                              "shows it now."));
}

} // namespace Globals
