#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstring>
#include <memory>

struct UCollator;

// The order of names in the user's language: letter case ignored, accents weighed as the
// language weighs them (in English É stands with E and Å with A; in Swedish Å and Ö come
// after Z). Names the language finds equal are put in the order of their code points, so
// their order never depends on the order they came in. One object serves one thread.
//
// ICU, the library behind QCollator on this system, is used directly: its sort keys can be
// written into one buffer (QCollatorSortKey allocates twice per name, which costs a large
// book more than the sort), and it offers the strength that sees base letters only.
class NameCollation {
public:
    enum class Strength {
        IgnoringCase, // letters and their accents count, letter case does not
        BaseLetters,  // letters count, their accents only where the language makes them
                      // letters of their own (Å in Swedish)
    };

    // The language the user sorts text in (LC_COLLATE, else LANG). The C locale names none;
    // its names go in the Unicode order that English uses, which puts É with E.
    static QLocale SystemLocale();

    explicit NameCollation(const QLocale& locale, Strength strength = Strength::IgnoringCase);
    ~NameCollation();
    NameCollation(const NameCollation&) = delete;
    NameCollation& operator=(const NameCollation&) = delete;

    // Zero when the language finds a and b equal at this strength.
    int Collate(QStringView a, QStringView b) const;
    // The order of a sort: as Collate, then by code points, so zero only for the same text.
    int Compare(QStringView a, QStringView b) const;
    // The same from what Collate gave for a and b.
    static int Compare(int collated, QStringView a, QStringView b) { return collated != 0 ? collated : a.compare(b); }

    // The keys that a sort compares many names by, made once per name and kept one after
    // another: comparing two keys gives what Compare gives for their names, but much quicker.
    class Keys {
    public:
        void Append(const NameCollation& collation, QStringView name);
        // Appends every key of other, in its order (keys made on other threads).
        void Append(const Keys& other);
        qsizetype Size() const { return m_starts.size(); }
        // Compares the keys at two indexes: as Collate compares their names. A sort calls it
        // for every step, so it is inline: a key holds no zero byte but the one that ends it.
        int Compare(qsizetype a, qsizetype b) const
        {
            const char* bytes = m_bytes.constData();
            return std::strcmp(bytes + m_starts[a], bytes + m_starts[b]);
        }

    private:
        QByteArray m_bytes;
        QList<qsizetype> m_starts;
    };

private:
    struct CloseCollator {
        void operator()(UCollator* collator) const;
    };

    std::unique_ptr<UCollator, CloseCollator> m_collator;
};
