#pragma once

#include "phonebook/NameCollation.h"

#include <QLocale>
#include <QString>

// The index letters of the status menu's letter submenus in the user's language: which
// letters file their names under one header, and what that header reads. The names come in
// the order of NameCollation for the same locale, so the letters that share a header stand
// together in it. One object serves one thread.
class IndexLetters {
public:
    explicit IndexLetters(const QLocale& locale);

    // Whether names beginning with a and with b go under one header: letter case is ignored,
    // and accents where the language sorts the letter with the plain one (É with E in
    // English and in Swedish, but Å after Z in Swedish).
    bool Same(const QString& a, const QString& b) const;

    // The header of letters that are the Same as letter: the letter without its accents
    // when that is the Same letter (E for É), else the letter.
    QString Plain(const QString& letter) const;

    // Which of two headers of the Same letters is the plainer one (O rather than Ø).
    QString Plainer(const QString& a, const QString& b) const;

private:
    NameCollation m_order;
    NameCollation m_letters;
};
