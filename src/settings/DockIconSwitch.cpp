#include "settings/DockIconSwitch.h"

#include "platform/Bundle.h"

#include <QFile>
#include <QXmlStreamReader>

namespace Preferences {

namespace {

// The value the process started with: a rewrite of Info.plist acts from the next launch.
bool ReadLSUIElement()
{
    QFile file(Bundle::InfoPlistPath());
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

} // namespace

bool GetLSUIElement()
{
    static const bool value = ReadLSUIElement();
    return value;
}

} // namespace Preferences
