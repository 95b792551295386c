/*
 * Tests the comparison of property-list values and their three-way merge. Merged takes the value
 * once read (base), the one held now (mine) and the one found in the file (theirs): where mine
 * differs from base it wins, elsewhere theirs stays, and dictionaries and arrays of equal length
 * are merged from within. Same tells whether two values match in kind and content; the merge tests
 * judge their results with it, so they rely on what the comparison test establishes.
 */
#include "platform/files/PropertyListMerge.h"

#include "platform/files/OrderedDict.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Keys keep the order in which they are listed here, and that order counts: Same tells a, b from
// b, a.
QVariant Dict(std::initializer_list<std::pair<const char*, QVariant>> entries)
{
    OrderedDict dict;
    for (const auto& [key, value] : entries)
        dict.Insert(QString::fromLatin1(key), value);
    return QVariant::fromValue(dict);
}

TEST(PropertyListMerge, SameComparesKindAndContents)
{
    // The values ~quint64(0) and qint64(-1) hold the same 64 bits, so converting one to the
    // other's type before comparing would find them equal. True and 1 convert into each other as
    // well, which is why the kind has to be compared too.
    const struct {
        const char* what;
        QVariant a;
        QVariant b;
        bool same;
    } cases[] = {
        {"integers of two widths", QVariant(qint32(5)), QVariant(qint64(5)), true},
        {"a Boolean is no integer", QVariant(true), QVariant(qint64(1)), false},
        {"a real is no integer", QVariant(5.0), QVariant(qint64(5)), false},
        {"a string is no number", QVariant(QString("5")), QVariant(5), false},
        {"nothing and nothing", QVariant(), QVariant(), true},
        {"nothing and an empty string", QVariant(), QVariant(QString()), false},
        {"the largest unsigned and -1", QVariant(~quint64(0)), QVariant(qint64(-1)), false},
        {"dictionaries alike", Dict({{"a", 1}, {"b", QVariantList{2, true}}}),
         Dict({{"a", qint64(1)}, {"b", QVariantList{qint64(2), true}}}), true},
        {"keys in another order", Dict({{"a", 1}, {"b", 2}}), Dict({{"b", 2}, {"a", 1}}), false},
        {"a nested value differs", Dict({{"a", QVariantList{1}}}), Dict({{"a", QVariantList{true}}}), false},
        {"dates", QVariant(QDateTime::fromSecsSinceEpoch(7, Qt::UTC)),
         QVariant(QDateTime::fromSecsSinceEpoch(7, Qt::UTC)), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PropertyListMerge::Same(c.a, c.b), c.same) << c.what;
        // Asked both ways round, since the answer must not depend on which side has the wider or
        // the other type.
        EXPECT_EQ(PropertyListMerge::Same(c.b, c.a), c.same) << c.what;
    }
}

TEST(PropertyListMerge, OnlyWhatMineChangedReplacesTheirs)
{
    // What both sides started from. The list holds a dictionary and a number so that changes can
    // meet inside it: mine sets x to 2, theirs sets y to 3 and the 7 to 8, and the merge holds x
    // 2, y 3 and 8.
    const QVariant base = Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 1}, {"y", 1}}), 7}}});
    // For arrays the lengths decide. Where mine added a 9, its array is taken whole and the x of 5
    // in theirs is dropped; where only theirs added the 9, that element stays and the x of 2 from
    // mine is merged in before it.
    const struct {
        const char* what;
        QVariant mine;
        // An invalid value stands for a file that does not exist.
        QVariant theirs;
        // Key order is part of what is expected: keys of theirs come first, in their order, and
        // one that only mine supplies goes after them, as left does after foreign and top.
        QVariant merged;
    } cases[] = {
        {"nothing changed here: theirs stays",
         base, Dict({{"top", 1}, {"left", 2}, {"list", QVariantList{}}}),
         Dict({{"top", 1}, {"left", 2}, {"list", QVariantList{}}})},
        {"each side changed another key",
         Dict({{"top", 41}, {"left", 60}, {"list", QVariantList{Dict({{"x", 1}, {"y", 1}}), 7}}}),
         Dict({{"top", 40}, {"left", 61}, {"list", QVariantList{Dict({{"x", 1}, {"y", 1}}), 7}}}),
         Dict({{"top", 41}, {"left", 61}, {"list", QVariantList{Dict({{"x", 1}, {"y", 1}}), 7}}})},
        {"both changed one key: mine, the later save",
         Dict({{"top", 41}, {"left", 60}, {"list", base.value<OrderedDict>().Value("list")}}),
         Dict({{"top", 42}, {"left", 60}, {"list", base.value<OrderedDict>().Value("list")}}),
         Dict({{"top", 41}, {"left", 60}, {"list", base.value<OrderedDict>().Value("list")}})},
        {"arrays of one length merge element by element, dictionaries in them key by key",
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 2}, {"y", 1}}), 7}}}),
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 1}, {"y", 3}}), 8}}}),
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 2}, {"y", 3}}), 8}}})},
        {"an array mine made longer replaces theirs whole",
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 1}, {"y", 1}}), 7, 9}}}),
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 5}, {"y", 1}}), 7}}}),
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 1}, {"y", 1}}), 7, 9}}})},
        {"an array theirs made longer keeps its new elements beside what mine changed",
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 2}, {"y", 1}}), 7}}}),
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 1}, {"y", 3}}), 7, 9}}}),
         Dict({{"top", 40}, {"left", 60}, {"list", QVariantList{Dict({{"x", 2}, {"y", 3}}), 7, 9}}})},
        {"keys only theirs holds stay; keys theirs lacks stay out where mine holds them as read",
         base,
         Dict({{"foreign", "kept"}, {"top", 40}}),
         Dict({{"foreign", "kept"}, {"top", 40}})},
        {"keys theirs lacks come from mine where mine changed them",
         Dict({{"top", 40}, {"left", 61}, {"list", base.value<OrderedDict>().Value("list")}}),
         Dict({{"foreign", "kept"}, {"top", 40}}),
         Dict({{"foreign", "kept"}, {"top", 40}, {"left", 61}})},
        {"no file: mine whole", Dict({{"top", 1}}), QVariant(), Dict({{"top", 1}})},
    };
    for (const auto& c : cases) {
        const QVariant merged = PropertyListMerge::Merged(base, c.mine, c.theirs);
        EXPECT_TRUE(PropertyListMerge::Same(merged, c.merged)) << c.what;
    }
}

TEST(PropertyListMerge, WithNothingReadEveryValueOfMineIsWritten)
{
    const QVariant mine = Dict({{"top", 40}, {"inner", Dict({{"x", 1}})}});
    const QVariant theirs = Dict({{"top", 40}, {"inner", Dict({{"x", 2}, {"z", 3}})}, {"other", 5}});
    // With an invalid base no value of mine counts as unchanged, so x becomes 1 over the 2 in
    // theirs. The z of 3 and the other of 5, which mine does not hold, stay.
    EXPECT_TRUE(PropertyListMerge::Same(PropertyListMerge::Merged(QVariant(), mine, theirs),
                                        Dict({{"top", 40}, {"inner", Dict({{"x", 1}, {"z", 3}})}, {"other", 5}})));
}

} // namespace
