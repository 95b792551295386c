#pragma once

#include <QString>
#include <optional>

// The version file that the maker's web server publishes: per product and language, the
// newest version's numbers, its download address, title and information text. Each
// element is an opening tag, the value and a closing tag; tags match ignoring case.
namespace VersionFile {

struct Entry {
    qint32 version = 0;
    qint32 stage = 0;
    qint32 nonRelease = 0;
    QString downloadURL;
    QString title;
    QString info;
};

// The entry of the product section productTag, language section localization; nothing
// when a section or any of the six elements is missing or out of its section.
std::optional<Entry> Parse(const QString& content, const QString& productTag,
                           const QString& localization);

// The decimal number at the start of text, after white space and an optional sign; 0
// when there is none, and held to the 32-bit range.
qint32 ReadNumber(const QString& text);

// True when the update's version, stage and non-release number, in that order of
// significance, are greater than the program's.
bool IsNewer(qint32 productVersion, qint32 productStage, qint32 productNonRelease,
             const Entry& update);

} // namespace VersionFile
