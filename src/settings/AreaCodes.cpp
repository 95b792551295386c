#include "settings/AreaCodes.h"

QStringList AreaCodes::FromText(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString AreaCodes::Text(const QStringList& codes)
{
    QString text;
    for (const QString& code : codes)
        text += code + QLatin1Char(' ');
    return text.trimmed();
}
