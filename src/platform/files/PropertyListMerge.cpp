/*
 * Compares property-list values and merges three states of one value: the one read, the one held
 * now and the one found in the file. Both public functions sort values by kind first, then recurse
 * through arrays and dictionaries. Merging relies on the comparison to tell whether this copy
 * changed a value, so whatever counts as equal there counts as unchanged here. Nothing is shared
 * between calls, and the inputs stay as they are.
 */
#include "platform/files/PropertyListMerge.h"

#include "platform/files/OrderedDict.h"

#include <limits>

namespace PropertyListMerge {

namespace {

enum class Kind { None, Integer, Real, Boolean, String, Date, Data, Array, Dictionary, Other };

Kind KindOf(const QVariant& value)
{
    // A registered type gets its id at run time, so it cannot be a case label below.
    if (value.metaType() == QMetaType::fromType<OrderedDict>())
        return Kind::Dictionary;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return Kind::None;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QDateTime:
        return Kind::Date;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QVariantList:
        return Kind::Array;
    default:
        return Kind::Other;
    }
}

bool SameIntegers(const QVariant& a, const QVariant& b)
{
    // Only a ULongLong can lie beyond the range of qint64.
    constexpr auto signedLimit = quint64(std::numeric_limits<qint64>::max());
    // Without this check 18446744073709551615 would turn into -1 in toLongLong and equal a real
    // -1.
    const bool aHigh = a.typeId() == QMetaType::ULongLong && a.toULongLong() > signedLimit;
    const bool bHigh = b.typeId() == QMetaType::ULongLong && b.toULongLong() > signedLimit;
    if (aHigh || bHigh)
        return aHigh && bHigh && a.toULongLong() == b.toULongLong();
    return a.toLongLong() == b.toLongLong();
}

bool SameLists(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!Same(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

bool SameDictionaries(const OrderedDict& a, const OrderedDict& b)
{
    const QList<OrderedDict::Entry>& x = a.Entries();
    const QList<OrderedDict::Entry>& y = b.Entries();
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        // Compares by position, so a moved key makes the dictionaries differ even if its value is
        // the same.
        if (x.at(i).first != y.at(i).first || !Same(x.at(i).second, y.at(i).second))
            return false;
    }
    return true;
}

} // namespace

bool Same(const QVariant& a, const QVariant& b)
{
    const Kind kind = KindOf(a);
    if (kind != KindOf(b))
        return false;
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::Integer:
        return SameIntegers(a, b);
    case Kind::Array:
        return SameLists(a.toList(), b.toList());
    case Kind::Dictionary:
        return SameDictionaries(a.value<OrderedDict>(), b.value<OrderedDict>());
    default:
        return a == b;
    }
}

QVariant Merged(const QVariant& base, const QVariant& mine, const QVariant& theirs)
{
    if (KindOf(theirs) == Kind::None)
        return mine;
    if (KindOf(mine) == Kind::Dictionary && KindOf(theirs) == Kind::Dictionary) {
        const OrderedDict ours = mine.value<OrderedDict>();
        const OrderedDict read =
            KindOf(base) == Kind::Dictionary ? base.value<OrderedDict>() : OrderedDict();
        // Starting from theirs keeps its key order and the keys mine lacks; the loop visits only
        // the keys of mine.
        OrderedDict merged = theirs.value<OrderedDict>();
        for (const OrderedDict::Entry& entry : ours.Entries()) {
            const QVariant before = read.Value(entry.first);
            // A key the file lacks (an older build wrote it, or the user removed it) gets
            // no value this copy holds unchanged, such as a default filled in at reading.
            if (!merged.Has(entry.first) && Same(entry.second, before))
                continue;
            // With base {a: 1, b: 2}, mine {a: 5, b: 2} and theirs {a: 1, b: 7}, a becomes 5 and b
            // stays 7.
            merged.Insert(entry.first, Merged(before, entry.second, merged.Value(entry.first)));
        }
        return QVariant::fromValue(merged);
    }
    if (Same(mine, base))
        return theirs;
    if (KindOf(base) == Kind::Array && KindOf(mine) == Kind::Array && KindOf(theirs) == Kind::Array) {
        const QVariantList read = base.toList();
        const QVariantList ours = mine.toList();
        QVariantList merged = theirs.toList();
        // Elements another copy appended stay after the ones both copies share; where
        // theirs lost elements, nobody can tell which of mine they were.
        if (read.size() == ours.size() && ours.size() <= merged.size()) {
            // With base [1, 2], mine [1, 9] and theirs [4, 2, 3], the result is [4, 9, 3].
            for (qsizetype i = 0; i < ours.size(); ++i)
                merged[i] = Merged(read.at(i), ours.at(i), merged.at(i));
            return merged;
        }
    }
    // Mine differs from base and cannot be merged piecewise, so it wins even where theirs changed
    // too: base 1, mine 2 and theirs 3 give 2. An array whose length differs from base's also ends
    // here, and replaces theirs whole.
    return mine;
}

} // namespace PropertyListMerge
