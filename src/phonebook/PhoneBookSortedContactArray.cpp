#include "phonebook/PhoneBookSortedContactArray.h"

#include "phonebook/IndexMergeSort.h"
#include "phonebook/PhoneBookUtils.h"
#include "platform/process/WorkerThreads.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A large list's names and keys are worked out in parts of this many contacts side by side,
// and its sort runs down to about this size are sorted side by side.
constexpr qint32 PartSize = 4096;
constexpr int MaxSplits = 3;

// Whether entry a comes before entry b (indexes into the sort's input of count entries) in
// the order MergeSort gives, decided by the one step of the sort that puts the two in order:
// a pair of neighbours keeps its order unless the first name is greater; a merge puts the
// right run's entry first unless the left one's name is smaller. compare compares the names
// of two entries.
template <typename Compare>
bool Before(qint32 a, qint32 b, qint32 count, const Compare& compare)
{
    if (a > b)
        return !Before(b, a, count, compare);
    qint32 lo = 0, hi = count - 1;
    for (;;) {
        if (hi - lo == 1)
            return compare(a, b) <= 0;
        const qint32 middle = lo + (hi - lo + 1) / 2 - 1;
        if (b <= middle)
            hi = middle;
        else if (a > middle)
            lo = middle + 1;
        else
            return compare(a, b) < 0;
    }
}

} // namespace

PhoneBookSortedContactArray::PhoneBookSortedContactArray()
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Constructor", [&] { Init(nullptr); });
}

PhoneBookSortedContactArray::PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts,
                                                         const QLocale& collation)
    : mCollation(collation)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Constructor", [&] { Init(&contacts); });
}

PhoneBookSortedContactArray::PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts,
                                                         const PhoneBookSortedContactArray& previous)
    : mCollation(previous.mCollation)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Constructor", [&] {
        if (!Update(contacts, previous))
            Init(&contacts);
    });
}

PhoneBookSortedContactArray::Places::Places(std::shared_ptr<const PhoneBookSortedContactArray> list)
    : m_list(std::move(list))
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Places.Constructor", [&] {
        const PhoneBookSortedContactArray& sorted = Checked::Deref(m_list);
        const qint32 count = qint32(sorted.mKeptIndex.size());
        m_entry.reserve(count);
        m_rank.reserve(count);
        for (qint32 s = 0; s < count; ++s) {
            m_entry.insert(sorted.mSource[sorted.mSourceOfKept[sorted.mKeptIndex[s]]].get(), s);
            // Only the same text compares equal, and the same texts stand together.
            m_rank.append(s > 0 && sorted.mNames.At(s) == sorted.mNames.At(s - 1) ? m_rank.last() : s);
        }
    });
}

PhoneBookSortedContactArray::PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts,
                                                         const PhoneBookSortedContactArray* previous,
                                                         const Places& everyone)
    : mCollation(Checked::Deref(everyone.m_list).mCollation)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Constructor", [&] {
        if (!previous || !Update(contacts, *previous))
            Init(&contacts, &everyone);
    });
}

PhoneBookSortedContactArray::operator QList<AddressBookContactRef>() const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.Operator_Convert() as AddressBookContact()", [&] {
        QList<AddressBookContactRef> contacts;
        contacts.reserve(mKeptIndex.size());
        for (const qint32 kept : mKeptIndex)
            contacts.append(mSource[mSourceOfKept[kept]]);
        return contacts;
    });
}

qint32 PhoneBookSortedContactArray::ContactCount() const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.ContactCount",
                                     [&] { return qint32(mKeptIndex.size()); });
}

AddressBookContactRef PhoneBookSortedContactArray::Contact(qint32 index) const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.Contact",
                                     [&] { return mSource[mSourceOfKept[Checked::At(mKeptIndex, index)]]; });
}

QString PhoneBookSortedContactArray::Name(qint32 index, bool alt) const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.Name", [&] {
        return (alt ? mNamesAlt : mNames).At(index).toString();
    });
}

qint32 PhoneBookSortedContactArray::PhoneCount(qint32 index) const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.PhoneCount",
                                     [&] { return Checked::At(mPhoneCounts, index); });
}

bool PhoneBookSortedContactArray::IsMadeFrom(const QList<AddressBookContactRef>& contacts) const
{
    return mSource == contacts;
}

qsizetype PhoneBookSortedContactArray::SourceSize() const
{
    return mSource.size();
}

QLocale PhoneBookSortedContactArray::Collation() const
{
    return mCollation;
}

void PhoneBookSortedContactArray::Init(const QList<AddressBookContactRef>* contacts, const Places* everyone)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Init", [&] {
        mSource.clear();
        mKeptOfSource.clear();
        mSourceOfKept.clear();
        mNames = {};
        mNamesAlt = {};
        mPhoneCounts.clear();
        mKeptIndex.clear();
        if (!contacts)
            return;
        mSource = *contacts;
        QList<qint32> phoneCounts;
        mKeptOfSource.reserve(contacts->size());
        for (qsizetype p = 0; p < contacts->size(); ++p) {
            const AddressBookContact& card = Checked::Deref(contacts->at(p));
            if (card.phones.isEmpty()) {
                mKeptOfSource.append(-1);
                continue;
            }
            mKeptOfSource.append(qint32(mSourceOfKept.size()));
            mSourceOfKept.append(qint32(p));
            phoneCounts.append(qint32(card.phones.size()));
        }
        if (mSourceOfKept.isEmpty())
            return;
        // The names are worked out here, or read from the entries of everyone's list (places).
        PackedStrings names, namesAlt;
        NameCollation::Keys keys;
        QList<qint32> places, ranks;
        const PackedStrings* namesFrom = &names;
        const PackedStrings* namesAltFrom = &namesAlt;
        if (everyone && FindPlaces(*everyone, places, ranks)) {
            namesFrom = &everyone->m_list->mNames;
            namesAltFrom = &everyone->m_list->mNamesAlt;
            mSortRanks = &ranks;
        } else {
            places.clear();
            MakeNames(names, namesAlt, keys);
            mSortNames = &names;
            mSortKeys = &keys;
        }
        // The sort moves indexes; the lists are put in that order once at the end.
        mOrder.resize(mSourceOfKept.size());
        std::iota(mOrder.begin(), mOrder.end(), 0);
        mScratch.resize(mOrder.size());
        MergeSort(0, qint32(mOrder.size()) - 1);
        mSortNames = nullptr;
        mSortKeys = nullptr;
        mSortRanks = nullptr;
        QList<qint32> from;
        from.reserve(mOrder.size());
        mPhoneCounts.reserve(mOrder.size());
        for (const qint32 index : std::as_const(mOrder)) {
            from.append(places.isEmpty() ? index : places[index]);
            mPhoneCounts.append(phoneCounts[index]);
        }
        mNames.Append(*namesFrom, from);
        mNamesAlt.Append(*namesAltFrom, from);
        mKeptIndex = std::move(mOrder);
        mOrder = {};
        mScratch = {};
    });
}

void PhoneBookSortedContactArray::MakeNames(PackedStrings& names, PackedStrings& namesAlt,
                                            NameCollation::Keys& keys) const
{
    // A collation serves one thread: each part has its own.
    struct Part {
        qint32 from, to;
        PackedStrings names, namesAlt;
        NameCollation::Keys keys;
    };
    QList<Part> parts;
    const qint32 count = qint32(mSourceOfKept.size());
    for (qint32 from = 0; from < count; from += PartSize)
        parts.append({from, std::min(count, from + PartSize), {}, {}, {}});
    const auto make = [this](Part& part) {
        const NameCollation collation(mCollation);
        for (qint32 k = part.from; k < part.to; ++k) {
            const AddressBookContact& card = *mSource[mSourceOfKept[k]];
            const QString name = PhoneBookUtils::NameString(card, false);
            part.keys.Append(collation, name);
            part.names.Append(name);
            part.namesAlt.Append(PhoneBookUtils::NameString(card, true));
        }
    };
    if (parts.size() > 1)
        WorkerThreads::Map(parts, make);
    else
        make(parts.first());
    // The parts are put together with one growth of each buffer (a single part is taken over).
    qsizetype characters = 0, charactersAlt = 0;
    for (const Part& part : std::as_const(parts)) {
        characters += part.names.Characters();
        charactersAlt += part.namesAlt.Characters();
    }
    if (parts.size() > 1) {
        names.Reserve(count, characters);
        namesAlt.Reserve(count, charactersAlt);
    }
    for (const Part& part : std::as_const(parts)) {
        names.Append(part.names);
        namesAlt.Append(part.namesAlt);
        keys.Append(part.keys);
    }
}

bool PhoneBookSortedContactArray::FindPlaces(const Places& everyone, QList<qint32>& places, QList<qint32>& ranks) const
{
    places.reserve(mSourceOfKept.size());
    ranks.reserve(mSourceOfKept.size());
    for (const qint32 p : mSourceOfKept) {
        const auto found = everyone.m_entry.constFind(mSource[p].get());
        if (found == everyone.m_entry.cend())
            return false;
        places.append(*found);
        ranks.append(everyone.m_rank[*found]);
    }
    return true;
}

bool PhoneBookSortedContactArray::Update(const QList<AddressBookContactRef>& contacts,
                                         const PhoneBookSortedContactArray& previous)
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.Update", [&] {
        if (contacts.size() != previous.mSource.size())
            return false;
        struct Placed {
            qint32 kept;       // index among the kept contacts
            QString name, nameAlt;
            qint32 phones;
            qsizetype gap = 0; // how many unchanged entries come before it
        };
        // The places that hold another contact than before; a contact that gains or loses
        // its only phone moves every later entry in the sort's input, so it is sorted anew.
        QList<Placed> placed;
        for (qsizetype p = 0; p < contacts.size(); ++p) {
            if (contacts[p] == previous.mSource[p])
                continue;
            // Beyond a few changes, sorting anew costs less than placing each change.
            if ((placed.size() + 1) * 32 > contacts.size())
                return false;
            const AddressBookContact& card = Checked::Deref(contacts[p]);
            const qint32 kept = previous.mKeptOfSource[p];
            if (card.phones.isEmpty() != (kept < 0))
                return false;
            if (kept >= 0)
                placed.append({kept, PhoneBookUtils::NameString(card, false),
                               PhoneBookUtils::NameString(card, true), qint32(card.phones.size())});
        }
        mSource = contacts;
        mKeptOfSource = previous.mKeptOfSource;
        mSourceOfKept = previous.mSourceOfKept;
        const qint32 count = qint32(previous.mKeptIndex.size());

        // The entries' places in the previous order and their names, new ones for the changed.
        // Only a few entries are compared, so their names are compared as they stand.
        std::vector<qint32> previousPlace(count);
        for (qint32 s = 0; s < count; ++s)
            previousPlace[previous.mKeptIndex[s]] = s;
        std::vector<qint32> changedAt(count, -1);
        for (qsizetype c = 0; c < placed.size(); ++c)
            changedAt[placed[c].kept] = qint32(c);
        const auto name = [&](qint32 kept) -> QStringView {
            const qint32 c = changedAt[kept];
            return c >= 0 ? QStringView(placed[c].name) : previous.mNames.At(previousPlace[kept]);
        };
        const NameCollation collation(mCollation);
        const auto compare = [&](qint32 a, qint32 b) { return collation.Compare(name(a), name(b)); };
        const auto before = [&](qint32 a, qint32 b) { return Before(a, b, count, compare); };

        // The unchanged entries keep their order among themselves; each changed one goes
        // after every unchanged entry that comes before it, and those form a run from the start.
        std::vector<qint32> unchanged;
        unchanged.reserve(count);
        for (qint32 s = 0; s < count; ++s)
            if (changedAt[previous.mKeptIndex[s]] < 0)
                unchanged.push_back(s);
        for (Placed& entry : placed) {
            const auto after = std::partition_point(unchanged.begin(), unchanged.end(), [&](qint32 s) {
                return before(previous.mKeptIndex[s], entry.kept);
            });
            entry.gap = after - unchanged.begin();
        }
        // Sorted by index: the keys are read from placed while it is being sorted.
        std::vector<qsizetype> order(placed.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return placed[a].gap != placed[b].gap ? placed[a].gap < placed[b].gap
                                                  : before(placed[a].kept, placed[b].kept);
        });

        mNames.Reserve(count, previous.mNames.Characters());
        mNamesAlt.Reserve(count, previous.mNamesAlt.Characters());
        mPhoneCounts.reserve(count);
        mKeptIndex.reserve(count);
        qsizetype next = 0;
        const auto takeChanged = [&](qsizetype gap) {
            for (; next < placed.size() && placed[order[next]].gap == gap; ++next) {
                const Placed& entry = placed[order[next]];
                mNames.Append(entry.name);
                mNamesAlt.Append(entry.nameAlt);
                mPhoneCounts.append(entry.phones);
                mKeptIndex.append(entry.kept);
            }
        };
        for (qsizetype u = 0; u < qsizetype(unchanged.size()); ++u) {
            takeChanged(u);
            const qint32 s = unchanged[u];
            mNames.Append(previous.mNames.At(s));
            mNamesAlt.Append(previous.mNamesAlt.At(s));
            mPhoneCounts.append(previous.mPhoneCounts[s]);
            mKeptIndex.append(previous.mKeptIndex[s]);
        }
        takeChanged(qsizetype(unchanged.size()));
        return true;
    });
}

void PhoneBookSortedContactArray::MergeSort(qint32 lo, qint32 hi)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.MergeSort", [&] {
        int splits = 0;
        for (qint32 run = hi - lo + 1; run >= 2 * PartSize && splits < MaxSplits; run /= 2)
            ++splits;
        if (mSortRanks) {
            const qint32* ranks = mSortRanks->constData();
            IndexMergeSort(mOrder, mScratch, lo, hi, [ranks](qint32 a, qint32 b) { return ranks[a] - ranks[b]; },
                           splits);
            return;
        }
        const PackedStrings& names = *mSortNames;
        const NameCollation::Keys& keys = *mSortKeys;
        IndexMergeSort(
            mOrder, mScratch, lo, hi,
            [&](qint32 a, qint32 b) {
                // The names are read only when their keys are equal, which is rare.
                const int collated = keys.Compare(a, b);
                return collated != 0 ? collated : NameCollation::Compare(collated, names.At(a), names.At(b));
            },
            splits);
    });
}
