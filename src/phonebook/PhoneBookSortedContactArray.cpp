#include "phonebook/PhoneBookSortedContactArray.h"

#include "phonebook/PhoneBookUtils.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

#include <algorithm>
#include <numeric>

PhoneBookSortedContactArray::PhoneBookSortedContactArray()
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Constructor", [&] { Init(nullptr); });
}

PhoneBookSortedContactArray::PhoneBookSortedContactArray(const QList<AddressBookContactRef>& contacts)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Constructor", [&] { Init(&contacts); });
}

PhoneBookSortedContactArray::operator QList<AddressBookContactRef>() const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.Operator_Convert() as AddressBookContact()",
                                     [&] { return mContacts; });
}

qint32 PhoneBookSortedContactArray::ContactCount() const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.ContactCount",
                                     [&] { return qint32(mContacts.size()); });
}

AddressBookContactRef PhoneBookSortedContactArray::Contact(qint32 index) const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.Contact",
                                     [&] { return Checked::At(mContacts, index); });
}

QString PhoneBookSortedContactArray::Name(qint32 index, bool alt) const
{
    return ExceptionHandler::Guarded("PhoneBookSortedContactArray.Name",
                                     [&] { return alt ? Checked::At(mNamesAlt, index) : Checked::At(mNames, index); });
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

void PhoneBookSortedContactArray::Init(const QList<AddressBookContactRef>* contacts)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Init", [&] {
        mSource.clear();
        mContacts.clear();
        mNames.clear();
        mNamesAlt.clear();
        mPhoneCounts.clear();
        if (!contacts)
            return;
        mSource = *contacts;
        QList<AddressBookContactRef> kept;
        QList<QString> names;
        QList<QString> namesAlt;
        QList<qint32> phoneCounts;
        for (const AddressBookContactRef& contact : *contacts) {
            const AddressBookContact& card = Checked::Deref(contact);
            if (card.phones.isEmpty())
                continue;
            kept.append(contact);
            names.append(PhoneBookUtils::NameString(card, false));
            namesAlt.append(PhoneBookUtils::NameString(card, true));
            phoneCounts.append(qint32(card.phones.size()));
        }
        if (kept.isEmpty())
            return;
        // The sort moves indexes; the three lists are put in that order once at the end.
        mNames = std::move(names);
        mOrder.resize(mNames.size());
        std::iota(mOrder.begin(), mOrder.end(), 0);
        mScratch.resize(mOrder.size());
        MergeSort(0, qint32(mOrder.size()) - 1);
        QList<QString> sortedNames;
        sortedNames.reserve(mOrder.size());
        mContacts.reserve(mOrder.size());
        mNamesAlt.reserve(mOrder.size());
        mPhoneCounts.reserve(mOrder.size());
        for (const qint32 index : mOrder) {
            mContacts.append(kept[index]);
            mPhoneCounts.append(phoneCounts[index]);
            sortedNames.append(mNames[index]);
            mNamesAlt.append(namesAlt[index]);
        }
        mNames = std::move(sortedNames);
        mOrder = {};
        mScratch = {};
    });
}

// The steps give an exact order of equal keys (a pair of neighbours keeps its order, a
// merge puts the right run's entry first); the runs are copied as indexes, not as entries.
void PhoneBookSortedContactArray::MergeSort(qint32 lo, qint32 hi)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.MergeSort", [&] {
        const QList<QString>& names = mNames;
        auto compare = [&names](qint32 a, qint32 b) { return names[a].compare(names[b], Qt::CaseInsensitive); };
        if (lo == hi)
            return;
        if (hi - lo == 1) {
            if (compare(mOrder[lo], mOrder[hi]) > 0)
                std::swap(mOrder[lo], mOrder[hi]);
            return;
        }
        const qint32 half = (hi - lo + 1) / 2 - 1;
        MergeSort(lo, lo + half);
        MergeSort(lo + half + 1, hi);

        std::copy(mOrder.begin() + lo, mOrder.begin() + hi + 1, mScratch.begin() + lo);
        qint32 l = lo, r = lo + half + 1;
        const qint32 leftEnd = lo + half + 1, rightEnd = hi + 1;
        for (qint32 k = lo; k <= hi; ++k) {
            const bool takeLeft = r >= rightEnd || (l < leftEnd && compare(mScratch[l], mScratch[r]) < 0);
            mOrder[k] = takeLeft ? mScratch[l++] : mScratch[r++];
        }
    });
}
