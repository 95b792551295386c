/*
 * Orders names by ICU's rules for a locale, either pair by pair or through sort keys packed into
 * one byte buffer. The constructor opens and sets up the collator that direct comparisons and key
 * making rely on; once made, keys are compared as plain bytes without it. Keys compared with each
 * other must come from the same locale and strength.
 */
#include "phonebook/NameCollation.h"

#include "shell/RuntimeExceptions.h"

#include <unicode/ucol.h>

namespace {

QLocale Collating(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

// The views need not end in a zero, so callers pass the length along with this pointer.
const UChar* Units(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

} // namespace

void NameCollation::CloseCollator::operator()(UCollator* collator) const
{
    ucol_close(collator);
}

QLocale NameCollation::SystemLocale()
{
    return Collating(QLocale::system().collation());
}

NameCollation::NameCollation(const QLocale& locale, Strength strength)
{
    // A language ICU does not know gets its root order, so opening fails only without memory.
    UErrorCode status = U_ZERO_ERROR;
    // ICU locale names use underscores: sv-SE becomes sv_SE.
    const QByteArray name = Collating(locale).bcp47Name().replace(u'-', u'_').toLatin1();
    m_collator.reset(ucol_open(name.constData(), &status));
    if (U_FAILURE(status))
        throw OutOfMemoryException(QStringLiteral("No collation for %1").arg(QString::fromLatin1(name)));
    // Text as typed may hold accents as separate marks (e and U+0301 for é).
    ucol_setAttribute(m_collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    // In English the primary strength finds e and é equal; the secondary one tells them apart but
    // still equates e and E.
    ucol_setStrength(m_collator.get(), strength == Strength::BaseLetters ? UCOL_PRIMARY : UCOL_SECONDARY);
}

NameCollation::~NameCollation() = default;

int NameCollation::Collate(QStringView a, QStringView b) const
{
    return ucol_strcoll(m_collator.get(), Units(a), int32_t(a.size()), Units(b), int32_t(b.size()));
}

int NameCollation::Compare(QStringView a, QStringView b) const
{
    return Compare(Collate(a, b), a, b);
}

void NameCollation::Keys::Append(const NameCollation& collation, QStringView name)
{
    const qsizetype start = m_bytes.size();
    // A first guess: 10 UTF-16 units get 28 bytes. If the key needs 35, ICU returns 35 and the
    // buffer's content can't be used, so the second pass asks again with exactly that room.
    qsizetype room = 2 * name.size() + 8;
    for (;;) {
        m_bytes.resize(start + room);
        const int32_t length = ucol_getSortKey(collation.m_collator.get(), Units(name), int32_t(name.size()),
                                               reinterpret_cast<uint8_t*>(m_bytes.data() + start), int32_t(room));
        if (length == 0) { // ICU failed inside: an empty key, ended as every key is
            m_bytes.resize(start + 1);
            m_bytes[start] = '\0';
            break;
        }
        if (length <= room) {
            m_bytes.resize(start + length);
            break;
        }
        room = length;
    }
    // Each call adds one start, even for an empty key, so key indexes stay in step with the names.
    m_starts.append(start);
}

void NameCollation::Keys::Append(const Keys& other)
{
    const qsizetype offset = m_bytes.size();
    m_bytes.append(other.m_bytes);
    m_starts.reserve(m_starts.size() + other.m_starts.size());
    for (const qsizetype start : other.m_starts)
        m_starts.append(offset + start);
}
