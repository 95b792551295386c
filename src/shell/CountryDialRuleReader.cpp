/*
 * Decodes a byte table into dial rules in one forward pass. A cursor checks the remaining length
 * before each read and steps on only after a successful one; the reader keeps a rule only when its
 * four strings are all there.
 */
#include "shell/CountryDialRuleReader.h"

#include <optional>

namespace {

class TableCursor {
public:
    explicit TableCursor(const QByteArray& table) : table_(table) {}

    std::optional<quint16> ReadCount()
    {
        if (table_.size() - position_ < 2)
            return std::nullopt;
        // Taken as unsigned bytes, since a plain char may be negative from 0x80 up; 0x01 0x02
        // gives 258.
        const auto high = static_cast<quint8>(table_.at(position_));
        const auto low = static_cast<quint8>(table_.at(position_ + 1));
        position_ += 2;
        return static_cast<quint16>((high << 8) | low);
    }

    std::optional<QString> ReadString()
    {
        if (position_ >= table_.size())
            return std::nullopt;
        const qsizetype length = static_cast<quint8>(table_.at(position_));
        // The length byte itself is the 1 here. A length of 0 is valid and gives an empty string,
        // not a failure.
        if (table_.size() - position_ - 1 < length)
            return std::nullopt;
        const QString text = QString::fromUtf8(table_.constData() + position_ + 1, length);
        position_ += 1 + length;
        return text;
    }

private:
    // Held by reference: the table must outlive the cursor.
    const QByteArray& table_;
    qsizetype position_ = 0;
};

} // namespace

QList<CountryDialRule> CountryDialRuleReader::Read(const QByteArray& table)
{
    QList<CountryDialRule> rules;
    TableCursor cursor(table);
    const std::optional<quint16> count = cursor.ReadCount();
    if (!count)
        return rules;
    rules.reserve(*count);
    for (quint16 i = 0; i < *count; ++i) {
        const auto name = cursor.ReadString();
        const auto countryCode = cursor.ReadString();
        const auto internationalPrefix = cursor.ReadString();
        const auto nationalPrefix = cursor.ReadString();
        if (!name || !countryCode || !internationalPrefix || !nationalPrefix)
            break;
        rules.append({*name, *countryCode, *internationalPrefix, *nationalPrefix});
    }
    return rules;
}
