#include "phonebook/NameCollation.h"

namespace {

QLocale Collating(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

} // namespace

QLocale NameCollation::SystemLocale()
{
    return Collating(QLocale::system().collation());
}

NameCollation::NameCollation(const QLocale& locale) : m_locale(Collating(locale)), m_collator(m_locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int NameCollation::Compare(QStringView a, QStringView b) const
{
    const int collated = m_collator.compare(a, b);
    return collated != 0 ? collated : a.compare(b);
}

int NameCollation::Compare(const QCollatorSortKey& aKey, QStringView a, const QCollatorSortKey& bKey, QStringView b)
{
    const int collated = aKey.compare(bKey);
    return collated != 0 ? collated : a.compare(b);
}
