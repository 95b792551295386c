#include "settings/Preferences.h"

#include "platform/files/AdvisoryLock.h"
#include "platform/files/OrderedDict.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/files/PropertyListMerge.h"
#include "platform/files/WriteInFlight.h"
#include "settings/LocationsMerge.h"
#include "settings/NumberCleaning.h"
#include "settings/SettingsChanges.h"
#include "shell/AlertFunctions.h"
#include "shell/AppGlobals.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace Preferences {

QList<LocationRef> Locations;
qint32 cl = 0;
bool mainWDOpen = false;
qint32 mainTop = 0;
qint32 mainLeft = 0;
qint32 mainWidth = 0;
qint32 mainHeight = 0;
QDateTime LastSWUpdateCheck = QDateTime::currentDateTimeUtc();
QDateTime SWUpdateRetryTime = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
qint32 SWUpdateFailures = 0;
bool doNotShowAIMdialog = false;
qint32 currentGroup = 0;
qint32 splitPosition = 0;

namespace {

const QString kPrefVersion = QStringLiteral("PrefVersion");
const QString kLocations = QStringLiteral("Locations");
const QString kLocalAreaCodes = QStringLiteral("LocalAreaCodes");
const QString kCurrentLocation = QStringLiteral("CurrentLocation");
constexpr int kStoredVersion = 231;

// Whether the latest failed save has been told; a save that succeeds clears it.
bool notSavedTold = false;
// Whether the start told the user the file is damaged: the save that keeps it aside then
// tells only standard error.
bool damageTold = false;

// The domain as this run read it or last saved it, as memory holds it (with the defaults
// and the ranges applied: those are not this run's changes). Other copies of the program
// may save while this one runs: a save writes only what this run changed since
// (PreferencesDomain::PrepareChanges).
OrderedDict lastStored;
// The identities this run gave locations it read without one, for as long as the file
// holds them so: such a location is found in the file by its name.
QSet<QString> readWithoutIdentity;
// The identity of the location that was current at that time, and whether the user has
// chosen the current location since: a choice is written over another copy's.
QString storedChoice;
bool choiceMade = false;

// The stored type of a key follows from the type of what it holds: bool a Boolean,
// qint32 an integer number, QDateTime a real number of total seconds, QString a string,
// QStringList an array of strings. Save and Load both walk these tables, in this order.
using StateField = std::variant<bool*, qint32*, QDateTime*>;
struct StateKey {
    const char* key;
    StateField field;
};

const StateKey kStateKeys[] = {
    {"PBVisible", &mainWDOpen},
    {"PBWindowTop", &mainTop},
    {"PBWindowLeft", &mainLeft},
    {"PBWindowWidth", &mainWidth},
    {"PBWindowHeight", &mainHeight},
    {"LastUpdateCheckDate", &LastSWUpdateCheck},
    {"UpdateCheckRetryDate", &SWUpdateRetryTime},
    {"UpdateCheckFailures", &SWUpdateFailures},
    {"DoNotShowAIMdialog", &doNotShowAIMdialog},
    {"PBCurrentGroup", &currentGroup},
    {"PBSplitPosition", &splitPosition},
    {"CurrentLocation", &cl},
};

using LocationField = std::variant<bool Location::*, qint32 Location::*, QString Location::*,
                                   QStringList Location::*>;
struct LocationKey {
    const char* key;
    LocationField field;
    // A string that the dial rules put into dial strings: the preferences window lets only
    // dial characters be typed into it, and a value from the file is held to the same.
    bool dialled = false;
    // A number's range and default: a value from the file outside the range is held at its
    // nearest end, as the windows offer no other and the modem would refuse it.
    SettingRange range = {0, 0, 0};
};

constexpr LocationKey Dialled(const char* key, QString Location::*field)
{
    return {key, field, true};
}

constexpr LocationKey Number(const char* key, qint32 Location::*field, SettingRange range)
{
    return {key, field, false, range};
}

// A row of a list that the program fills at run time has no fixed last row.
constexpr qint32 kAnyRow = std::numeric_limits<qint32>::max();

constexpr LocationKey kLocationKeys[] = {
    {"LocationName", &Location::LocationName},
    Number("ModemSerialPortNumber", &Location::modemPort, {0, kAnyRow, 0}),
    {"ModemSerialPortName", &Location::modemPortName},
    {"WaitForDialTone", &Location::WaitDialTone},
    {"NoCallTone", &Location::NoCallTone},
    {"IsMobile", &Location::isMobile},
    {"KeepModemPortBusy", &Location::KeepModemPortBusy},
    Number("ModemVolume", &Location::SoundVolume, {0, 3, 2}),
    {"UsePulseDialing", &Location::PulseDialing},
    {"SoftwareHangup", &Location::SoftHangup},
    Number("DTMFToneDuration", &Location::DTMFToneDuration, {20, 255, 150}),
    Number("DTMFPauseDuration", &Location::DTMFPauseDuration, {20, 255, 150}),
    {"ChangeVolumeOnDialing", &Location::changeVolume},
    Number("VolumeLevel", &Location::volumeLevel, {0, 100, 100}),
    {"DoNotShowInDock", &Location::DoNotShowInDock},
    Number("HangupDelay", &Location::HangupDelay, {1, 20, 10}),
    Number("FlashDuration", &Location::FlashDuration, {10, 2550, 700}),
    {"DialWithDoubleClick", &Location::dblClickDial},
    {"PBWindowAutoHide", &Location::AutoHideMain},
    {"PBLastNameFirst", &Location::LastNameFirst},
    {"UseTalkingNumbers", &Location::talkingNumbers},
    {"LogCalls", &Location::LogCalls},
    {"LogEvents", &Location::LogEvents},
    {"PauseiTunes", &Location::pauseiTunesIfPlaying},
    {"AwayiChat", &Location::awayiChatIfConnected},
    {"AwayiChatMessage", &Location::awayiChatMessage},
    {"DeprefixNumbers", &Location::Deprefix},
    {"AddLocalPrefix", &Location::AddLocalPrefix},
    {"StripLocalCode", &Location::StripLocalCode},
    Number("CountrySettingsIndex", &Location::SettingsIndex, {0, kAnyRow, 0}),
    {"InternationalCode", &Location::IntlCode},
    Dialled("InternationalPrefix", &Location::IntlChangePrefix),
    Dialled("LocalPrefix", &Location::LocalAddPrefix),
    {"LocalAreaCodes", &Location::LocalCodes},
    Dialled("DialPrefix", &Location::DialPrefix),
    Dialled("DialPostfix", &Location::DialPostfix),
    Dialled("DialLocalPrefix", &Location::DialLocalPrefix),
    Dialled("DialLocalPostfix", &Location::DialLocalPostfix),
    Dialled("DialNationalPrefix", &Location::DialNationalPrefix),
    Dialled("DialNationalPostfix", &Location::DialNationalPostfix),
    Dialled("DialInternationalPrefix", &Location::DialInterPrefix),
    Dialled("DialInternationalPostfix", &Location::DialInterPostfix),
    {"ShowMenu", &Location::showMenu},
    {"AlphabetizedMenu", &Location::AlphaMenu},
    {"MenuActionDial", &Location::menuActionDial},
    {"MenuActionShow", &Location::menuActionShow},
    {"MenuActionCopyToClip", &Location::menuActionClip},
    {"MenuActionShowCard", &Location::menuActionCard},
    {"MenuActionSchedule", &Location::menuActionSchedule},
    {"MenuActionSMS", &Location::menuActionSMS},
    {"MenuShowPhoneBook", &Location::MenuShowTelvanta},
    {"MenuShowDialClipboard", &Location::MenuShowDialClip},
    {"MenuSetDialClipboardHotkey", &Location::MenuShowDialClipHK},
    {"MenuDialClipboardHotkey", &Location::MenuDialClipHK},
    {"MenuSetHangupHotkey", &Location::MenuShowHangupHK},
    {"MenuHangupHotkey", &Location::MenuHangupHK},
    {"MenuShowCompany", &Location::MenuShowCompany},
    {"MenuShowGroups", &Location::MenuShowGroups},
    {"MenuShowRecent", &Location::MenuShowRecent},
    Number("MenuRecentNumber", &Location::MenuRecentNumber, {0, 99, 10}),
    {"AutoCheckSWUpdates", &Location::AutoCheckSWUpdates},
};

bool IsBoolean(const QVariant& value) { return value.typeId() == QMetaType::Bool; }
bool IsString(const QVariant& value) { return value.typeId() == QMetaType::QString; }
bool IsArray(const QVariant& value) { return value.typeId() == QMetaType::QVariantList; }
bool IsDictionary(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<OrderedDict>();
}

bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Any number serves an integer key; a real loses its fraction, and a value beyond the
// 32-bit range is held at the nearest end of it.
qint32 ToInt32(const QVariant& number)
{
    constexpr auto low = std::numeric_limits<qint32>::min();
    constexpr auto high = std::numeric_limits<qint32>::max();
    if (number.typeId() == QMetaType::Double) {
        const double value = number.toDouble();
        if (std::isnan(value))
            return 0;
        return qint32(std::clamp(std::trunc(value), double(low), double(high)));
    }
    if (number.typeId() == QMetaType::ULongLong)
        return qint32(std::min<quint64>(number.toULongLong(), quint64(high)));
    return qint32(std::clamp<qint64>(number.toLongLong(), low, high));
}

void ReadState(const QVariant& value, const StateField& field)
{
    std::visit(
        [&value](auto* property) {
            using T = std::remove_pointer_t<decltype(property)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (IsBoolean(value))
                    *property = value.toBool();
            } else if constexpr (std::is_same_v<T, qint32>) {
                if (IsNumber(value))
                    *property = ToInt32(value);
            } else {
                if (IsNumber(value))
                    SetTotalSeconds(*property, value.toDouble());
            }
        },
        field);
}

QVariant StateValue(const StateField& field)
{
    return std::visit(
        [](auto* property) -> QVariant {
            using T = std::remove_pointer_t<decltype(property)>;
            if constexpr (std::is_same_v<T, QDateTime>)
                return TotalSeconds(*property);
            else
                return *property;
        },
        field);
}

// A text as it can be shown on one line of standard error: control and format characters
// as escapes.
QString Printable(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.isPrint() || c.isSurrogate())
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return shown;
}

// A dial-rule string from the file with only its dial characters: anything else would go
// into the modem's command line (a ";" there ends the dial command and starts another).
// What was dropped is told on standard error, where tell.
QString DialledString(const char* key, const Location& location, const QString& stored, bool tell)
{
    const QString kept = Globals::DialCharacters(stored);
    if (kept != stored && tell) {
        std::fprintf(stderr,
                     "Telvanta: the setting %s of location \"%s\" holds characters that are not "
                     "dialled; \"%s\" is read as \"%s\".\n",
                     key, qUtf8Printable(Printable(location.LocationName)),
                     qUtf8Printable(Printable(stored)), qUtf8Printable(kept));
        std::fflush(stderr);
    }
    return kept;
}

// A number from the file held in its key's range; a value outside it is told on standard
// error with what is read instead, where tell.
qint32 NumberInRange(const LocationKey& entry, const Location& location, const QVariant& stored,
                     bool tell)
{
    const qint32 number = ToInt32(stored);
    const qint32 kept = entry.range.Clamp(number);
    if (!entry.range.Holds(number) && tell) {
        std::fprintf(stderr,
                     "Telvanta: the setting %s of location \"%s\" holds %s, outside %d to %d; it "
                     "is read as %d.\n",
                     entry.key, qUtf8Printable(Printable(location.LocationName)),
                     qUtf8Printable(stored.toString()), entry.range.lowest, entry.range.highest,
                     kept);
        std::fflush(stderr);
    }
    return kept;
}

QStringList ReadAreaCodes(const QVariant& value)
{
    QStringList codes;
    if (!IsArray(value))
        return codes;
    for (const QVariant& element : value.toList())
        codes.append(IsString(element) ? element.toString() : QString());
    return codes;
}

// tell: what the reading changes (characters dropped, numbers held in range) is told.
LocationRef LocationFromDictionary(const QVariant& stored, bool tell = true)
{
    auto location = std::make_shared<Location>();
    const OrderedDict dict = IsDictionary(stored) ? stored.value<OrderedDict>() : OrderedDict();
    for (const LocationKey& entry : kLocationKeys) {
        const QVariant value = dict.Value(QLatin1String(entry.key));
        std::visit(
            [&](auto member) {
                auto& field = (*location).*member;
                using T = std::remove_reference_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    if (IsBoolean(value))
                        field = value.toBool();
                } else if constexpr (std::is_same_v<T, qint32>) {
                    if (IsNumber(value))
                        field = NumberInRange(entry, *location, value, tell);
                } else if constexpr (std::is_same_v<T, QString>) {
                    if (IsString(value) && entry.dialled)
                        field = DialledString(entry.key, *location, value.toString(), tell);
                    else if (IsString(value))
                        field = value.toString();
                } else {
                    field = ReadAreaCodes(value);
                }
            },
            entry.field);
    }
    const QString identity = LocationsMerge::IdentityOf(stored);
    if (!identity.isEmpty())
        location->identity = identity;
    return location;
}

QVariant LocationDictionary(const Location& location)
{
    OrderedDict dict;
    for (const LocationKey& entry : kLocationKeys) {
        std::visit(
            [&](auto member) {
                const auto& field = location.*member;
                using T = std::remove_cvref_t<decltype(field)>;
                if constexpr (std::is_same_v<T, QStringList>) {
                    QVariantList codes;
                    for (const QString& code : field)
                        codes.append(code);
                    dict.Insert(QLatin1String(entry.key), codes);
                } else {
                    dict.Insert(QLatin1String(entry.key), field);
                }
            },
            entry.field);
    }
    dict.Insert(LocationsMerge::IdentityKey, location.identity);
    return QVariant::fromValue(dict);
}

LocationRef NewDefaultLocation()
{
    auto location = std::make_shared<Location>();
    location->LocationName = QStringLiteral("Default");
    return location;
}

// The rest of the program reads the current location right after start-up, so a domain
// without locations, or with an index outside them, is brought back to a usable state.
void RepairCurrentLocation()
{
    if (Locations.isEmpty())
        Locations.append(NewDefaultLocation());
    if (cl < 0 || cl >= Locations.size())
        cl = 0;
}

// The whole domain as memory holds it.
OrderedDict DomainInMemory()
{
    OrderedDict domain;
    domain.Insert(kPrefVersion, kStoredVersion);
    for (const StateKey& entry : kStateKeys)
        domain.Insert(QLatin1String(entry.key), StateValue(entry.field));
    QVariantList locations;
    for (const LocationRef& location : std::as_const(Locations))
        locations.append(LocationDictionary(Checked::Deref(location)));
    domain.Insert(kLocations, locations);
    return domain;
}

// What a save merges this run's changes from, taken as it begins: the merge may be made
// again on the writing thread, where the user's editor saved the file meanwhile, and then
// reads nothing but this.
struct MergeBase {
    // Memory, and the domain as this run last read or saved it.
    OrderedDict mine;
    OrderedDict lastStored;
    QSet<QString> readWithoutIdentity;
    // The identities of the locations in memory, and the place of the current one.
    QStringList identities;
    qsizetype current = 0;
    // Whether the user chose the current location since this run last read or saved.
    bool mineChose = false;
};

QStringList Identities()
{
    QStringList identities;
    for (const LocationRef& location : std::as_const(Locations))
        identities.append(Checked::Deref(location).identity);
    return identities;
}

// Where the current location is in the merged list: where the location current in memory
// went, or, where the merge removed it, the nearest one after it in memory that stayed
// (before it where none after it did); -1 when none stayed.
qsizetype CurrentPlace(const LocationsMerge::Result& merged, const QStringList& identities, qsizetype current)
{
    for (qsizetype i = current; i < identities.size(); ++i) {
        const qsizetype place = merged.knownAs.indexOf(identities.at(i));
        if (place >= 0)
            return place;
    }
    for (qsizetype i = std::min<qsizetype>(current, identities.size()) - 1; i >= 0; --i) {
        const qsizetype place = merged.knownAs.indexOf(identities.at(i));
        if (place >= 0)
            return place;
    }
    return -1;
}

// Whether the user chose the current location since this run last read or saved.
bool MineChose() { return choiceMade || CurrentLocation().identity != storedChoice; }

// The index that CurrentLocation is to hold in the merged file: the location this copy's
// user chose, found by its identity now. Where this copy made no choice since it last read
// or saved, the one the file names where its index changed since (another copy's choice),
// found the same way, or this copy's where that one was removed; nothing (the file keeps what it holds) where the file
// names none of its locations, as an older file may: reading it makes the first current.
std::optional<qsizetype> ChosenPlace(const MergeBase& base, const LocationsMerge::Result& merged,
                                     const OrderedDict& theirs)
{
    const qsizetype own = CurrentPlace(merged, base.identities, base.current);
    const bool ownStays = own >= 0 && merged.knownAs.at(own) == base.identities.value(base.current);
    // An index that still reads as this copy read it is nobody's choice: where locations
    // were added or removed before it (an editor's paste), it names another location now.
    const bool fileChose = !PropertyListMerge::Same(theirs.Value(kCurrentLocation),
                                                    base.lastStored.Value(kCurrentLocation));
    if (!base.mineChose && (fileChose || !ownStays)) {
        const QVariant named = theirs.Value(kCurrentLocation);
        const qint32 index = IsNumber(named) ? ToInt32(named) : -1;
        if (index < 0 || index >= merged.placesOfTheirs.size())
            return std::nullopt;
        if (merged.placesOfTheirs.at(index) >= 0)
            return merged.placesOfTheirs.at(index);
    }
    return std::max<qsizetype>(own, 0);
}

// A location of the file that holds no identity, or one that is not its own (not a string,
// or another location's too), gets the one this copy knows it by, when the file is written
// anyway: a file that nothing else changed stays as it is.
QVariantList WithIdentities(const LocationsMerge::Result& merged)
{
    QVariantList locations = merged.locations;
    for (qsizetype i = 0; i < locations.size(); ++i) {
        const QVariant& location = locations.at(i);
        if (!IsDictionary(location)
            || LocationsMerge::IdentityOf(location) == merged.identities.at(i))
            continue;
        OrderedDict dictionary = locations.at(i).value<OrderedDict>();
        dictionary.Insert(LocationsMerge::IdentityKey, merged.identities.at(i));
        locations[i] = QVariant::fromValue(dictionary);
    }
    return locations;
}

// The location as the file holds it now, under the identity it keeps: held itself where
// it holds the same settings, else read anew (another copy or the user's editor changed
// it), and only then is what its reading changes told.
LocationRef AsStored(const LocationRef& held, const QVariant& stored, const QString& identity)
{
    if (held) {
        held->identity = identity;
        LocationRef read = LocationFromDictionary(stored, false);
        read->identity = identity;
        if (PropertyListMerge::Same(LocationDictionary(*read), LocationDictionary(*held)))
            return held;
    }
    LocationRef read = LocationFromDictionary(stored);
    read->identity = identity;
    return read;
}

// Brings memory in line with the file after a save: locations another copy or the user's
// editor added come in, those they removed go, those they changed (renamed, other dial
// rules) hold what the file holds, each location takes the identity the file gives it, and
// the current location is the one the file names. While the preferences window is open,
// its controls know the locations by their places, so memory stays as it is; the file
// keeps the others' changes all the same, and a later save brings memory in line.
void FollowStoredLocations(const LocationsMerge::Result& merged, const OrderedDict& stored)
{
    if (SubsystemServices::Current().PrefWDopen())
        return;
    const QVariantList locations = stored.Value(kLocations).toList();
    const LocationRef left = Checked::At(Locations, cl);
    LocationRef leftNow;
    QList<LocationRef> list;
    for (qsizetype i = 0; i < merged.locations.size(); ++i) {
        LocationRef held;
        for (const LocationRef& location : std::as_const(Locations)) {
            if (!merged.knownAs.at(i).isEmpty() && location->identity == merged.knownAs.at(i))
                held = location;
        }
        list.append(AsStored(held, locations.at(i), merged.identities.at(i)));
        if (held == left)
            leftNow = list.last();
    }
    readWithoutIdentity.clear();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (LocationsMerge::IdentityOf(locations.at(i)).isEmpty())
            readWithoutIdentity.insert(list.at(i)->identity);
    }
    if (list.isEmpty())
        return;
    const QVariant named = stored.Value(kCurrentLocation);
    const qint32 index = IsNumber(named) ? ToInt32(named) : -1;
    const qint32 current = index >= 0 && index < list.size()
                               ? index
                               : qint32(std::max<qsizetype>(CurrentPlace(merged, Identities(), cl), 0));
    if (list == Locations && current == cl)
        return;
    cl = current;
    Locations = list;
    // At the end of the run no save comes after this one, and the menus may be gone.
    if (LocationsChangedHandler && ChangedHandler)
        LocationsChangedHandler(left, leftNow);
}

// The domain the file is to hold: what this run changed since it last read or saved, put
// into what the file holds now (stored), the locations merged by their identities.
OrderedDict MergedDomain(const MergeBase& base, const QVariant& stored,
                         std::optional<LocationsMerge::Result>& locations)
{
    const OrderedDict& mine = base.mine;
    OrderedDict merged = PropertyListMerge::Merged(QVariant::fromValue(base.lastStored),
                                                   QVariant::fromValue(mine), stored)
                             .value<OrderedDict>();
    const OrderedDict theirs = IsDictionary(stored) ? stored.value<OrderedDict>() : OrderedDict();
    std::optional<qsizetype> chosen;
    if (IsArray(theirs.Value(kLocations))) {
        locations = LocationsMerge::Merged(base.lastStored.Value(kLocations).toList(),
                                           mine.Value(kLocations).toList(),
                                           theirs.Value(kLocations).toList(), base.readWithoutIdentity);
        merged.Insert(kLocations, locations->locations);
        chosen = ChosenPlace(base, *locations, theirs);
        if (chosen)
            merged.Insert(kCurrentLocation, qint32(*chosen));
        else if (theirs.Has(kCurrentLocation))
            merged.Insert(kCurrentLocation, theirs.Value(kCurrentLocation));
        else
            merged.Remove(kCurrentLocation);
    }
    if (PropertyListMerge::Same(QVariant::fromValue(merged), stored))
        return merged;
    // The file is written: it names the version that wrote it, its locations get their
    // identities, and an index that names none of them names this copy's current location.
    merged.Insert(kPrefVersion, kStoredVersion);
    if (locations) {
        merged.Insert(kLocations, WithIdentities(*locations));
        if (!chosen)
            merged.Insert(kCurrentLocation,
                          qint32(std::max<qsizetype>(CurrentPlace(*locations, base.identities, base.current), 0)));
    }
    return merged;
}

} // namespace

const SettingRange& RangeOf(qint32 Location::*field)
{
    for (const LocationKey& entry : kLocationKeys) {
        const auto* number = std::get_if<qint32 Location::*>(&entry.field);
        if (number && *number == field)
            return entry.range;
    }
    throw std::invalid_argument("the settings table keeps no such number");
}

void SetDefaultNumbers(Location& location)
{
    for (const LocationKey& entry : kLocationKeys) {
        if (const auto* number = std::get_if<qint32 Location::*>(&entry.field))
            location.*(*number) = entry.range.initial;
    }
}

double TotalSeconds(const QDateTime& date) { return date.toMSecsSinceEpoch() / 1000.0; }

void SetTotalSeconds(QDateTime& date, double seconds)
{
    // Far beyond any real date; keeps the conversion to milliseconds defined.
    constexpr double limit = 1e15;
    const double bounded = std::isnan(seconds) ? 0.0 : std::clamp(seconds, -limit, limit);
    date.setMSecsSinceEpoch(qint64(std::llround(bounded * 1000.0)));
}

Location& CurrentLocation() { return Checked::Deref(Checked::At(Locations, cl)); }

namespace {

// The changes of this run that the file lacks, in words.
QString UnsavedChanges()
{
    return SettingsChanges::Between(lastStored, DomainInMemory()).join(QStringLiteral(", "));
}

// The save whose write is under way on the writing thread, and whether a save was asked
// meanwhile: it follows once the write is done, so that no save reads a file that is being
// replaced and the writes keep their order.
std::shared_ptr<WriteInFlight> writing;
bool saveAgain = false;

// What a save was made of, for what follows once the file holds it.
struct SaveMade {
    // Memory when the save began.
    OrderedDict domain;
    // The current location then, and whether its user had chosen it since the last save.
    QString choice;
    bool chose = false;
    // What the file holds once written, and how its locations were merged.
    OrderedDict stored;
    std::optional<LocationsMerge::Result> locations;
};

// A save that failed is told: at the end of the run every time, naming what is lost, while
// it runs once until a save succeeds again.
void TellNotSaved(bool last, const QString& problem)
{
    if (last) {
        const QString lost = UnsavedChanges();
        // The file holds every change of this run already: nothing is lost.
        if (lost.isEmpty())
            return;
        std::fprintf(stderr, "Telvanta: these changes to the settings were not saved: %s.\n",
                     qUtf8Printable(lost));
        std::fflush(stderr);
    } else if (notSavedTold) {
        return;
    }
    if (!NotSavedHandler)
        return;
    notSavedTold = true;
    NotSavedHandler(PreferencesDomain::FilePath(), problem);
}

// The file holds what the save was made of. Memory follows it, unless the user changed a
// setting or chose a location while the write was under way: memory then holds changes the
// file lacks, which stay this run's changes since the save began, and the save that follows
// writes them and brings the file's changes in.
void Stored(const SaveMade& made, const QString& keptAs)
{
    if (!choiceMade
        && PropertyListMerge::Same(QVariant::fromValue(DomainInMemory()), QVariant::fromValue(made.domain))) {
        if (made.locations)
            FollowStoredLocations(*made.locations, made.stored);
        lastStored = DomainInMemory();
        storedChoice = CurrentLocation().identity;
    } else {
        lastStored = made.domain;
        storedChoice = made.choice;
        Changed();
    }
    notSavedTold = false;
    if (!keptAs.isEmpty() && DamagedFileHandler && !damageTold)
        DamagedFileHandler(keptAs);
    if (!keptAs.isEmpty())
        damageTold = false;
}

void Concluded(const SaveMade& made, PreferencesDomain::Saved saved, const QString& problem,
               const QString& keptAs, bool last)
{
    if (saved == PreferencesDomain::Saved::Written) {
        Stored(made, keptAs);
        return;
    }
    // The choice is written by the next save.
    choiceMade = choiceMade || made.chose;
    TellNotSaved(last, problem);
}

// What the write of a save gave.
struct WriteOutcome {
    PreferencesDomain::Saved saved = PreferencesDomain::Saved::Failed;
    QString problem;
    QString keptAs;
};

// last: the last save of the run, which waits for the write under way and another copy's
// save, and, when it fails, says so every time, with the changes that are lost.
void SaveDomain(bool last)
{
    ExceptionHandler::Guarded("Preferences.Save", [last] {
        if (writing && !last) {
            saveAgain = true;
            return;
        }
        QElapsedTimer waited;
        waited.start();
        if (writing) {
            // The last save reads the file the write under way leaves, and waits for it no
            // longer than for another copy's save.
            saveAgain = false;
            const std::shared_ptr<WriteInFlight> flight = writing;
            if (!flight->Wait(std::chrono::milliseconds(AdvisoryLock::LastSaveWaitMs))) {
                const QString reason = QStringLiteral("an earlier save of it still waits for the disk");
                std::fprintf(stderr, "Telvanta: the settings could not be saved to %s (%s).\n",
                             qUtf8Printable(PreferencesDomain::FilePath()), qUtf8Printable(reason));
                std::fflush(stderr);
                TellNotSaved(true, reason);
                return;
            }
        }
        const OrderedDict domain = DomainInMemory();
        // At the end of the run a copy that changed nothing has nothing to write, and no
        // other copy's save to wait for.
        if (last && !choiceMade
            && PropertyListMerge::Same(QVariant::fromValue(domain), QVariant::fromValue(lastStored)))
            return;
        auto made = std::make_shared<SaveMade>();
        made->domain = domain;
        made->choice = CurrentLocation().identity;
        const MergeBase base{domain, lastStored, readWithoutIdentity, Identities(), cl, MineChose()};
        const PreferencesDomain::Merge merge = [made, base](const QVariant& theirs) {
            made->stored = MergedDomain(base, theirs, made->locations);
            return made->stored;
        };
        // While the program runs, a save that meets another copy's save comes again soon,
        // and its write is made on the writing thread; at the end of the run, and before the
        // run has begun, it waits for both.
        const bool atOnce = last || !ChangedHandler;
        const int waitMs = atOnce ? int(std::max<qint64>(AdvisoryLock::LastSaveWaitMs - waited.elapsed(), 0)) : -1;
        QString problem;
        std::unique_ptr<PreferencesDomain::Replacement> write;
        switch (PreferencesDomain::PrepareChanges(merge, waitMs, &problem, write)) {
        case PreferencesDomain::Saved::Written:
            break;
        case PreferencesDomain::Saved::Busy:
            Changed();
            return;
        case PreferencesDomain::Saved::Failed:
            TellNotSaved(last, problem);
            return;
        }
        made->chose = choiceMade;
        choiceMade = false;
        if (!write) {
            Stored(*made, QString());
            return;
        }
        if (atOnce) {
            QString keptAs;
            const PreferencesDomain::Saved saved = write->Run(&problem, &keptAs);
            Concluded(*made, saved, problem, keptAs, last);
            return;
        }
        auto outcome = std::make_shared<WriteOutcome>();
        std::shared_ptr<PreferencesDomain::Replacement> replacement = std::move(write);
        writing = WriteInFlight::Start(
            QCoreApplication::instance(), PreferencesDomain::FilePath(),
            [replacement, outcome] {
                outcome->saved = replacement->Run(&outcome->problem, &outcome->keptAs);
            },
            [made, outcome] {
                writing.reset();
                ExceptionHandler::Guarded("Preferences.Save", [&made, &outcome] {
                    // A failure met as the run ends is told by the last save, which follows.
                    if (outcome->saved != PreferencesDomain::Saved::Written && !ChangedHandler) {
                        choiceMade = choiceMade || made->chose;
                        return;
                    }
                    Concluded(*made, outcome->saved, outcome->problem, outcome->keptAs, false);
                    if (saveAgain) {
                        saveAgain = false;
                        SaveDomain(false);
                    }
                });
            });
    });
}

} // namespace

void Save() { SaveDomain(false); }

void SaveLast() { SaveDomain(true); }

bool SaveUnderWay() { return writing != nullptr; }

void CurrentLocationChosen() { choiceMade = true; }

std::function<void(const LocationRef& left, const LocationRef& leftNow)> LocationsChangedHandler;

std::function<void(const QString& path, const QString& reason)> NotSavedHandler;

void ShowNotSavedAlert(const QString& path, const QString& reason)
{
    Globals::ErrorAlert(
        QStringLiteral("Your settings could not be saved."),
        QStringLiteral("Telvanta could not write \"%1\" (%2). The file keeps the settings it "
                       "held before. Your changes hold while Telvanta runs, and it tries again "
                       "to save them at the next change.")
            .arg(path, reason));
}

void ShowNotSavedAtQuitAlert(const QString& path, const QString& reason)
{
    Globals::ErrorAlert(
        QStringLiteral("Your settings could not be saved."),
        QStringLiteral("Telvanta could not write \"%1\" (%2). The file keeps the settings it "
                       "held before, and these changes are lost as Telvanta quits: %3.")
            .arg(path, reason, UnsavedChanges()));
}

std::function<void(const QString& keptAs)> DamagedFileHandler;

void ShowDamagedFileReplacedNotice(const QString& keptAs)
{
    // After the save, which has written the file already, and outside it: the alert waits
    // for the event loop, so nothing that follows the save waits for the user.
    QTimer::singleShot(0, QCoreApplication::instance(), [keptAs] {
        ExceptionHandler::Guarded("Preferences.ShowDamagedFileReplacedNotice", [&keptAs] {
            Globals::CautionAlert(
                QStringLiteral("Your settings file was damaged."),
                QStringLiteral("The settings file could not be read when Telvanta saved the "
                               "settings. It has been kept as\n%1\n\nThe settings in use are "
                               "those of the running Telvanta; they have been saved in its place.")
                    .arg(keptAs));
        });
    });
}

std::function<void()> ChangedHandler;

void Changed()
{
    if (ChangedHandler)
        ChangedHandler();
}

void Load()
{
    ExceptionHandler::Guarded("Preferences.Load", [] {
        const PreferencesDomain domain;
        for (const StateKey& entry : kStateKeys)
            ReadState(domain.Get(QLatin1String(entry.key)), entry.field);
        const QVariant stored = domain.Get(kLocations);
        readWithoutIdentity.clear();
        if (IsArray(stored)) {
            QList<LocationRef> loaded;
            QSet<QString> identities;
            for (const QVariant& element : stored.toList()) {
                loaded.append(LocationFromDictionary(element));
                // A location without an identity, or with one an earlier location holds,
                // keeps the new one it was made with until the file holds it.
                QString& identity = loaded.last()->identity;
                if (identities.contains(identity)
                    || LocationsMerge::IdentityOf(element).isEmpty()) {
                    identity = Location::NewIdentity();
                    readWithoutIdentity.insert(identity);
                }
                identities.insert(identity);
            }
            Locations = loaded;
        }
        // Where the file gives no location, the one the program makes is this run's to
        // write, as the file lacks it.
        const bool noneRead = !IsArray(stored) || stored.toList().isEmpty();
        RepairCurrentLocation();
        lastStored = DomainInMemory();
        if (noneRead && stored.isValid())
            lastStored.Insert(kLocations, stored);
        else if (noneRead)
            lastStored.Remove(kLocations);
        storedChoice = CurrentLocation().identity;
        choiceMade = false;
    });
}

void CreateDefault()
{
    ExceptionHandler::Guarded("Preferences.CreateDefault", [] {
        // None of the settings were read: the first save writes them all.
        lastStored = OrderedDict();
        readWithoutIdentity.clear();
        storedChoice.clear();
        if (Locations.isEmpty())
            Locations.append(NewDefaultLocation());
        mainWDOpen = true;
        mainTop = 110;
        mainLeft = 10;
        mainWidth = 600;
        mainHeight = 300;
        SetTotalSeconds(LastSWUpdateCheck, 0);
        SetTotalSeconds(SWUpdateRetryTime, 0);
        SWUpdateFailures = 0;
        AppGlobals::isFirstRun = true;
        doNotShowAIMdialog = false;
        currentGroup = 1;
        splitPosition = 140;
    });
}

void ShowDamagedFileNotice(const QString& problem)
{
    ExceptionHandler::Guarded("Preferences.ShowDamagedFileNotice", [&problem] {
        const QString path = PreferencesDomain::FilePath();
        std::fprintf(stderr,
                     "Telvanta: the settings file %s is damaged (%s); the settings start anew, and "
                     "the file is kept aside once the new settings are written.\n",
                     qUtf8Printable(path), qUtf8Printable(problem));
        std::fflush(stderr);
        damageTold = true;
        Globals::CautionAlert(
            QStringLiteral("Your settings could not be read."),
            QStringLiteral("The settings file\n%1\nis damaged (%2). Telvanta starts with new "
                           "settings, as at its first launch. When they are saved, the damaged "
                           "file is kept beside them, with \".bad\" added to its name.")
                .arg(path, problem));
    });
}

void ShowUnreadableFileNotice(const QString& problem)
{
    ExceptionHandler::Guarded("Preferences.ShowUnreadableFileNotice", [&problem] {
        const QString path = PreferencesDomain::FilePath();
        std::fprintf(stderr,
                     "Telvanta: the settings file %s could not be read (%s); Telvanta runs on the "
                     "default settings and writes nothing over the file while it cannot be read.\n",
                     qUtf8Printable(path), qUtf8Printable(problem));
        std::fflush(stderr);
        // The saves that find it still unreadable fail with this reason: told once.
        notSavedTold = true;
        Globals::CautionAlert(
            QStringLiteral("Your settings could not be read."),
            QStringLiteral("Telvanta could not read \"%1\" (%2). The file is left as it is. "
                           "Telvanta runs on its default settings and saves your changes into "
                           "the file once it can read it.")
                .arg(path, problem));
    });
}

void RunOnDefaults()
{
    ExceptionHandler::Guarded("Preferences.RunOnDefaults", [] {
        CreateDefault();
        AppGlobals::isFirstRun = false;
        lastStored = DomainInMemory();
        storedChoice = CurrentLocation().identity;
        choiceMade = false;
    });
}

} // namespace Preferences
