#include "platform/MimeAppsList.h"

#include <QByteArray>
#include <QList>
#include <cstdlib>

namespace {

const QString MimeType = QStringLiteral("x-scheme-handler/tel");
const QString Entry = QStringLiteral("telvanta-dial.desktop");
const QByteArray Prefix = "x-scheme-handler/tel=";
const QByteArray Header = "[Default Applications]";

// A text's lines as xdg-mime reads them: the tel: default lines, and all the others.
struct Reading {
    QList<QByteArray> defaultLines;
    QList<QByteArray> others;
    bool hasDefaults = false;
};

Reading Read(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    Reading reading;
    bool inDefaults = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith(Header)) {
            inDefaults = true;
            reading.hasDefaults = true;
        } else if (line.startsWith('[')) {
            inDefaults = false;
        } else if (inDefaults && line.startsWith(Prefix)) {
            reading.defaultLines.append(line);
            continue;
        }
        reading.others.append(line);
    }
    return reading;
}

bool NamesEntry(const QByteArray& line)
{
    for (const QByteArray& part : line.mid(Prefix.size()).split(';')) {
        if (part.trimmed() == Entry.toUtf8())
            return true;
    }
    return false;
}

bool AnyNamesEntry(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines) {
        if (NamesEntry(line))
            return true;
    }
    return false;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

// The user's mimeapps.list through installing and removing the plug-in: every line that
// is not a tel: default line stays byte for byte, xdg-mime answers the plug-in once it is
// installed and never after its removal, and a file that did not name it gets its
// default lines back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const Reading before = Read(text);

    const QByteArray installed = MimeAppsList::WithDefault(text, MimeType, Entry);
    const Reading withOurs = Read(installed);
    QList<QByteArray> others = before.others;
    if (!before.hasDefaults) {
        // the defaults group that the file lacked, after a blank line
        if (withOurs.others.size() == others.size() + 2)
            others.append(QByteArray());
        others.append(Header);
    }
    Check(withOurs.others == others);
    Check(!withOurs.defaultLines.isEmpty());
    Check(withOurs.defaultLines.first().mid(Prefix.size()).split(';').first() == Entry.toUtf8());
    Check(MimeAppsList::WithDefault(installed, MimeType, Entry) == installed);

    const QByteArray removed = MimeAppsList::WithoutDefault(installed, MimeType, Entry);
    const Reading withoutOurs = Read(removed);
    Check(withoutOurs.others == others);
    Check(!AnyNamesEntry(withoutOurs.defaultLines));
    if (!AnyNamesEntry(before.defaultLines))
        Check(withoutOurs.defaultLines == before.defaultLines);
    return 0;
}
