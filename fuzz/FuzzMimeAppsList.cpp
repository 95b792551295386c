#include "platform/desktop/MimeAppsList.h"

#include <QByteArray>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text is read here the way xdg-mime's own awk script and `cut` read it, written apart
// from the code under test so that a fault shared by both cannot hide:
//     index($0, "[Default Applications]") == 1  -> the defaults group starts
//     index($0, "[") == 1                       -> any other group starts
//     in the defaults group, index($0, "x-scheme-handler/tel=") == 1 -> a default line
// The first default line is the one that counts, and its value up to the first ";",
// exactly as written, is the handler xdg-mime opens.
namespace {

using std::string_view;

constexpr string_view Entry = "telvanta-dial.desktop";
constexpr string_view Prefix = "x-scheme-handler/tel=";
constexpr string_view Header = "[Default Applications]";

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// awk's records: the text between line ends; a last line end starts no further record.
std::vector<string_view> Records(string_view text)
{
    std::vector<string_view> records;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        records.push_back(text.substr(0, end));
        if (end == string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return records;
}

std::vector<string_view> Split(string_view value)
{
    std::vector<string_view> parts;
    for (;;) {
        const std::size_t end = value.find(';');
        parts.push_back(value.substr(0, end));
        if (end == string_view::npos)
            return parts;
        value.remove_prefix(end + 1);
    }
}

bool IsBlank(string_view part)
{
    return part.find_first_not_of(" \t\r\n\v\f") == string_view::npos;
}

string_view Trimmed(string_view part)
{
    const std::size_t from = part.find_first_not_of(" \t\r\n\v\f");
    if (from == string_view::npos)
        return {};
    return part.substr(from, part.find_last_not_of(" \t\r\n\v\f") - from + 1);
}

bool IsEntry(string_view part)
{
    return Trimmed(part) == Entry;
}

bool NamesAHandler(string_view value)
{
    for (string_view part : Split(value))
        if (!IsBlank(part))
            return true;
    return false;
}

bool NamesEntry(string_view value)
{
    for (string_view part : Split(value))
        if (IsEntry(part))
            return true;
    return false;
}

// The handlers of a value other than ours, in their order, as written.
std::vector<string_view> Others(string_view value)
{
    std::vector<string_view> others;
    for (string_view part : Split(value))
        if (!IsEntry(part))
            others.push_back(part);
    return others;
}

// The names among parts, as written: the places that hold more than blanks.
std::vector<string_view> Handlers(const std::vector<string_view>& parts)
{
    std::vector<string_view> handlers;
    for (string_view part : parts)
        if (!IsBlank(part))
            handlers.push_back(part);
    return handlers;
}

struct Reading {
    std::vector<string_view> defaults; // the values of the tel: default lines, in order
    std::vector<string_view> others;   // every other record, in order
    bool hasDefaultsGroup = false;

    explicit Reading(string_view text)
    {
        bool inDefaults = false;
        for (string_view record : Records(text)) {
            if (record.substr(0, Header.size()) == Header) {
                inDefaults = true;
                hasDefaultsGroup = true;
            } else if (record.substr(0, 1) == "[") {
                inDefaults = false;
            } else if (inDefaults && record.substr(0, Prefix.size()) == Prefix) {
                defaults.push_back(record.substr(Prefix.size()));
                continue;
            }
            others.push_back(record);
        }
    }

    // What xdg-mime opens tel: links with, as far as this file says; none when the line
    // that counts is missing or its first name is empty.
    std::optional<string_view> Answer() const
    {
        if (defaults.empty())
            return std::nullopt;
        const string_view first = Split(defaults.front()).front();
        if (first.empty())
            return std::nullopt;
        return first;
    }
};

bool NamesEntryAnywhere(const Reading& reading)
{
    for (string_view value : reading.defaults)
        if (NamesEntry(value))
            return true;
    return false;
}

string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Taking ours off: every other line stays byte for byte; each default line loses the
// places that name ours and keeps the others in their order, as written, and a line that
// is left naming no handler by this goes, while one that named none before stays.
void CheckRemoval(const QByteArray& text)
{
    const QByteArray removed =
        MimeAppsList::WithoutDefault(text, QString::fromUtf8(Prefix.substr(0, Prefix.size() - 1)),
                                     QString::fromUtf8(Entry));
    const Reading before(View(text));
    const Reading after(View(removed));
    Check(after.others == before.others);
    std::size_t kept = 0;
    for (string_view value : before.defaults) {
        if (!NamesEntry(value)) {
            Check(kept < after.defaults.size() && after.defaults[kept] == value);
            ++kept;
            continue;
        }
        const std::vector<string_view> others = Others(value);
        bool namesOthers = false;
        for (string_view part : others)
            namesOthers = namesOthers || !IsBlank(part);
        if (!namesOthers)
            continue;
        Check(kept < after.defaults.size() && Split(after.defaults[kept]) == others);
        ++kept;
    }
    Check(kept == after.defaults.size());
    if (!NamesEntryAnywhere(before))
        Check(removed == text);
}

} // namespace

// The user's mimeapps.list through installing and removing the plug-in, as xdg-mime sees it:
// installed, ours is the handler it opens, first on every line that names a handler with
// the others behind it in their order; every line that is not a tel: default line stays
// byte for byte; installing again changes nothing; and removing it afterwards gives back,
// byte for byte, a file that did not name it (one without a defaults group keeps the group
// that installing added).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString mimeType = QString::fromUtf8(Prefix.substr(0, Prefix.size() - 1));
    const QString entry = QString::fromUtf8(Entry);
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const Reading before(View(text));

    const QByteArray installed = MimeAppsList::WithDefault(text, mimeType, entry);
    const Reading after(View(installed));
    Check(after.Answer() == Entry);

    std::vector<string_view> others = before.others;
    if (!before.hasDefaultsGroup) {
        // the group the file lacked, at its end, set off by a blank line
        if (!others.empty() && !IsBlank(others.back()))
            others.emplace_back();
        others.push_back(Header);
    }
    Check(after.others == others);

    // When the line that counts names no handler, or there is none, a line naming ours
    // alone comes before it; every other line keeps its place.
    std::size_t at = 0;
    if (before.defaults.empty() || !NamesAHandler(before.defaults.front())) {
        Check(!after.defaults.empty());
        const std::vector<string_view> parts = Split(after.defaults.front());
        Check(parts.front() == Entry);
        for (std::size_t i = 1; i < parts.size(); ++i)
            Check(IsBlank(parts[i]));
        at = 1;
    }
    Check(after.defaults.size() == before.defaults.size() + at);
    for (string_view value : before.defaults) {
        const string_view now = after.defaults[at++];
        if (!NamesAHandler(value)) {
            Check(now == value);
            continue;
        }
        const std::vector<string_view> parts = Split(now);
        Check(parts.front() == Entry);
        const std::vector<string_view> behind(parts.begin() + 1, parts.end());
        // Where ours was not named, the line is ours and then the line as it was; where it
        // was, the blanks that stood around ours need not come back, nor need a second
        // mention of ours behind the first go.
        if (!NamesEntry(value))
            Check(behind == Split(value));
        else
            Check(Handlers(Others(now)) == Handlers(Others(value)));
    }

    Check(MimeAppsList::WithDefault(installed, mimeType, entry) == installed);

    CheckRemoval(text);
    CheckRemoval(installed);
    const QByteArray removed = MimeAppsList::WithoutDefault(installed, mimeType, entry);
    if (!NamesEntryAnywhere(before) && before.hasDefaultsGroup)
        Check(removed == text);
    return 0;
}
