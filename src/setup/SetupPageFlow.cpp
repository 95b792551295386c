/*
 * Computes the assistant's route from page numbers and the current choices alone, keeping no state
 * of its own. Next names the few pages where the route branches and otherwise counts up by one.
 * Back undoes the same branches, so a branch changed in one must be changed in the other.
 * ContinueEnabledOnEntry tests the choice of a page just entered.
 */
#include "setup/SetupPageFlow.h"

namespace SetupPageFlow {

namespace {

bool Chosen(qint32 choice) { return choice != SetupChoices::NoChoice; }

} // namespace

qint32 Next(qint32 page, const SetupChoices& choices)
{
    switch (page) {
    case DialingMode:
        return choices.UsesModem() ? ModemPort : NumbersHandling;
    case ModemType:
        return choices.IsStandardModem() ? ModemOptions : NumbersHandling;
    case NumbersHandling:
        return choices.Deprefixes() ? DeprefixSettings : StatusMenu;
    case Conclusion:
        return NoPage;
    default:
        return page >= Introduction && page < Conclusion ? page + 1 : NoPage;
    }
}

qint32 Back(qint32 page, const SetupChoices& choices)
{
    switch (page) {
    case NumbersHandling:
        // The dialing mode is asked before the modem type, because a type chosen earlier stays in
        // the choices after a switch to the speaker.
        if (!choices.UsesModem())
            return DialingMode;
        return choices.IsStandardModem() ? ModemOptions : ModemType;
    case StatusMenu:
        return choices.Deprefixes() ? DeprefixSettings : NumbersHandling;
    case Introduction:
        return NoPage;
    default:
        return page > Introduction && page <= Conclusion ? page - 1 : NoPage;
    }
}

bool ContinueEnabledOnEntry(qint32 page, const SetupChoices& choices)
{
    switch (page) {
    case DialingMode:
        return Chosen(choices.DialType);
    case ModemPort:
        return Chosen(choices.PortRow);
    case ModemType:
        return Chosen(choices.Mobile);
    case ModemOptions:
        return Chosen(choices.Class) && Chosen(choices.BlindDial);
    case NumbersHandling:
        return Chosen(choices.Deprefix);
    case DeprefixSettings:
        return Chosen(choices.CountryRow);
    case VersionCheck:
        return Chosen(choices.Updates);
    default:
        return true;
    }
}

} // namespace SetupPageFlow
