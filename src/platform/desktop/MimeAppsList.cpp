#include "platform/desktop/MimeAppsList.h"

#include <QList>

namespace {

const QByteArray DefaultsHeader = "[Default Applications]";

// The lines between the line ends, and whether the last one has a line end: a file that
// ends without one keeps ending so, byte for byte, when lines are set or taken off.
struct Lines {
    QList<QByteArray> lines;
    bool endsInLineEnd = true;

    explicit Lines(const QByteArray& text) : lines(text.split('\n'))
    {
        endsInLineEnd = lines.last().isEmpty();
        if (endsInLineEnd)
            lines.removeLast();
    }

    QByteArray Text() const
    {
        QByteArray text = lines.join('\n');
        if (endsInLineEnd && !lines.isEmpty())
            text += '\n';
        return text;
    }
};

// Where the lines of a text stand as xdg-mime reads them.
struct Layout {
    QList<qsizetype> defaultLines; // the mime type's default lines, first the one that counts
    qsizetype groupEnd = -1;       // after the first defaults group's last line; -1 without one
};

Layout LayoutOf(const QList<QByteArray>& lines, const QByteArray& prefix)
{
    Layout layout;
    bool inDefaults = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line.startsWith(DefaultsHeader)) {
            inDefaults = true;
            if (layout.groupEnd < 0)
                layout.groupEnd = lines.size();
        } else if (line.startsWith('[')) {
            if (inDefaults && layout.groupEnd == lines.size())
                layout.groupEnd = i;
            inDefaults = false;
        } else if (inDefaults && line.startsWith(prefix)) {
            layout.defaultLines.append(i);
        }
    }
    return layout;
}

// A default line's value split at ";" into the handlers it names, blanks and all, so
// that joining them again gives its bytes back.
struct Handlers {
    QList<QByteArray> parts;
    bool namesEntry = false;  // entry is among them
    bool namesOthers = false; // another handler is among them

    Handlers(const QByteArray& value, const QByteArray& entry) : parts(value.split(';'))
    {
        for (const QByteArray& part : parts) {
            const QByteArray name = part.trimmed();
            namesEntry = namesEntry || name == entry;
            namesOthers = namesOthers || (!name.isEmpty() && name != entry);
        }
    }

    // xdg-mime takes the first handler as it is spelt, blanks and all.
    bool EntryFirst(const QByteArray& entry) const { return parts.first() == entry; }

    QByteArray Without(const QByteArray& entry) const
    {
        QList<QByteArray> kept;
        for (const QByteArray& part : parts) {
            if (part.trimmed() != entry)
                kept.append(part);
        }
        return kept.join(';');
    }
};

} // namespace

namespace MimeAppsList {

QByteArray WithDefault(const QByteArray& text, const QString& mimeType, const QString& entry)
{
    const QByteArray prefix = mimeType.toUtf8() + '=';
    const QByteArray name = entry.toUtf8();
    const QByteArray ownLine = prefix + name + ';';
    Lines file(text);
    QList<QByteArray>& lines = file.lines;
    const Layout layout = LayoutOf(lines, prefix);
    bool changed = false;
    bool countingLineNamesNone = false;
    for (const qsizetype i : layout.defaultLines) {
        const Handlers handlers(lines.at(i).mid(prefix.size()), name);
        if (!handlers.namesEntry && !handlers.namesOthers) {
            countingLineNamesNone = countingLineNamesNone || i == layout.defaultLines.first();
        } else if (!handlers.EntryFirst(name)) {
            const QByteArray others = handlers.Without(name);
            lines[i] = others.isEmpty() ? ownLine : ownLine + others;
            changed = true;
        }
    }
    if (countingLineNamesNone) {
        // An empty line stays for the user; ours goes before it, so that it counts.
        lines.insert(layout.defaultLines.first(), ownLine);
        changed = true;
    } else if (layout.defaultLines.isEmpty() && layout.groupEnd >= 0) {
        // After the group's last setting, before any blank lines that end it.
        qsizetype at = layout.groupEnd;
        while (lines.at(at - 1).trimmed().isEmpty())
            --at;
        lines.insert(at, ownLine);
        changed = true;
    } else if (layout.defaultLines.isEmpty()) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append(DefaultsHeader);
        lines.append(ownLine);
        file.endsInLineEnd = true;
        changed = true;
    }
    return changed ? file.Text() : text;
}

QByteArray WithoutDefault(const QByteArray& text, const QString& mimeType, const QString& entry)
{
    const QByteArray prefix = mimeType.toUtf8() + '=';
    const QByteArray name = entry.toUtf8();
    Lines file(text);
    QList<QByteArray>& lines = file.lines;
    const Layout layout = LayoutOf(lines, prefix);
    bool changed = false;
    // From the last line up, so that dropping one leaves the places of the others.
    for (auto i = layout.defaultLines.crbegin(); i != layout.defaultLines.crend(); ++i) {
        const Handlers handlers(lines.at(*i).mid(prefix.size()), name);
        if (!handlers.namesEntry)
            continue;
        if (handlers.namesOthers) {
            lines[*i] = prefix + handlers.Without(name);
        } else {
            // Taking off the last line leaves the one before it last; without its line end
            // an empty line would be no line at all, so that one keeps it.
            if (*i == lines.size() - 1 && *i > 0 && lines.at(*i - 1).isEmpty())
                file.endsInLineEnd = true;
            lines.removeAt(*i);
        }
        changed = true;
    }
    return changed ? file.Text() : text;
}

} // namespace MimeAppsList
