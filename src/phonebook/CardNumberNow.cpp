#include "phonebook/CardNumberNow.h"

#include "dialing/CallControl.h"
#include "dialing/RecentCalls.h"
#include "settings/DialRules.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"

#include <algorithm>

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

qint32 PlaceAmongLabel(const QList<AddressBookContact::Phone>& phones, qsizetype index)
{
    qint32 place = 0;
    for (qsizetype i = 0; i < index && i < phones.size(); ++i) {
        if (phones.at(i).label == phones.at(index).label)
            ++place;
    }
    return place;
}

std::optional<QString> NumberInCard(const CardPhone& phone, const AddressBookContact& card)
{
    // The number shown, where the card still has it under the label, wherever it now stands
    // (a phone before it removed or added); else the one at its place (edited).
    const AddressBookContact::Phone* atPlace = nullptr;
    qint32 place = 0;
    for (const AddressBookContact::Phone& now : card.phones) {
        if (now.label != phone.label)
            continue;
        if (now.value == phone.shown)
            return phone.shown;
        if (place++ == phone.place)
            atPlace = &now;
    }
    if (!atPlace)
        return std::nullopt;
    return atPlace->value;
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
    const auto holding = only([&](const AddressBookContact& version) {
        return std::any_of(version.phones.cbegin(), version.phones.cend(), [&](const AddressBookContact::Phone& now) {
            return now.label == phone.label && now.value == phone.shown;
        });
    });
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
                    const std::optional<QString> number = card ? NumberInCard(phone, *card) : std::nullopt;
                    if (!number) {
                        TellNumberGone(nameText);
                        return;
                    }
                    then(*number);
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
