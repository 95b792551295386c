#include "settings/DockIconSwitch.h"

#include "platform/Bundle.h"
#include "platform/RegularFile.h"
#include "shell/ExceptionHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>

namespace Preferences {

namespace {

// The value the process started with: a rewrite of Info.plist acts from the next launch.
bool ReadLSUIElement()
{
    RegularFile file(Bundle::InfoPlistPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    bool valueFollows = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (valueFollows) {
            if (xml.name() == QLatin1String("true"))
                return true;
            if (xml.name() == QLatin1String("string"))
                return xml.readElementText().trimmed() == QLatin1String("1");
            return false;
        }
        if (xml.name() == QLatin1String("key"))
            valueFollows = xml.readElementText() == QLatin1String("LSUIElement");
    }
    return false;
}

// The bundle's modification date becomes the present, so the desktop notices the change.
void TouchBundle()
{
    utimensat(AT_FDCWD, QFile::encodeName(Bundle::AppPath()).constData(), nullptr, 0);
}

} // namespace

bool GetLSUIElement()
{
    return ExceptionHandler::Guarded("Preferences.GetLSUIElement", [] {
        static const bool value = ReadLSUIElement();
        return value;
    });
}

void SetLSUIElement(bool hide)
{
    ExceptionHandler::Guarded("Preferences.SetLSUIElement", [hide] {
        const QString path = Bundle::InfoPlistPath();
        // The save replaces the file as a whole, which the file's own permissions would not
        // stop; so a file without its owner's write permission counts as locked, also for
        // a user whom the system lets write anything.
        const QFileInfo info(path);
        if (!info.isFile() || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))
            return;
        RegularFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QByteArray text = file.readAll();
        file.close();
        const QByteArray shown = "<string>0</string>";
        const QByteArray hidden = "<string>1</string>";
        const QByteArray& from = hide ? shown : hidden;
        const QByteArray& to = hide ? hidden : shown;
        const qsizetype at = text.indexOf(from);
        // Already as asked: the bundle is left alone, so its date keeps meaning a change.
        if (at < 0)
            return;
        text.replace(at, from.size(), to);
        QSaveFile rewritten(path);
        if (!RegularFile::OpenToSave(rewritten) || rewritten.write(text) != text.size()
            || !rewritten.commit())
            return;
        TouchBundle();
    });
}

} // namespace Preferences
