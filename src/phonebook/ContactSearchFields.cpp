#include "phonebook/ContactSearchFields.h"

#include "platform/process/WorkerThreads.h"

#include <QVarLengthArray>
#include <algorithm>

namespace {

// Fewer entries than this are gathered on this thread: threads would cost more than they save.
constexpr qint32 ParallelFrom = 4096;
constexpr qint32 ChunkSize = 2048;

// The fields of entries from … to − 1, and where each entry's first field is among them.
struct Chunk {
    qint32 from, to;
    PackedStrings fields;
    QList<qsizetype> entryStarts;
};

void Gather(const PhoneBookSortedContactArray& contacts, Chunk& chunk)
{
    const qint32 count = chunk.to - chunk.from;
    chunk.entryStarts.reserve(count);
    // Room for a typical card (three names, a number or two) saves growing the buffers.
    chunk.fields.Reserve(qsizetype(count) * 5, qsizetype(count) * 48);
    for (qint32 i = chunk.from; i < chunk.to; ++i) {
        chunk.entryStarts.append(chunk.fields.Size());
        const AddressBookContactRef card = contacts.Contact(i);
        if (!card)
            continue;
        chunk.fields.Append(card->lastName);
        chunk.fields.Append(card->firstName);
        chunk.fields.Append(card->companyName);
        for (const AddressBookContact::Phone& phone : card->phones)
            chunk.fields.Append(phone.value);
    }
}

} // namespace

ContactSearchFields::ContactSearchFields(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts)
    : m_contacts(contacts)
{
    const qint32 count = contacts ? contacts->ContactCount() : 0;
    // A large list is gathered in pieces side by side, put together in order.
    QList<Chunk> chunks;
    for (qint32 from = 0; from < count; from += ChunkSize)
        chunks.append({from, std::min(count, from + ChunkSize), {}, {}});
    const auto gather = [&contacts](Chunk& chunk) { Gather(*contacts, chunk); };
    if (count >= ParallelFrom)
        WorkerThreads::Map(chunks, gather);
    else
        std::for_each(chunks.begin(), chunks.end(), gather);
    m_entryStarts.reserve(count + 1);
    for (const Chunk& chunk : std::as_const(chunks)) {
        const qsizetype offset = m_fields.Size();
        for (const qsizetype start : chunk.entryStarts)
            m_entryStarts.append(offset + start);
        m_fields.Append(chunk.fields);
    }
    m_entryStarts.append(m_fields.Size());
}

bool ContactSearchFields::IsOf(const std::shared_ptr<const PhoneBookSortedContactArray>& contacts) const
{
    return !m_contacts.expired() && m_contacts.lock() == contacts;
}

bool ContactSearchFields::Matches(qint32 index, const ContactSearch& search) const
{
    if (index < 0 || index + 1 >= m_entryStarts.size())
        return false;
    QVarLengthArray<QStringView, ContactSearch::NameFieldCount + 3> fields;
    for (qsizetype f = m_entryStarts[index]; f < m_entryStarts[index + 1]; ++f)
        fields.append(m_fields.At(f));
    return search.matchesFields(fields);
}
