#include "phonebook/IndexLetters.h"

#include <unicode/ucol.h>

void IndexLetters::CloseCollator::operator()(UCollator* collator) const
{
    ucol_close(collator);
}

// The collator of the names' order, at the strength that sees only the letters themselves:
// QCollator offers no strength below the one that still tells accents apart.
IndexLetters::IndexLetters(const QLocale& locale) : m_order(locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = m_order.Locale().bcp47Name().replace(u'-', u'_').toLatin1();
    m_primary.reset(ucol_open(name.constData(), &status));
    if (U_FAILURE(status)) {
        m_primary.reset();
        return;
    }
    ucol_setAttribute(m_primary.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setStrength(m_primary.get(), UCOL_PRIMARY);
}

IndexLetters::~IndexLetters() = default;

bool IndexLetters::Same(const QString& a, const QString& b) const
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    if (!m_primary)
        return false;
    return ucol_strcoll(m_primary.get(), reinterpret_cast<const UChar*>(a.utf16()), int(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), int(b.size()))
        == UCOL_EQUAL;
}

QString IndexLetters::Plain(const QString& letter) const
{
    QString plain = letter.normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.isMark(); });
    plain = plain.normalized(QString::NormalizationForm_C);
    return !plain.isEmpty() && Same(plain, letter) ? plain : letter;
}

QString IndexLetters::Plainer(const QString& a, const QString& b) const
{
    return m_order.Compare(b, a) < 0 ? b : a;
}
