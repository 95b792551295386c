#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

// The order of names in the user's language: letter case ignored, accents weighed as the
// language weighs them (in English É stands with E and Å with A; in Swedish Å and Ö come
// after Z). Names the language finds equal are put in the order of their code points, so
// their order never depends on the order they came in. One object serves one thread.
class NameCollation {
public:
    // The language the user sorts text in (LC_COLLATE, else LANG). The C locale names none;
    // its names go in the Unicode order that English uses, which puts É with E.
    static QLocale SystemLocale();

    explicit NameCollation(const QLocale& locale);

    QLocale Locale() const { return m_locale; }

    // What a sort compares a name by, made once per name: comparing two keys is much quicker
    // than comparing the names.
    QCollatorSortKey SortKey(const QString& name) const { return m_collator.sortKey(name); }

    // Below zero when a comes before b, zero only when they are the very same text.
    int Compare(QStringView a, QStringView b) const;
    // The same from the names' keys.
    static int Compare(const QCollatorSortKey& aKey, QStringView a, const QCollatorSortKey& bKey, QStringView b);

private:
    QLocale m_locale;
    QCollator m_collator;
};
