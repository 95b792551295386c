#include "phonebook/PhoneBookSortedContactArray.h"

#include "phonebook/PhoneBookUtils.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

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

void PhoneBookSortedContactArray::Init(const QList<AddressBookContactRef>* contacts)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.Init", [&] {
        mContacts.clear();
        mNames.clear();
        mNamesAlt.clear();
        if (!contacts)
            return;
        for (const AddressBookContactRef& contact : *contacts) {
            const AddressBookContact& card = Checked::Deref(contact);
            if (card.phones.isEmpty())
                continue;
            mContacts.append(contact);
            mNames.append(PhoneBookUtils::NameString(card, false));
            mNamesAlt.append(PhoneBookUtils::NameString(card, true));
        }
        if (!mContacts.isEmpty())
            MergeSort(0, qint32(mContacts.size()) - 1);
    });
}

void PhoneBookSortedContactArray::MergeSort(qint32 lo, qint32 hi)
{
    ExceptionHandler::Guarded("PhoneBookSortedContactArray.MergeSort", [&] {
        auto compare = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); };
        if (lo == hi)
            return;
        if (hi - lo == 1) {
            if (compare(mNames[lo], mNames[hi]) > 0) {
                mContacts.swapItemsAt(lo, hi);
                mNames.swapItemsAt(lo, hi);
                mNamesAlt.swapItemsAt(lo, hi);
            }
            return;
        }
        const qint32 half = (hi - lo + 1) / 2 - 1;
        MergeSort(lo, lo + half);
        MergeSort(lo + half + 1, hi);

        const QList<AddressBookContactRef> leftContacts = mContacts.mid(lo, half + 1);
        const QList<QString> leftNames = mNames.mid(lo, half + 1);
        const QList<QString> leftAlt = mNamesAlt.mid(lo, half + 1);
        const QList<AddressBookContactRef> rightContacts = mContacts.mid(lo + half + 1, hi - lo - half);
        const QList<QString> rightNames = mNames.mid(lo + half + 1, hi - lo - half);
        const QList<QString> rightAlt = mNamesAlt.mid(lo + half + 1, hi - lo - half);
        qsizetype l = 0, r = 0;
        for (qint32 k = lo; k <= hi; ++k) {
            const bool takeLeft = r >= rightNames.size()
                                  || (l < leftNames.size() && compare(leftNames[l], rightNames[r]) < 0);
            if (takeLeft) {
                mContacts[k] = leftContacts[l];
                mNames[k] = leftNames[l];
                mNamesAlt[k] = leftAlt[l];
                ++l;
            } else {
                mContacts[k] = rightContacts[r];
                mNames[k] = rightNames[r];
                mNamesAlt[k] = rightAlt[r];
                ++r;
            }
        }
    });
}
