/*
 * Groups letters under headers with two collations of one locale: m_letters helps decide which
 * belong together, m_order which header is plainer.
 */
#include "phonebook/IndexLetters.h"

IndexLetters::IndexLetters(const QLocale& locale)
    : m_order(locale), m_letters(locale, NameCollation::Strength::BaseLetters)
{
}

bool IndexLetters::Same(const QString& a, const QString& b) const
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || m_letters.Collate(a, b) == 0;
}

QString IndexLetters::Plain(const QString& letter) const
{
    QString plain = letter.normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.isMark(); });
    plain = plain.normalized(QString::NormalizationForm_C);
    // In Swedish, Å stripped to A is no longer the Same letter, so Å stays.
    return !plain.isEmpty() && Same(plain, letter) ? plain : letter;
}

QString IndexLetters::Plainer(const QString& a, const QString& b) const
{
    return m_order.Compare(b, a) < 0 ? b : a;
}
