/*
 * Sorts groups by name and keeps, at the same index, the sorted contact list of each one; entry 0
 * is a null group whose list is made from everyone. The constructors all run Init, which orders
 * the groups through MergeSort and then makes the contact lists, reusing those of a previous array
 * where it can. The sort members point at locals of Init and are set only while it sorts. Contact
 * lists are held by shared pointer, so an older and a newer array can share one.
 */
#include "phonebook/PhoneBookSortedGroupArray.h"

#include "phonebook/IndexMergeSort.h"
#include "shell/Checked.h"
#include "platform/process/WorkerThreads.h"
#include "shell/ExceptionHandler.h"

#include <QHash>
#include <QMultiHash>
#include <algorithm>
#include <numeric>

namespace {

// Fewer contacts than this in the lists to make are sorted on this thread: threads would
// cost more than they save.
constexpr qsizetype ParallelFrom = 4096;

} // namespace

PhoneBookSortedGroupArray::PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups, const QLocale& collation)
    : mCollation(collation)
{
    ExceptionHandler::Guarded("PhoneBookSortedGroupArray.Constructor",
                              [&] { Init(groups, AddressBook::Current().People(), nullptr); });
}

// The language is taken from previous, so a list taken over from it is ordered by the same rules
// as one made here.
PhoneBookSortedGroupArray::PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups,
                                                     const PhoneBookSortedGroupArray& previous)
    : mCollation(previous.mCollation)
{
    ExceptionHandler::Guarded("PhoneBookSortedGroupArray.Constructor",
                              [&] { Init(groups, AddressBook::Current().People(), &previous); });
}

// Takes the contacts for entry 0 from the caller instead of asking the current address book.
PhoneBookSortedGroupArray::PhoneBookSortedGroupArray(QList<AddressBookGroupRef>& groups,
                                                     const QList<AddressBookContactRef>& everyone,
                                                     const PhoneBookSortedGroupArray& previous)
    : mCollation(previous.mCollation)
{
    ExceptionHandler::Guarded("PhoneBookSortedGroupArray.Constructor", [&] { Init(groups, everyone, &previous); });
}

PhoneBookSortedGroupArray::operator QList<AddressBookGroupRef>() const
{
    return ExceptionHandler::Guarded("PhoneBookSortedGroupArray.Operator_Convert() as AddressBookGroup()",
                                     [&] { return mGroups; });
}

AddressBookGroupRef PhoneBookSortedGroupArray::Group(qint32 index) const
{
    return ExceptionHandler::Guarded("PhoneBookSortedGroupArray.Group", [&] { return Checked::At(mGroups, index); });
}

// Counts the null entry 0 too: three groups give 4, and no groups give 1.
qint32 PhoneBookSortedGroupArray::GroupCount() const
{
    return ExceptionHandler::Guarded("PhoneBookSortedGroupArray.GroupCount", [&] { return qint32(mGroups.size()); });
}

std::shared_ptr<const PhoneBookSortedContactArray> PhoneBookSortedGroupArray::Contacts(qint32 index) const
{
    return ExceptionHandler::Guarded("PhoneBookSortedGroupArray.Contacts",
                                     [&] { return Checked::At(mContacts, index); });
}

QLocale PhoneBookSortedGroupArray::Collation() const
{
    return mCollation;
}

void PhoneBookSortedGroupArray::Init(QList<AddressBookGroupRef>& groups, const QList<AddressBookContactRef>& everyone,
                                     const PhoneBookSortedGroupArray* previous)
{
    ExceptionHandler::Guarded("PhoneBookSortedGroupArray.Init", [&] {
        mGroups.clear();
        // The sort moves indexes; the groups are put in that order once at the end.
        const NameCollation collation(mCollation);
        QStringList names;
        NameCollation::Keys keys;
        names.reserve(groups.size());
        for (const AddressBookGroupRef& group : std::as_const(groups)) {
            names.append(Checked::Deref(group).name);
            keys.Append(collation, names.last());
        }
        mSortNames = &names;
        mSortKeys = &keys;
        // Groups named Work, Family, Club start as order 0, 1, 2 and end as 2, 1, 0, so mGroups
        // becomes null, Club, Family, Work.
        mOrder.resize(groups.size());
        std::iota(mOrder.begin(), mOrder.end(), 0);
        mScratch.resize(mOrder.size());
        // With no groups the upper bound would be -1, so the sort is skipped; entry 0 is still
        // made below.
        if (!mOrder.isEmpty())
            MergeSort(0, qint32(mOrder.size()) - 1);
        mSortNames = nullptr;
        mSortKeys = nullptr;
        mGroups.reserve(groups.size() + 1);
        mGroups.append(nullptr);
        for (const qint32 index : std::as_const(mOrder))
            mGroups.append(groups[index]);
        mOrder = {};
        mScratch = {};
        // The caller's list gets the sorted order and the leading null as well, so its indexes
        // match those of Group and Contacts.
        groups = mGroups;

        // A list is taken over when made from the same contacts, else made from the
        // previous list of the same name (entry 0 from entry 0), else sorted anew.
        QMultiHash<qsizetype, std::shared_ptr<const PhoneBookSortedContactArray>> previousBySize;
        QHash<QString, std::shared_ptr<const PhoneBookSortedContactArray>> previousByName;
        if (previous) {
            for (qint32 g = 0; g < previous->mContacts.size(); ++g) {
                const auto& contacts = previous->mContacts[g];
                if (!contacts)
                    continue;
                previousBySize.insert(contacts->SourceSize(), contacts);
                const AddressBookGroupRef group = g < previous->mGroups.size() ? previous->mGroups[g] : nullptr;
                const QString name = group ? group->name : QString();
                // Of several groups with one name, the first lends its list. An ill-fitting base
                // costs only time: the contact list's constructor sorts anew when it cannot update
                // from it.
                if (!previousByName.contains(name))
                    previousByName.insert(name, contacts);
            }
        }
        struct Job {
            QList<AddressBookContactRef> contacts;
            std::shared_ptr<const PhoneBookSortedContactArray> base; // made from, when not null
            std::shared_ptr<const PhoneBookSortedContactArray> made;
        };
        QList<Job> jobs;
        qsizetype work = 0;
        const auto add = [&](const QList<AddressBookContactRef>& contacts, const QString& name) {
            Job job{contacts, nullptr, nullptr};
            // Looking up by size first means contacts are compared only with lists of equal
            // length. The name plays no part here, so a renamed group keeps its list.
            for (auto found = previousBySize.constFind(contacts.size());
                 found != previousBySize.cend() && found.key() == contacts.size() && !job.made; ++found)
                if ((*found)->IsMadeFrom(contacts))
                    job.made = *found;
            if (!job.made) {
                job.base = previousByName.value(name);
                // Lists taken over add nothing to the work. A changed list of 3000 contacts and
                // another of 1500 give 4500, which reaches ParallelFrom.
                work += contacts.size();
            }
            jobs.append(std::move(job));
        };
        add(everyone, QString());
        for (const AddressBookGroupRef& group : mGroups)
            if (group)
                add(group->contacts, group->name);
        // When a group's list is sorted anew, everyone's list comes first: the group's list
        // reads its contacts' names and order from it. Lists made from their previous ones
        // visit the changed contacts only and need no such help. The lists are made side by
        // side in a large book.
        std::unique_ptr<const PhoneBookSortedContactArray::Places> everyone;
        const auto make = [this, &everyone](Job& job) {
            if (job.made)
                return;
            // The base may be null here; that constructor accepts it and goes on to read names and
            // order from everyone's list.
            if (everyone)
                job.made = std::make_shared<const PhoneBookSortedContactArray>(job.contacts, job.base.get(),
                                                                               *everyone);
            else if (job.base)
                job.made = std::make_shared<const PhoneBookSortedContactArray>(job.contacts, *job.base);
            else
                job.made = std::make_shared<const PhoneBookSortedContactArray>(job.contacts, mCollation);
        };
        // Skipping the first job is valid even without groups, because everyone's job is always
        // added.
        const bool groupsToSort =
            std::any_of(jobs.cbegin() + 1, jobs.cend(), [](const Job& job) { return !job.made && !job.base; });
        if (groupsToSort) {
            // Runs while the local everyone is still null, so this list is made from its own base
            // or sorted anew. The later pass over all jobs finds it made and leaves it alone.
            // Places must be set before that pass, as the jobs running side by side only read it.
            make(jobs.first());
            everyone = std::make_unique<const PhoneBookSortedContactArray::Places>(jobs.first().made);
        }
        if (work >= ParallelFrom)
            WorkerThreads::Map(jobs, make);
        else
            std::for_each(jobs.begin(), jobs.end(), make);
        // Jobs were added for everyone first and then in the order of mGroups, so appending them
        // in turn keeps both lists aligned by index.
        mContacts.clear();
        for (const Job& job : jobs)
            mContacts.append(job.made);
    });
}

void PhoneBookSortedGroupArray::MergeSort(qint32 lo, qint32 hi)
{
    ExceptionHandler::Guarded("PhoneBookSortedGroupArray.MergeSort", [&] {
        const QStringList& names = *mSortNames;
        const NameCollation::Keys& keys = *mSortKeys;
        // The names are passed along with the result for their keys, so that two names with equal
        // keys can still be told apart.
        IndexMergeSort(mOrder, mScratch, lo, hi, [&](qint32 a, qint32 b) {
            return NameCollation::Compare(keys.Compare(a, b), names[a], names[b]);
        });
    });
}
